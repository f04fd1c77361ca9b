#pragma once

#include <QByteArray>
#include <QString>

// What the login window obtained: a profile id above 0 only when the login succeeded.
struct TLoginResult {
    qint64 ProfileID = 0;
    QString Token;
    QString Secret;
};

// The OAuth pages of the account connection, on the given host (which may carry a port).
QString BlankPageUrl(const QString& oauthHost);
QString AuthorizeUrl(const QString& oauthHost, const QString& appId);

// The navigation that ends the login: one to the blank page, compared case-sensitively.
bool IsBlankPageNavigation(const QString& url, const QString& blankPage);
// Reads user_id, access_token and secret from the redirect's fragment, values as they stand.
TLoginResult ParseRedirectUrl(const QString& url, const QString& blankPage);

// The navigation that ends a VK ID sign-in: to the redirect address itself, with or without a
// query or fragment, compared case-sensitively.
bool IsRedirectNavigation(const QString& address, const QString& redirectUri);

// The login helper hands its result back as three lines; reading it takes exactly that and
// anything else as no login.
QByteArray LoginHandBack(const TLoginResult& result);
TLoginResult ReadLoginHandBack(const QByteArray& text);
// A VK ID sign-in hands back the redirect's whole address as one line; anything else is none.
QByteArray AddressHandBack(const QString& address);
QString ReadAddressHandBack(const QByteArray& text);

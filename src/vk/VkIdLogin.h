#pragma once

#include "net/HttpOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Signing in with VK ID: OAuth 2.1 authorization code with PKCE (S256). The login window goes to
// the authorize page; the navigation to the redirect address carries the code, which is exchanged
// here for an access token and a refresh token.

// Where VK ID lives and who we are to it, from the deployment.
struct TVkIdApp {
    QString IdHost;
    QString AppID;
    QString RedirectUri;
};

// One sign-in: a fresh verifier and state, and the address of its authorize page.
struct TVkIdSignIn {
    QString Verifier;
    QString State;
    QString AuthorizeUrl;
};
TVkIdSignIn NewVkIdSignIn(const TVkIdApp& app);
QString CodeChallenge(const QString& verifier);

// What the redirect carries; empty values when it carries none.
struct TVkIdRedirect {
    QString Code;
    QString State;
    QString DeviceID;
};
TVkIdRedirect ParseVkIdRedirect(const QString& address);

// A session's tokens; Expires is when the access token stops being accepted.
struct TVkIdTokens {
    qint64 UserID = 0;
    QString AccessToken;
    QString RefreshToken;
    QDateTime Expires;
};
// Reads the token endpoint's answer; raises its error, or a failure to read it.
TVkIdTokens ParseVkIdTokens(const QByteArray& json, const QDateTime& now);

// The token endpoint's two grants; both raise on failure.
TVkIdTokens ExchangeVkIdCode(const TVkIdApp& app, const TVkIdSignIn& signIn, const TVkIdRedirect& redirect,
                             const THttpOptions& http);
TVkIdTokens RefreshVkIdTokens(const TVkIdApp& app, const QString& refreshToken, const QString& deviceId,
                              const THttpOptions& http);

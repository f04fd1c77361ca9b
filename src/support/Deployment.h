#pragma once

#include <QString>

// The version of today's API the program speaks.
inline const QString LiveApiVersion = QStringLiteral("5.199");

// Outside addresses; each may be overridden by the [Deployment] section of Settings.ini.
struct TDeploymentValues {
    QString SiteHost = QStringLiteral("vk.com");
    QString LegacySiteHost = QStringLiteral("vkontakte.ru");
    QString ApiHost = QStringLiteral("api.vk.com");
    QString OAuthHost = QStringLiteral("oauth.vk.com");
    QString LoginHost = QStringLiteral("login.vk.com");
    QString AppID = QStringLiteral("0");
    QString ProgramSiteUrl = QStringLiteral("https://peerglow.org/");
    QString GroupUrl = QStringLiteral("https://vk.com/peerglow");
    QString DonateUrl = QStringLiteral("https://peerglow.org/donate");
    QString HaveMeProfileID = QStringLiteral("1");
    QString CAFile;
    // Empty: the XML protocol with signed requests. A version ("5.199"): today's JSON API.
    QString ApiVersion;
    // The live API's token when no account is connected; never compiled in.
    QString ServiceKey;
    // VK ID, where the live API's accounts sign in, and the address registered with the
    // application that ends a sign-in (never loaded).
    QString IdHost = QStringLiteral("id.vk.com");
    QString RedirectUri;
    // The minisign public key that signs updates (the base64 line); the build's own by default.
    QString UpdatePublicKey;
};

// An application registered at VK ID: what its users sign in with.
struct TVkIdApplication {
    QString AppID;
    QString RedirectUri;
};

// The live API's choices a user may make, each unless the deployment fixes it.
struct TServiceChoices {
    QString ApiVersion;
    QString AppID;
    QString RedirectUri;
    QString ServiceKey;
};

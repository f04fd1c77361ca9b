/*
 * Runs a VK ID sign-in with PKCE. NewVkIdSignIn makes a random verifier and state and puts the
 * S256 challenge into the authorize address. ParseVkIdRedirect reads the code, state and device id
 * from the address the login window is sent back to. ExchangeVkIdCode and RefreshVkIdTokens post a
 * form to the same token address. ParseVkIdTokens turns the JSON answer into tokens, with the
 * expiry counted from the time given.
 */
#include "VkIdLogin.h"

#include "base/Exception.h"
#include "net/VKHttp.h"
#include "support/Clock.h"
#include "support/TextUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Picks from the 66 unreserved characters of RFC 7636. sizeof counts the terminating null, hence
// the minus one, so bounded never returns the index of that null.
QString RandomText(int length)
{
    static const char unreserved[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(unreserved[QRandomGenerator::system()->bounded(int(sizeof unreserved) - 1)]));
    return text;
}

// Produces "name=value" pairs joined with '&'; values are URL-encoded, while names are taken as
// Latin-1 without encoding.
QByteArray Form(const QList<std::pair<QString, QString>>& fields)
{
    QByteArray form;
    for (const auto& [name, value] : fields)
        form += (form.isEmpty() ? "" : "&") + name.toLatin1() + '=' + UrlEncoded(value).toLatin1();
    return form;
}

// Both grants post to this one address on IdHost.
QString TokenUrl(const TVkIdApp& app)
{
    return QStringLiteral("https://") + app.IdHost + QStringLiteral("/oauth2/auth");
}

// Now() is read after the post returns, so Expires counts from when the answer arrived.
TVkIdTokens Post(const TVkIdApp& app, const QByteArray& form, const THttpOptions& http)
{
    TVKHttp client(http);
    return ParseVkIdTokens(client.PostForm(TokenUrl(app), form), Now());
}
}

// Base64url of the SHA-256 digest without padding: the 32 bytes always become 43 characters.
QString CodeChallenge(const QString& verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A 64-character verifier is inside the PKCE length range of 43 to 128. Only its challenge goes
// into the address; the verifier itself is sent later with the code.
TVkIdSignIn NewVkIdSignIn(const TVkIdApp& app)
{
    TVkIdSignIn signIn;
    signIn.Verifier = RandomText(64);
    signIn.State = RandomText(32);
    signIn.AuthorizeUrl = QStringLiteral("https://%1/authorize?response_type=code&client_id=%2&redirect_uri=%3"
                                         "&state=%4&code_challenge=%5&code_challenge_method=S256")
                              .arg(app.IdHost, UrlEncoded(app.AppID), UrlEncoded(app.RedirectUri), signIn.State,
                                   CodeChallenge(signIn.Verifier));
    return signIn;
}

TVkIdRedirect ParseVkIdRedirect(const QString& address)
{
    // The query is taken fully encoded and each value is decoded on its own; a missing item gives
    // an empty string.
    const QUrlQuery query(QUrl(address).query(QUrl::FullyEncoded));
    const auto value = [&query](const char* name) {
        return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    return {value("code"), value("state"), value("device_id")};
}

TVkIdTokens ParseVkIdTokens(const QByteArray& json, const QDateTime& now)
{
    // Unreadable JSON raises the parser's message. An "error" key raises error_description, or the
    // error text itself when there is no description.
    QJsonParseError parse {};
    const QJsonObject answer = QJsonDocument::fromJson(json, &parse).object();
    if (parse.error != QJsonParseError::NoError)
        throw Exception(parse.errorString());
    if (answer.contains(QLatin1String("error")))
        throw Exception(answer.value(QLatin1String("error_description")).toString(
            answer.value(QLatin1String("error")).toString()));
    TVkIdTokens tokens;
    tokens.UserID = answer.value(QLatin1String("user_id")).toInteger();
    tokens.AccessToken = answer.value(QLatin1String("access_token")).toString();
    tokens.RefreshToken = answer.value(QLatin1String("refresh_token")).toString();
    // expires_in is in seconds; when it is missing the value is 0, so Expires equals now.
    tokens.Expires = now.addSecs(answer.value(QLatin1String("expires_in")).toInteger());
    // An empty access token counts as a failure even when the answer carries no error key.
    if (tokens.AccessToken.isEmpty())
        throw Exception(QCoreApplication::translate("VkIdLogin", "VK ID не выдал ключ доступа"));
    return tokens;
}

// The verifier sent here must be the one whose challenge went into the authorize address, and the
// device id comes from the redirect.
TVkIdTokens ExchangeVkIdCode(const TVkIdApp& app, const TVkIdSignIn& signIn, const TVkIdRedirect& redirect,
                             const THttpOptions& http)
{
    return Post(app,
                Form({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                      {QStringLiteral("code"), redirect.Code},
                      {QStringLiteral("code_verifier"), signIn.Verifier},
                      {QStringLiteral("client_id"), app.AppID},
                      {QStringLiteral("device_id"), redirect.DeviceID},
                      {QStringLiteral("redirect_uri"), app.RedirectUri},
                      {QStringLiteral("state"), signIn.State}}),
                http);
}

// Each refresh sends a fresh random state and no redirect address.
TVkIdTokens RefreshVkIdTokens(const TVkIdApp& app, const QString& refreshToken, const QString& deviceId,
                              const THttpOptions& http)
{
    return Post(app,
                Form({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                      {QStringLiteral("refresh_token"), refreshToken},
                      {QStringLiteral("client_id"), app.AppID},
                      {QStringLiteral("device_id"), deviceId},
                      {QStringLiteral("state"), RandomText(32)}}),
                http);
}

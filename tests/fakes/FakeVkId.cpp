/*
 * Plays a VK ID sign-in with PKCE. /authorize stores the redirect address, state and S256
 * challenge and shows the login page. /login redirects back with a fixed code, and /oauth2/auth
 * exchanges that code or a refresh token for a new token pair. The handlers and setters share the
 * fields under FMutex, and the order of calls matters: /login and the exchange use what the last
 * /authorize stored. Issue numbers every pair, so only the newest refresh token renews.
 */
#include "FakeVkId.h"

#include "FakeLoginPage.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The only code the exchange accepts; Login hands out the same one each time, so it can be
// exchanged more than once.
const char Code[] = "code-1";

// Works on a raw query or a form body alike; a missing name gives an empty string.
QString Param(const std::string& query, const char* name)
{
    return QUrlQuery(QString::fromStdString(query)).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

std::string QueryOf(const TFakeRequest& request)
{
    const size_t question = request.Target.find('?');
    return question == std::string::npos ? std::string() : request.Target.substr(question + 1);
}

TFakeResponse Json(int status, const QJsonObject& body)
{
    TFakeResponse response = Answer(status, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString());
    response.ContentType = "application/json; charset=utf-8";
    return response;
}

// Every refusal is a 400 invalid_grant; only the description differs.
TFakeResponse Refused(const char* reason)
{
    return Json(400, {{"error", "invalid_grant"}, {"error_description", reason}});
}
}

TFakeVkId::TFakeVkId(qint64 userId, const TTestCertificates& certificates) : FUserId(userId), FServer(certificates)
{
    FServer.On("/authorize", [this](const TFakeRequest& request) {
        const std::string query = QueryOf(request);
        std::lock_guard lock(FMutex);
        // A second /authorize overwrites these, so only the latest page's values are matched
        // later.
        FRedirectUri = Param(query, "redirect_uri").toStdString();
        FState = Param(query, "state").toStdString();
        // Any other method, or none, stores an empty challenge, which a base64 SHA-256 digest can
        // never equal, so the code exchange is then refused.
        FChallenge = Param(query, "code_challenge_method") == "S256" ? Param(query, "code_challenge").toStdString() : "";
        TFakeResponse page = Answer(200, FakeLoginPage);
        page.ContentType = "text/html; charset=utf-8";
        return page;
    });
    FServer.On("/login", [this](const TFakeRequest&) { return Login(); });
    FServer.On("/oauth2/auth", [this](const TFakeRequest& request) { return Token(request); });
}

TFakeResponse TFakeVkId::Login()
{
    std::lock_guard lock(FMutex);
    TFakeResponse redirect = Answer(302, "");
    // The query is appended to the stored redirect address as given; with ForgeState on, the state
    // is "forged" instead of the one /authorize received.
    redirect.Headers.emplace_back("Location", FRedirectUri + "?code=" + Code + "&state=" + (FForgeState ? "forged" : FState)
                                                  + "&device_id=" + DeviceID + "&type=code_v2&expires_in=600");
    return redirect;
}

TFakeResponse TFakeVkId::Token(const TFakeRequest& request)
{
    std::lock_guard lock(FMutex);
    // The method and exact content type are checked before any field is read.
    if (request.Method != "POST" || request.Header("Content-Type") != "application/x-www-form-urlencoded")
        return Refused("a form POST is expected");
    const auto field = [&request](const char* name) { return Param(request.Body, name).toStdString(); };
    if (field("client_id") != AppID || field("device_id") != DeviceID)
        return Refused("unknown application or device");
    if (field("grant_type") == "authorization_code") {
        // S256: the verifier's SHA-256, base64url-encoded without padding, must equal the
        // challenge stored by /authorize.
        const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(field("code_verifier")),
                                                           QCryptographicHash::Sha256);
        const std::string challenge =
            digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
        if (field("code") != Code || challenge != FChallenge || field("redirect_uri") != FRedirectUri)
            return Refused("code, verifier or redirect address do not match");
        return Issue();
    }
    if (field("grant_type") == "refresh_token") {
        // Only the newest refresh token works: after two issues it is "refresh-2", and "refresh-1"
        // is refused.
        if (FRefuseRenewals || field("refresh_token") != "refresh-" + std::to_string(FIssued))
            return Refused("refresh token is not valid");
        return Issue();
    }
    return Refused("unsupported grant");
}

// Called with FMutex held. The counter rises first, so the first pair is "access-1"/"refresh-1";
// the state returned is the stored one, even when the redirect carried a forged one.
TFakeResponse TFakeVkId::Issue()
{
    ++FIssued;
    const QString n = QString::number(FIssued);
    return Json(200, {{"access_token", "access-" + n}, {"refresh_token", "refresh-" + n}, {"token_type", "Bearer"},
                      {"expires_in", FExpiresIn}, {"user_id", FUserId}, {"state", QString::fromStdString(FState)}});
}

void TFakeVkId::SetExpiresIn(int seconds)
{
    std::lock_guard lock(FMutex);
    FExpiresIn = seconds;
}

void TFakeVkId::RefuseRenewals(bool refuse)
{
    std::lock_guard lock(FMutex);
    FRefuseRenewals = refuse;
}

void TFakeVkId::ForgeState(bool forge)
{
    std::lock_guard lock(FMutex);
    FForgeState = forge;
}

// Derived from the issue counter, so it always names the last pair issued.
QString TFakeVkId::AccessToken() const
{
    std::lock_guard lock(FMutex);
    return FIssued ? "access-" + QString::number(FIssued) : QString();
}

QString TFakeVkId::RefreshToken() const
{
    std::lock_guard lock(FMutex);
    return FIssued ? "refresh-" + QString::number(FIssued) : QString();
}

// Reads the server's log rather than the guarded fields, so it needs no lock.
int TFakeVkId::Requests(const std::string& path) const
{
    int count = 0;
    for (const TFakeRequest& request : FServer.Requests())
        count += request.Path == path;
    return count;
}

// Counts every token request with that form grant_type, refused ones included.
int TFakeVkId::Grants(const std::string& grantType) const
{
    int count = 0;
    for (const TFakeRequest& request : FServer.Requests())
        count += request.Path == "/oauth2/auth" && Param(request.Body, "grant_type").toStdString() == grantType;
    return count;
}

#include "ApiFixture.h"

#include "fakes/FakeVkId.h"
#include "net/HttpErrors.h"
#include "net/VKHttp.h"
#include "vk/LoginRedirect.h"
#include "vk/VkIdLogin.h"

#include <QUrlQuery>

namespace {
const QString RedirectUri = "https://peerglow.invalid/vkid";

QString Query(const QString& address, const char* name)
{
    return QUrlQuery(QUrl(address).query()).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}
}

TEST(VkIdSignIn, AuthorizeAddressCarriesAFreshChallengeAndState)
{
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(CodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");

    const TVkIdApp app {"id.example", "51234", RedirectUri};
    const TVkIdSignIn first = NewVkIdSignIn(app);
    const TVkIdSignIn second = NewVkIdSignIn(app);
    EXPECT_TRUE(first.AuthorizeUrl.startsWith("https://id.example/authorize?response_type=code&client_id=51234&"));
    EXPECT_EQ(Query(first.AuthorizeUrl, "redirect_uri"), RedirectUri);
    EXPECT_EQ(Query(first.AuthorizeUrl, "state"), first.State);
    EXPECT_EQ(Query(first.AuthorizeUrl, "code_challenge"), CodeChallenge(first.Verifier));
    EXPECT_EQ(Query(first.AuthorizeUrl, "code_challenge_method"), "S256");
    EXPECT_GE(first.Verifier.size(), 43);
    EXPECT_LE(first.Verifier.size(), 128);
    EXPECT_NE(first.Verifier, second.Verifier);
    EXPECT_NE(first.State, second.State);
}

TEST(VkIdSignIn, RedirectIsCaughtAndRead)
{
    struct Case { QString address; bool caught; };
    const Case cases[] = {
        {RedirectUri + "?code=c&state=s&device_id=d", true},
        {RedirectUri, true},
        {RedirectUri + "#x", true},
        {RedirectUri + "-other?code=c", false},
        {RedirectUri + "/deeper?code=c", false},
        {"https://PEERGLOW.invalid/vkid?code=c", false},
        {"https://id.vk.com/authorize?redirect_uri=" + RedirectUri, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRedirectNavigation(c.address, RedirectUri), c.caught) << c.address.toStdString();
    EXPECT_FALSE(IsRedirectNavigation(RedirectUri, ""));

    const TVkIdRedirect redirect =
        ParseVkIdRedirect(RedirectUri + "?code=a%2Bb&state=s1&device_id=d%3D1&type=code_v2&expires_in=600");
    EXPECT_EQ(redirect.Code, "a+b");
    EXPECT_EQ(redirect.State, "s1");
    EXPECT_EQ(redirect.DeviceID, "d=1");

    EXPECT_EQ(ReadAddressHandBack(AddressHandBack(RedirectUri + "?code=c")), RedirectUri + "?code=c");
    for (const QByteArray& bad : {QByteArray(""), QByteArray("Address=\n"), QByteArray("Address=a b\n"),
                                 QByteArray("Address=x\nAddress=y\n"), QByteArray("Address=x")})
        EXPECT_EQ(ReadAddressHandBack(bad), "") << bad.toStdString();
}

TEST(VkIdSignIn, TokenAnswers)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000);
    const TVkIdTokens tokens = ParseVkIdTokens(
        R"({"access_token":"a","refresh_token":"r","expires_in":3600,"user_id":4000000001})", now);
    EXPECT_EQ(tokens.AccessToken, "a");
    EXPECT_EQ(tokens.RefreshToken, "r");
    EXPECT_EQ(tokens.UserID, 4000000001);
    EXPECT_EQ(tokens.Expires, now.addSecs(3600));
    for (const char* bad : {"", "not json", R"({"error":"invalid_grant","error_description":"expired"})", "{}"})
        EXPECT_THROW(ParseVkIdTokens(bad, now), Exception) << bad;
}

// The token endpoint's two grants, sent as form POSTs over HTTPS.
class VkIdTokensTest : public ApiFixture {
protected:
    TFakeVkId FVkId {77};
    TVkIdApp FApp {FVkId.HostPort(), TFakeVkId::AppID, RedirectUri};

    // A sign-in through the fake's pages, as the login window would make it.
    std::pair<TVkIdSignIn, TVkIdRedirect> SignedIn()
    {
        const TVkIdSignIn signIn = NewVkIdSignIn(FApp);
        TVKHttp http(CurrentHttpOptions());
        http.Get(signIn.AuthorizeUrl);
        try {
            http.Get("https://" + FVkId.HostPort() + "/login");
        } catch (const EHttpStatusError&) { // the redirect is not followed
        }
        return {signIn, ParseVkIdRedirect(http.ResponseLocation())};
    }
};

TEST_F(VkIdTokensTest, CodeIsExchangedWithItsVerifierThenRenewed)
{
    const auto [signIn, redirect] = SignedIn();
    EXPECT_EQ(redirect.State, signIn.State);
    EXPECT_EQ(redirect.DeviceID, TFakeVkId::DeviceID);

    TVkIdSignIn forged = signIn;
    forged.Verifier = "another-verifier-another-verifier-another-verifier";
    EXPECT_THROW(ExchangeVkIdCode(FApp, forged, redirect, CurrentHttpOptions()), Exception);

    const TVkIdTokens tokens = ExchangeVkIdCode(FApp, signIn, redirect, CurrentHttpOptions());
    EXPECT_EQ(tokens.UserID, 77);
    EXPECT_EQ(tokens.AccessToken, FVkId.AccessToken());
    const TVkIdTokens renewed = RefreshVkIdTokens(FApp, tokens.RefreshToken, redirect.DeviceID, CurrentHttpOptions());
    EXPECT_EQ(renewed.AccessToken, FVkId.AccessToken());
    EXPECT_NE(renewed.AccessToken, tokens.AccessToken);
    EXPECT_EQ(FVkId.Grants("refresh_token"), 1);

    FVkId.RefuseRenewals(true);
    EXPECT_THROW(RefreshVkIdTokens(FApp, renewed.RefreshToken, redirect.DeviceID, CurrentHttpOptions()), Exception);
}

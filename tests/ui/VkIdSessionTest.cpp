/*
 * Starts the main form against a fake VK ID service and the fake API from a session stored in
 * Auth.ini. The tests then inspect three things: the Authorization headers of users.get requests,
 * how many refresh_token grants the fake issued, and what was written back to Auth.ini. The fake
 * API accepts only the token set by SetLiveToken, which is how a token is made to be refused.
 */
#include "MainFormFixture.h"

#include "fakes/FakeVkId.h"
#include "support/IniFile.h"
#include "vk/AuthInfo.h"

// A stored VK ID session of the live API: its access token is renewed before it expires, and a
// token the service refuses gets one renewal before the session ends.
class VkIdSessionTest : public MainFormFixture {
protected:
    // Writes section "0" with token access-0, refresh token refresh-0, the fake's device id and
    // the expiry as epoch seconds. It then stores one person, who is online in the API while
    // profile 77 is offline, and starts with the fake VK ID host and app id.
    void StartWithSession(const QDateTime& expires)
    {
        WriteTestFile(FDir.path() + "/Auth.ini",
                      QString("[0]\nProfileID=77\nPageID=id77\nName=Я\nToken=access-0\nSecret=\nRefreshToken=refresh-0\n"
                              "DeviceID=%1\nTokenExpires=%2\n")
                          .arg(TFakeVkId::DeviceID)
                          .arg(expires.toSecsSinceEpoch())
                          .toUtf8());
        Store(1);
        FApi.SetPeople({Person(1, true), Person(77, false)});
        Start("", QString("ApiVersion=5.199\nIdHost=%1\nAppID=%2\n").arg(FVkId.HostPort(), TFakeVkId::AppID));
    }
    // Keeps only users.get requests, in the order the fake received them, so the first entry is
    // the first list refresh.
    QStringList BearerTokens() const
    {
        QStringList tokens;
        for (const TFakeRequest& request : FApi.Requests())
            if (request.Path == "/method/users.get")
                tokens << QString::fromStdString(request.Header("Authorization"));
        return tokens;
    }
    // Reads a key from section "0" of the file on disk, giving an empty string when the key is
    // absent.
    QString Stored(const char* key) const
    {
        return TIniFile::FromFile(FDir.path() + "/Auth.ini").ReadString("0", key, "");
    }

    TFakeVkId FVkId {77};
};

TEST_F(VkIdSessionTest, AnExpiredTokenIsRenewedBeforeTheNextRequest)
{
    FApi.SetLiveToken("access-1");
    // An expiry 30 s away must count as due, so the renewal happens before the first users.get.
    // The only header seen is then the renewed access-1.
    StartWithSession(QDateTime::currentDateTime().addSecs(30));
    ASSERT_TRUE(WaitUntil([this] { return !BearerTokens().isEmpty(); }));
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_EQ(FVkId.Grants("refresh_token"), 1);
    EXPECT_EQ(BearerTokens(), QStringList({"Bearer access-1"}));
    EXPECT_TRUE(FForm->UserList().GetUser(0)->Online());
    EXPECT_EQ(Stored("Token"), "access-1");
    EXPECT_EQ(Stored("RefreshToken"), "refresh-1");
    // The new expiry is about an hour from now, within a minute's tolerance.
    EXPECT_NEAR(Stored("TokenExpires").toLongLong(), QDateTime::currentSecsSinceEpoch() + 3600, 60);

    Refresh(); // renewed an hour ahead: not again
    EXPECT_EQ(FVkId.Grants("refresh_token"), 1);
    EXPECT_EQ(BearerTokens().size(), 2);
}

TEST_F(VkIdSessionTest, ARefusedTokenIsRenewedOnceThenTheSessionEnds)
{
    FApi.SetLiveToken("access-1");
    // Expiry 3000 s away is not due. The renewal here comes from the API refusing access-0, since
    // only access-1 is live.
    StartWithSession(QDateTime::currentDateTime().addSecs(3000));
    ASSERT_TRUE(WaitUntil([this] { return FVkId.Grants("refresh_token") == 1; }));
    ASSERT_TRUE(WaitUntil([this] { return Stored("Token") == "access-1"; }));
    EXPECT_TRUE(AuthInfo->Connected());
    Refresh();
    EXPECT_EQ(BearerTokens().last(), "Bearer access-1");
    EXPECT_TRUE(FForm->UserList().GetUser(0)->Online());

    // Now the live token no longer matches and the service refuses renewals. The refusal triggers
    // one more grant attempt, making two, and then the session ends.
    FApi.SetLiveToken("revoked");
    FVkId.RefuseRenewals(true);
    Refresh();
    ASSERT_TRUE(WaitUntil([] { return !AuthInfo->Connected(); }));
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Сеанс VK ID закончился: подключите аккаунт снова");
    // Ending the session writes ProfileID 0 and an empty refresh token back to Auth.ini.
    EXPECT_EQ(Stored("ProfileID"), "0");
    EXPECT_EQ(Stored("RefreshToken"), "");
    EXPECT_EQ(FVkId.Grants("refresh_token"), 2);

    Refresh(); // no token left and no service key: nothing is asked, nothing more is said
    EXPECT_TRUE(FForm->windowTitle().startsWith("Нет ключа доступа"));
    EXPECT_EQ(FVkId.Grants("refresh_token"), 2);
}

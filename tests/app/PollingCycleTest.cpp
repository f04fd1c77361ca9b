/*
 * Runs the polling cycle against a fake VK API through WorkFixture, and checks the notices, online
 * counts, status text and update interval that each refresh produces. Tests set the people and the
 * API's answers, start the work with extra settings lines, then step refresh by refresh.
 * VkIdSessionTest adds a fake VK ID service and a stored Auth.ini session to follow token renewal
 * and the end of a session.
 */
#include "WorkFixture.h"

#include "fakes/FakeVkId.h"
#include "support/IniFile.h"
#include "vk/AuthInfo.h"

using PollingCycleTest = WorkFixture;

TEST_F(PollingCycleTest, OnlineAndOfflineInOneNotice)
{
    Store(1);
    Store(2);
    Store(3);
    FApi.SetPeople({Person(1, false), Person(2, false), Person(3, true)});
    Start("ShowOfflineNotifications=1\n");
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_TRUE(FNotices.isEmpty()); // loaded people are not announced
    FApi.SetPeople({Person(1, true), Person(2, true), Person(3, false)});
    Refresh();
    // One refresh yields one notice: both newcomers joined by и, then, after a blank line, the one
    // who left.
    EXPECT_EQ(FNotices, QStringList({"Имя1 Фамилия и Имя2 Фамилия теперь онлайн\r\n\r\nИмя3 Фамилия больше не онлайн"}));
}

TEST_F(PollingCycleTest, FailedRefreshPutsEveryoneOfflineSilentlyAndTheNextAnnouncesThem)
{
    Store(1);
    FApi.SetPeople({Person(1, true)});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_EQ(FPolling->OnlineCount(), 1);
    FApi.SetStatus(500);
    Refresh();
    // The failed answer marks the listed person offline without a notice, so the next good refresh
    // sees a change and announces them again.
    EXPECT_EQ(FPolling->OnlineCount(), 0);
    EXPECT_TRUE(FNotices.isEmpty());
    FApi.SetStatus(0);
    Refresh();
    EXPECT_EQ(FNotices, QStringList({"Имя1 Фамилия теперь онлайн"}));
}

TEST_F(PollingCycleTest, NoticesOffChangeOnlyTheCounts)
{
    Store(1);
    FApi.SetPeople({Person(1, false)});
    Start("ShowNotifications=0\nShowOfflineNotifications=0\n");
    ASSERT_TRUE(WaitForRefresh());
    FApi.SetPeople({Person(1, true)});
    Refresh();
    EXPECT_EQ(FPolling->OnlineCount(), 1);
    EXPECT_TRUE(FNotices.isEmpty());
}

TEST_F(PollingCycleTest, WithoutATokenTodaysApiSaysWhatIsMissingAndAsksNothing)
{
    Store(1);
    FApi.SetPeople({Person(1, true)});
    // The second argument carries service settings. ApiVersion=5.199, with no token and no service
    // key, leaves nothing to sign requests with.
    Start("", "ApiVersion=5.199\n");
    EXPECT_TRUE(WaitUntil([this] { return FStatus.startsWith("Нет ключа доступа"); }));
    Refresh();
    // No request reaches the fake API at all, and the person stays offline.
    EXPECT_TRUE(FApi.Requests().empty());
    EXPECT_FALSE(Listed(0)->Online());
}

TEST_F(PollingCycleTest, AnAnswerToSlowDownBacksOffAndChangesNobody)
{
    Store(1);
    Store(2);
    FApi.SetPeople({Person(1, true), Person(2, false)});
    FApi.SetLiveToken("key");
    Start("", "ApiVersion=5.199\nServiceKey=key\n");
    // The first request must be answered before the interval is changed, so the steps below start
    // from a settled state.
    ASSERT_TRUE(WaitUntil([this] { return FApi.Requests().size() == 1; }));
    ASSERT_TRUE(WaitForRefresh());
    Settings->SetUpdateInterval(100);
    // Puts the new 100 s interval into the running timer; the expected intervals below are
    // measured against it.
    FPolling->ApplySettings();

    struct Step { int code; int intervalS; };
    // Each slow-down answer lengthens the timer: 100 s becomes 200 s, then 300 s, and the third
    // stays at 300 s. Meanwhile the online count keeps the last good answer's 1.
    for (const Step step : {Step {6, 200}, Step {9, 300}, Step {29, 300}}) {
        SCOPED_TRACE(step.code);
        FApi.SetError(step.code, "Too many requests per second");
        Refresh();
        EXPECT_EQ(FPolling->UpdateTimer().interval(), step.intervalS * 1000);
        EXPECT_EQ(FPolling->OnlineCount(), 1);
        EXPECT_TRUE(FNotices.isEmpty());
    }
    FApi.SetError(0, "");
    FApi.SetPeople({Person(1, true), Person(2, true)});
    Refresh();
    // The first good answer restores the configured 100 s and lets person 2's change through.
    EXPECT_EQ(FPolling->UpdateTimer().interval(), 100 * 1000);
    EXPECT_EQ(FPolling->OnlineCount(), 2);
}

// A stored VK ID session of the live API: its access token is renewed before it expires, and a
// token the service refuses gets one renewal before the session ends.
class VkIdSessionTest : public WorkFixture {
protected:
    // Writes a session whose access token, access-0, expires at the given time, together with a
    // refresh token. It then starts against the fake ID service with an API version that needs a
    // token.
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
    // Authorization headers of the users.get requests, in the order they reached the fake API.
    QStringList BearerTokens() const
    {
        QStringList tokens;
        for (const TFakeRequest& request : FApi.Requests())
            if (request.Path == "/method/users.get")
                tokens << QString::fromStdString(request.Header("Authorization"));
        return tokens;
    }
    QString Stored(const char* key) const
    {
        return TIniFile::FromFile(FDir.path() + "/Auth.ini").ReadString("0", key, "");
    }

    // Fake VK ID service for profile 77, the account written into Auth.ini.
    TFakeVkId FVkId {77};
};

TEST_F(VkIdSessionTest, AnExpiredTokenIsRenewedBeforeTheNextRequest)
{
    FApi.SetLiveToken("access-1");
    // The token expires 30 seconds from now, which the program treats as due for renewal before
    // its first request.
    StartWithSession(QDateTime::currentDateTime().addSecs(30));
    ASSERT_TRUE(WaitUntil([this] { return !BearerTokens().isEmpty(); }));
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_EQ(FVkId.Grants("refresh_token"), 1);
    // access-0 was never sent: the only request so far carries the renewed token.
    EXPECT_EQ(BearerTokens(), QStringList({"Bearer access-1"}));
    EXPECT_TRUE(Listed(0)->Online());
    EXPECT_EQ(Stored("Token"), "access-1");
    EXPECT_EQ(Stored("RefreshToken"), "refresh-1");
    // The renewed token is stored with an expiry one hour ahead, give or take a minute.
    EXPECT_NEAR(Stored("TokenExpires").toLongLong(), QDateTime::currentSecsSinceEpoch() + 3600, 60);

    Refresh(); // renewed an hour ahead: not again
    EXPECT_EQ(FVkId.Grants("refresh_token"), 1);
    EXPECT_EQ(BearerTokens().size(), 2);
}

TEST_F(VkIdSessionTest, ARefusedTokenIsRenewedOnceThenTheSessionEnds)
{
    FApi.SetLiveToken("access-1");
    // This expiry is far off, yet access-0 is not the live token, so the first request is refused
    // and triggers the one renewal awaited below.
    StartWithSession(QDateTime::currentDateTime().addSecs(3000));
    ASSERT_TRUE(WaitUntil([this] { return FVkId.Grants("refresh_token") == 1; }));
    ASSERT_TRUE(WaitUntil([this] { return Stored("Token") == "access-1"; }));
    EXPECT_TRUE(AuthInfo->Connected());
    Refresh();
    EXPECT_EQ(BearerTokens().last(), "Bearer access-1");
    EXPECT_TRUE(Listed(0)->Online());

    FApi.SetLiveToken("revoked");
    FVkId.RefuseRenewals(true);
    // With the live token changed and renewals refused, this refresh's refusal leads to a second
    // grant attempt, which fails and ends the session.
    Refresh();
    ASSERT_TRUE(WaitUntil([] { return !AuthInfo->Connected(); }));
    EXPECT_EQ(LastError(), "Сеанс VK ID закончился: подключите аккаунт снова");
    // Ending the session clears the account in Auth.ini: ProfileID becomes 0 and the refresh token
    // is emptied.
    EXPECT_EQ(Stored("ProfileID"), "0");
    EXPECT_EQ(Stored("RefreshToken"), "");
    EXPECT_EQ(FVkId.Grants("refresh_token"), 2);

    Refresh(); // no token left and no service key: nothing is asked, nothing more is said
    EXPECT_TRUE(FStatus.startsWith("Нет ключа доступа"));
    // No third renewal is tried once the refresh token is gone.
    EXPECT_EQ(FVkId.Grants("refresh_token"), 2);
}

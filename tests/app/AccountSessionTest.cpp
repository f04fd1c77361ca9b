#include "WorkFixture.h"

#include "fakes/VirtualDisplay.h"

#include "fakes/FakeOAuthSite.h"
#include "fakes/FakeVkId.h"
#include "support/IniFile.h"
#include "vk/LoginHelper.h"
#include "vk/AuthInfo.h"
#include "vk/SignApiUrl.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace {
const QString LoginTitle = QStringLiteral("Подключение профайла");
}

// Connecting an account through the login helper, which shows VK's (here: the fake) login page
// in a real window on a display of the test's own.
class AccountSessionTest : public WorkFixture {
protected:
    void SetUp() override
    {
        WorkFixture::SetUp();
        ASSERT_TRUE(FDisplay.Running());
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "QTWEBENGINE_CHROMIUM_FLAGS"})
            FOldEnvironment.emplace_back(name, qgetenv(name));
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", FDisplay.Name().toLocal8Bit());
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : FOldEnvironment)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        WorkFixture::TearDown();
    }
    void StartNotConnected(const TFakeOAuthSite& site)
    {
        Store(1);
        FApi.SetPeople({Person(1, true), Person(42, false)});
        Start("AuthInfoPanelHidden=0\n", "OAuthHost=" + site.HostPort() + "\n");
        ASSERT_TRUE(WaitForRefresh());
    }
    // The live API, with a service key the API does not take and VK ID on the fake.
    void StartLive(const TFakeVkId& vkId)
    {
        Store(1);
        FApi.SetPeople({Person(1, true), Person(42, false)});
        Start("AuthInfoPanelHidden=0\n", QString("ApiVersion=5.199\nServiceKey=unknown\nIdHost=%1\nAppID=%2\n"
                                                 "RedirectUri=https://peerglow.invalid/vkid\n")
                                             .arg(vkId.HostPort(), TFakeVkId::AppID));
        ASSERT_TRUE(WaitForRefresh());
    }
    // Starts the login and waits for its window.
    qulonglong OpenLogin()
    {
        FAccount->SignIn();
        EXPECT_FALSE(FTakesInput); // the program takes no input while the login is open
        qulonglong window = 0;
        WaitUntil([&] {
            QThread::msleep(100);
            return window != 0 || (window = FDisplay.FindWindow(LoginTitle)) != 0;
        });
        return window;
    }
    // The login form's button fills its page: click until the site has seen the form sent.
    template <typename TSite> bool SubmitLogin(const TSite& site, qulonglong window)
    {
        return WaitUntil([&] {
            if (site.Requests("/login") == 0)
                FDisplay.Click(window, 330, 216);
            QThread::msleep(200);
            return site.Requests("/login") > 0;
        });
    }
    bool WaitUntilLoginEnded() { return WaitUntil([this] { return FTakesInput; }); }
    // Under today's API the account signs in with VK ID, and a refresh follows.
    void SignInAndRefresh(const TFakeVkId& vkId)
    {
        FApi.SetLiveTokens({"access-1"});
        StartLive(vkId);
        ASSERT_TRUE(SubmitLogin(vkId, OpenLogin()));
        ASSERT_TRUE(WaitUntilLoginEnded());
        ASSERT_TRUE(WaitUntil([] { return AuthInfo->Connected(); }));
        ASSERT_TRUE(WaitForRefresh());
    }
    QString AuthFile() const { return FDir.path() + "/Auth.ini"; }
    // The refreshes seen by the API signed with this token and secret.
    int RefreshesSignedWith(const QString& token, const QString& secret) const
    {
        int count = 0;
        for (const TFakeRequest& request : FApi.Requests()) {
            const QString target = QString::fromStdString(request.Target);
            const qsizetype signedFrom = target.indexOf("&access_token=");
            count += request.Path == "/method/users.get.xml"
                     && target == SignApiUrl(target.left(signedFrom), token, secret);
        }
        return count;
    }

    TVirtualDisplay FDisplay;
    std::vector<std::pair<const char*, QByteArray>> FOldEnvironment;
};

TEST_F(AccountSessionTest, LoggingInConnectsAndExitDisconnects)
{
    TFakeOAuthSite site;
    site.SetRedirectFragment(TFakeOAuthSite::Granted("42", "tok123", "sec456"));
    StartNotConnected(site);
    QString name;
    QObject::connect(FAccount.get(), &TAccountSession::NameChanged, [&name](const QString& value) { name = value; });

    const qulonglong window = OpenLogin();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(SubmitLogin(site, window));
    EXPECT_EQ(site.Requests("/authorize"), 1);
    ASSERT_TRUE(WaitUntilLoginEnded());
    EXPECT_EQ(site.Requests("/blank.html"), 0); // the redirect is caught, never loaded
    EXPECT_TRUE(WaitUntil([this] { return FDisplay.FindWindow(LoginTitle) == 0; }));
    EXPECT_TRUE(AuthInfo->Connected());
    EXPECT_EQ(AuthInfo->Token(), "tok123");
    ASSERT_TRUE(WaitUntil([this] { return RefreshesSignedWith("tok123", "sec456") > 0 && ThreadManager->Count() == 0; }));
    EXPECT_EQ(name, "Имя42 Фамилия");
    const QByteArray stored = ReadFile(AuthFile());
    for (const char* line : {"ProfileID=42", "PageID=id42", "Name=Имя42 Фамилия", "Token=tok123", "Secret=sec456"})
        EXPECT_TRUE(stored.contains(line)) << line << "\n" << stored.constData();
    EXPECT_EQ(QFileInfo(AuthFile()).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);

    FAccount->Disconnect();
    EXPECT_FALSE(AuthInfo->Connected());
    const QByteArray cleared = ReadFile(AuthFile());
    for (const char* line : {"ProfileID=0\n", "PageID=\n", "Name=\n", "Token=\n", "Secret=\n"})
        EXPECT_TRUE(cleared.contains(line)) << line << "\n" << cleared.constData();
}

// However the login ends without a valid account, nothing changes and nothing is stored.
TEST_F(AccountSessionTest, SigningInWithVkIdStoresTheSessionAndTheNextRefreshUsesIt)
{
    TFakeVkId vkId(42);
    FApi.SetLiveToken("access-1");
    StartLive(vkId);
    const qulonglong window = OpenLogin();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(SubmitLogin(vkId, window));
    ASSERT_TRUE(WaitUntilLoginEnded());
    ASSERT_TRUE(WaitUntil([] { return AuthInfo->Connected(); }));
    EXPECT_EQ(vkId.Grants("authorization_code"), 1);
    EXPECT_EQ(AuthInfo->User()->ProfileID(), 42);
    EXPECT_EQ(AuthInfo->Token(), "access-1");
    FinishFileWrites(); // the session's file is queued
    const TIniFile stored = TIniFile::FromFile(AuthFile());
    EXPECT_EQ(stored.ReadString("0", "RefreshToken", ""), "refresh-1");
    EXPECT_EQ(stored.ReadString("0", "DeviceID", ""), TFakeVkId::DeviceID);
    EXPECT_NEAR(stored.ReadString("0", "TokenExpires", "").toLongLong(), QDateTime::currentSecsSinceEpoch() + 3600, 60);
    EXPECT_EQ(QFileInfo(AuthFile()).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_TRUE(Listed(0)->Online());
    EXPECT_EQ(FApi.Requests().back().Header("Authorization"), "Bearer access-1");
}

// A new installation of a build with the maker's application: one sign-in, then today's API.
TEST_F(AccountSessionTest, ANewInstallationSignsInWithTheMakersApplication)
{
    TFakeVkId vkId(42);
    FApi.SetLiveToken("access-1");
    Store(1);
    FApi.SetPeople({Person(1, true)});
    StartFresh("IdHost=" + vkId.HostPort() + "\n", {TFakeVkId::AppID, "https://peerglow.invalid/vkid"});
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_TRUE(FApi.Requests().empty()); // nothing is asked that could only fail
    ASSERT_TRUE(SubmitLogin(vkId, OpenLogin()));
    ASSERT_TRUE(WaitUntilLoginEnded());
    ASSERT_TRUE(WaitUntil([] { return AuthInfo->Connected(); }));
    ASSERT_TRUE(WaitUntil([this] { return !FApi.Requests().empty(); }));
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_TRUE(OnlyTodaysApiAsked("access-1"));
    EXPECT_TRUE(Listed(0)->Online());
}

// A session with a password store: the account's keys are kept there and nowhere in the files,
// serve after a restart, and go with the account.
TEST_F(AccountSessionTest, AVkIdAccountsKeysAreKeptInThePasswordStoreOnly)
{
    const TTestKeyring& keyring = UsePasswordStore(TTestKeyring::TStore::Running);
    ASSERT_TRUE(keyring.Running());
    TFakeVkId vkId(42);
    ASSERT_NO_FATAL_FAILURE(SignInAndRefresh(vkId));
    // The file holds the keys until the store has confirmed them.
    EXPECT_TRUE(WaitUntil([&] { return !ReadFile(AuthFile()).contains("access-1") && !ReadFile(AuthFile()).contains("refresh-1"); }));
    EXPECT_EQ(keyring.Lookup(EntryKey("Token")), "access-1");
    EXPECT_EQ(keyring.Lookup(EntryKey("RefreshToken")), "refresh-1");
    const TIniFile stored = TIniFile::FromFile(AuthFile());
    EXPECT_EQ(stored.ReadString("0", "Token", "(none)"), "");
    EXPECT_EQ(stored.ReadString("0", "RefreshToken", "(none)"), "");
    EXPECT_EQ(stored.ReadString("0", "DeviceID", ""), TFakeVkId::DeviceID);
    QDirIterator files(FDir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        for (const char* secret : {"access-1", "refresh-1"})
            EXPECT_FALSE(ReadFile(file).contains(secret)) << file.toStdString() << ": " << secret;
    }

    Restart();
    const size_t before = FApi.Requests().size();
    EXPECT_TRUE(WaitUntil([] { return AuthInfo->Token() == "access-1" && AuthInfo->RefreshToken() == "refresh-1"; }));
    ASSERT_TRUE(WaitUntil([&] { return FApi.Requests().size() > before && ThreadManager->Count() == 0; }));
    EXPECT_EQ(FApi.Requests().back().Header("Authorization"), "Bearer access-1");

    FAccount->Disconnect();
    EXPECT_TRUE(WaitUntil([&] { return keyring.Lookup(EntryKey("Token")).isNull() && keyring.Lookup(EntryKey("RefreshToken")).isNull(); }));
}

// A store that never answers holds up no sign-in: the keys serve at once and stay in the file, and
// once the store is given up the account stays connected.
TEST_F(AccountSessionTest, AStoreThatNeverAnswersHoldsUpNoSignIn)
{
    UsePasswordStore(TTestKeyring::TStore::Silent);
    FStoreAnswerMs = 15000;
    TFakeVkId vkId(42);
    ASSERT_NO_FATAL_FAILURE(SignInAndRefresh(vkId));
    EXPECT_EQ(FApi.Requests().back().Header("Authorization"), "Bearer access-1");
    EXPECT_FALSE(Secrets->StoreFailed()); // all of it while the store was still asked
    const auto fileHolds = [this] {
        const TIniFile stored = TIniFile::FromFile(AuthFile());
        return stored.ReadString("0", "Token", "") == "access-1" && stored.ReadString("0", "RefreshToken", "") == "refresh-1";
    };
    EXPECT_TRUE(fileHolds());
    EXPECT_TRUE(WaitUntil([] { return Secrets->StoreFailed(); }, 30000));
    EXPECT_TRUE(AuthInfo->Connected());
    EXPECT_TRUE(fileHolds());
}

TEST_F(AccountSessionTest, AVkIdRedirectWithAnotherStateConnectsNothing)
{
    TFakeVkId vkId(42);
    vkId.ForgeState(true);
    StartLive(vkId);
    const qulonglong window = OpenLogin();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(SubmitLogin(vkId, window));
    ASSERT_TRUE(WaitUntilLoginEnded());
    QTest::qWait(300);
    EXPECT_FALSE(AuthInfo->Connected());
    EXPECT_EQ(vkId.Grants("authorization_code"), 0);
    EXPECT_EQ(LastError(), "Адрес возврата не от этого входа: подключите аккаунт снова");
}

TEST_F(AccountSessionTest, LoginsThatEndWithoutAnAccountChangeNothing)
{
    const struct {
        const char* Case;
        std::string Fragment; // empty: the window is closed instead
    } ends[] = {
        {"closed window", ""},
        {"refused", "error=access_denied&error_description=User%20denied%20your%20request"},
        {"user id not a number", TFakeOAuthSite::Granted("abc", "tok123", "sec456")},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.Case);
        TFakeOAuthSite site;
        site.SetRedirectFragment(end.Fragment);
        StartNotConnected(site);
        const qulonglong window = OpenLogin();
        ASSERT_NE(window, 0u);
        if (end.Fragment.empty())
            FDisplay.Key(window, "Escape");
        else
            ASSERT_TRUE(SubmitLogin(site, window));
        ASSERT_TRUE(WaitUntilLoginEnded());
        EXPECT_FALSE(AuthInfo->Connected());
        EXPECT_FALSE(QFileInfo::exists(AuthFile()));
        EndWork();
    }
}

// The login page comes from a server whose certificate no trusted authority signed.
TEST_F(AccountSessionTest, PageWithAnUntrustedCertificateIsNotShown)
{
    const TTestCertificates foreign;
    TFakeOAuthSite site(foreign);
    site.SetRedirectFragment(TFakeOAuthSite::Granted("42", "tok123", "sec456"));
    StartNotConnected(site);
    const qulonglong window = OpenLogin();
    ASSERT_NE(window, 0u);
    QTest::qWait(5000);
    EXPECT_EQ(site.Requests("/authorize"), 0);
    FDisplay.Key(window, "Escape");
    ASSERT_TRUE(WaitUntilLoginEnded());
    EXPECT_FALSE(AuthInfo->Connected());
}

// The login never outlives the program: neither its window's end nor the program's death.
TEST_F(AccountSessionTest, LoginEndsWithTheProgram)
{
    TFakeOAuthSite site;
    StartNotConnected(site);
    ASSERT_NE(OpenLogin(), 0u);
    EndWork();
    EXPECT_TRUE(WaitUntil([this] { return FDisplay.FindWindow(LoginTitle) == 0; }, 10000));

    // A program killed outright leaves the helper its standard input, closed.
    QProcess helper;
    const QString page = "https://" + site.HostPort();
    helper.start(LoginHelperPath(), {"--end-with-stdin", page + "/authorize", page + "/blank.html"});
    ASSERT_TRUE(helper.waitForStarted());
    bool shown = false;
    ASSERT_TRUE(WaitUntil([&] { return shown = shown || FDisplay.FindWindow(LoginTitle) != 0; }))
        << helper.readAllStandardError().right(2000).toStdString();
    helper.closeWriteChannel();
    EXPECT_TRUE(helper.waitForFinished(10000));
    EXPECT_TRUE(helper.readAllStandardOutput().isEmpty());
}

using MessageCheckTest = WorkFixture;

// Each message is five lines, the later above the earlier; the first check looks back
// MaxMessagesDaysAge days, the next one from the last.
TEST_F(MessageCheckTest, EachMessageIsFiveLinesNewestFirst)
{
    ASSERT_TRUE(WriteTestFile(FDir.path() + "/Auth.ini",
                              "[0]\nProfileID=42\nPageID=id42\nName=Имя42 Фамилия\nToken=tok\nSecret=sec\n"));
    FApi.SetMessages({{7, "первое", "тема 1", 1700000000}, {8, "второе", "тема 2", 1700000100}});
    Start("MaxMessagesDaysAge=2\n");
    ASSERT_TRUE(WaitForRefresh());
    QStringList checks;
    QObject::connect(FAccount.get(), &TAccountSession::MessagesArrived, [&checks](const QString& text) { checks << text; });
    FAccount->CheckMessages();
    ASSERT_TRUE(WaitUntil([&] { return checks.size() == 1; }));
    const QStringList first = checks[0].split('\n');
    ASSERT_GE(first.size(), 10);
    EXPECT_EQ(first.mid(2, 3), QStringList({"тема 2", "второе", "---------------"}));
    EXPECT_EQ(first.mid(7, 3), QStringList({"тема 1", "первое", "---------------"}));
    const std::string asked = FApi.Requests().back().Target;
    const qsizetype offset = QString::fromStdString(asked).section("time_offset=", 1).section('&', 0, 0).toLongLong();
    EXPECT_NEAR(offset, 2 * 86400, 5) << asked;

    FApi.SetMessages({{9, "третье", "тема 3", 1700000200}});
    FAccount->CheckMessages();
    ASSERT_TRUE(WaitUntil([&] { return checks.size() == 2; }));
    EXPECT_EQ(checks[1].split('\n').mid(2, 3), QStringList({"тема 3", "третье", "---------------"}));

    // A check that fails says why and shows nothing.
    FApi.SetMode(TFakeVkApi::TMode::Empty);
    FAccount->CheckMessages();
    EXPECT_TRUE(WaitUntil([this] { return FErrors.contains("Empty response"); }));
    EXPECT_EQ(checks.size(), 2);
}

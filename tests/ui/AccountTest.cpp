#include "MainFormFixture.h"
#include "fakes/VirtualDisplay.h"

#include "fakes/FakeOAuthSite.h"
#include "fakes/FakeVkId.h"
#include "support/IniFile.h"
#include "vk/AuthInfo.h"
#include "vk/SignApiUrl.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QThread>

namespace {
const QString LoginTitle = QStringLiteral("Подключение профайла");
}

// Connecting an account through the login helper, which shows VK's (here: the fake) login page
// in a real window on a display of the test's own.
class AccountTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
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
        MainFormFixture::TearDown();
    }
    void StartNotConnected(const TFakeOAuthSite& site)
    {
        Store(1);
        FApi.SetPeople({Person(1, true), Person(42, false)});
        Start("AuthInfoPanelHidden=0\n", "OAuthHost=" + site.HostPort() + "\n");
        FForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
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
        FForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
        ASSERT_TRUE(WaitForRefresh());
    }
    template <typename T> T* Control(const char* name) const { return FForm->findChild<T*>(name); }
    // Starts the login and waits for its window.
    qulonglong OpenLogin()
    {
        Control<QPushButton>("btnConnectUser")->click();
        EXPECT_FALSE(FForm->isEnabled()); // the window takes no input while the login is open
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
    bool WaitUntilLoginEnded() { return WaitUntil([this] { return FForm->isEnabled(); }); }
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

TEST_F(AccountTest, LoggingInConnectsAndExitDisconnects)
{
    TFakeOAuthSite site;
    site.SetRedirectFragment(TFakeOAuthSite::Granted("42", "tok123", "sec456"));
    StartNotConnected(site);
    QWidget* panel = Control<QWidget>("pnlAuthInfo");
    auto* button = Control<QPushButton>("btnConnectUser");
    const int unconnectedHeight = button->y() + button->height() + 8;
    EXPECT_EQ(panel->height(), unconnectedHeight);

    const qulonglong window = OpenLogin();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(SubmitLogin(site, window));
    EXPECT_EQ(site.Requests("/authorize"), 1);
    ASSERT_TRUE(WaitUntilLoginEnded());
    EXPECT_EQ(site.Requests("/blank.html"), 0); // the redirect is caught, never loaded
    EXPECT_TRUE(WaitUntil([this] { return FDisplay.FindWindow(LoginTitle) == 0; }));
    EXPECT_TRUE(AuthInfo->Connected());
    EXPECT_EQ(AuthInfo->Token(), "tok123");
    EXPECT_FALSE(Control<QLabel>("lblConnectInfo")->isVisible());
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(panel->height(), 26);
    EXPECT_FALSE(Control<QPlainTextEdit>("Messages")->isHidden());
    ASSERT_TRUE(WaitUntil([this] { return RefreshesSignedWith("tok123", "sec456") > 0 && ThreadManager->Count() == 0; }));

    QLabel* name = Control<QLabel>("lblAuthUserName");
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), "Имя42 Фамилия");
    const QByteArray stored = ReadFile(AuthFile());
    for (const char* line : {"ProfileID=42", "PageID=id42", "Name=Имя42 Фамилия", "Token=tok123", "Secret=sec456"})
        EXPECT_TRUE(stored.contains(line)) << line << "\n" << stored.constData();
    EXPECT_EQ(QFileInfo(AuthFile()).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);

    QTest::mouseClick(Control<QLabel>("lblDisconnect"), Qt::LeftButton);
    EXPECT_FALSE(AuthInfo->Connected());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(Control<QLabel>("lblConnectInfo")->isVisible());
    EXPECT_EQ(panel->height(), unconnectedHeight);
    const QByteArray cleared = ReadFile(AuthFile());
    for (const char* line : {"ProfileID=0\n", "PageID=\n", "Name=\n", "Token=\n", "Secret=\n"})
        EXPECT_TRUE(cleared.contains(line)) << line << "\n" << cleared.constData();
}

// However the login ends without a valid account, nothing changes and nothing is stored.
TEST_F(AccountTest, SigningInWithVkIdStoresTheSessionAndTheNextRefreshUsesIt)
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
    const TIniFile stored = TIniFile::FromFile(AuthFile());
    EXPECT_EQ(stored.ReadString("0", "RefreshToken", ""), "refresh-1");
    EXPECT_EQ(stored.ReadString("0", "DeviceID", ""), TFakeVkId::DeviceID);
    EXPECT_NEAR(stored.ReadString("0", "TokenExpires", "").toLongLong(), QDateTime::currentSecsSinceEpoch() + 3600, 60);
    EXPECT_EQ(QFileInfo(AuthFile()).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_TRUE(FForm->UserList().GetUser(0)->Online());
    EXPECT_EQ(FApi.Requests().back().Header("Authorization"), "Bearer access-1");
}

// A session with a password store: the account's keys are kept there and nowhere in the files,
// serve after a restart, and go with the account.
TEST_F(AccountTest, AVkIdAccountsKeysAreKeptInThePasswordStoreOnly)
{
    const TTestKeyring& keyring = UsePasswordStore(TTestKeyring::TStore::Running);
    ASSERT_TRUE(keyring.Running());
    TFakeVkId vkId(42);
    FApi.SetLiveTokens({"access-1"});
    StartLive(vkId);
    ASSERT_TRUE(SubmitLogin(vkId, OpenLogin()));
    ASSERT_TRUE(WaitUntilLoginEnded());
    ASSERT_TRUE(WaitUntil([] { return AuthInfo->Connected(); }));
    ASSERT_TRUE(WaitForRefresh());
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
    EXPECT_EQ(AuthInfo->Token(), "access-1");
    EXPECT_EQ(AuthInfo->RefreshToken(), "refresh-1");
    const size_t before = FApi.Requests().size();
    ASSERT_TRUE(WaitUntil([&] { return FApi.Requests().size() > before && ThreadManager->Count() == 0; }));
    EXPECT_EQ(FApi.Requests().back().Header("Authorization"), "Bearer access-1");

    QTest::mouseClick(Control<QLabel>("lblDisconnect"), Qt::LeftButton);
    EXPECT_EQ(keyring.Lookup(EntryKey("Token")), QString());
    EXPECT_EQ(keyring.Lookup(EntryKey("RefreshToken")), QString());
}

TEST_F(AccountTest, AVkIdRedirectWithAnotherStateConnectsNothing)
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
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Адрес возврата не от этого входа: подключите аккаунт снова");
}

TEST_F(AccountTest, LoginsThatEndWithoutAnAccountChangeNothing)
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
        EXPECT_TRUE(Control<QPushButton>("btnConnectUser")->isVisible());
        EXPECT_FALSE(QFileInfo::exists(AuthFile()));
        EndWindow();
    }
}

// The login page comes from a server whose certificate no trusted authority signed.
TEST_F(AccountTest, PageWithAnUntrustedCertificateIsNotShown)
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
TEST_F(AccountTest, LoginEndsWithTheProgram)
{
    TFakeOAuthSite site;
    StartNotConnected(site);
    ASSERT_NE(OpenLogin(), 0u);
    EndWindow();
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

// The account panel and the message box, without a login.
class AccountPanelTest : public MainFormFixture {
protected:
    template <typename T> T* Control(const char* name) const { return FForm->findChild<T*>(name); }
    void StoreAccount()
    {
        ASSERT_TRUE(WriteTestFile(FDir.path() + "/Auth.ini",
                                  "[0]\nProfileID=42\nPageID=id42\nName=Имя42 Фамилия\nToken=tok\nSecret=sec\n"));
    }
};

TEST_F(AccountPanelTest, FoldingIsKeptAcrossARestart)
{
    Start("AuthInfoPanelHidden=0\n");
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    QTest::mouseClick(Control<QLabel>("lblHideAuthInfo"), Qt::LeftButton);
    EXPECT_FALSE(Control<QWidget>("pnlAuthInfo")->isVisible());
    EXPECT_TRUE(Control<QWidget>("pnlAuthInfoMini")->isVisible());
    FForm->CloseForGood();
    Restart();
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    EXPECT_TRUE(Control<QWidget>("pnlAuthInfoMini")->isVisible());
    QTest::mouseClick(Control<QLabel>("lblExpandAuthInfo"), Qt::LeftButton);
    EXPECT_TRUE(Control<QWidget>("pnlAuthInfo")->isVisible());
    EXPECT_FALSE(Control<QWidget>("pnlAuthInfoMini")->isVisible());
}

// A stored account is shown as stored at start, without asking for its name again.
TEST_F(AccountPanelTest, StoredAccountIsShownAsStored)
{
    StoreAccount();
    Start("AuthInfoPanelHidden=0\n");
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_EQ(Control<QLabel>("lblAuthUserName")->text(), "Имя42 Фамилия");
    EXPECT_EQ(Control<QWidget>("pnlAuthInfo")->height(), 26);
    EXPECT_TRUE(Control<QPushButton>("btnConnectUser")->isHidden());
    for (const TFakeRequest& request : FApi.Requests())
        EXPECT_EQ(request.Target.find("uids=id42"), std::string::npos) << request.Target;
}

// Each check puts its messages on top, five lines each, the later above the earlier; what the
// box held stays below. The first check looks back MaxMessagesDaysAge days.
TEST_F(AccountPanelTest, MessageCheckPutsEachMessageOnTop)
{
    StoreAccount();
    FApi.SetMessages({{7, "первое", "тема 1", 1700000000}, {8, "второе", "тема 2", 1700000100}});
    Start("MaxMessagesDaysAge=2\n");
    ASSERT_TRUE(WaitForRefresh());
    auto* check = Control<QToolButton>("SpeedButton1");
    check->click();
    const QStringList first = Control<QPlainTextEdit>("Messages")->toPlainText().split('\n');
    ASSERT_GE(first.size(), 10);
    EXPECT_EQ(first.mid(2, 3), QStringList({"тема 2", "второе", "---------------"}));
    EXPECT_EQ(first.mid(7, 3), QStringList({"тема 1", "первое", "---------------"}));
    const std::string asked = FApi.Requests().back().Target;
    const qsizetype offset = QString::fromStdString(asked).section("time_offset=", 1).section('&', 0, 0).toLongLong();
    EXPECT_NEAR(offset, 2 * 86400, 5) << asked;

    FApi.SetMessages({{9, "третье", "тема 3", 1700000200}});
    check->click();
    const QStringList second = Control<QPlainTextEdit>("Messages")->toPlainText().split('\n');
    EXPECT_EQ(second.mid(2, 3), QStringList({"тема 3", "третье", "---------------"}));
    EXPECT_EQ(second.mid(5), first);
}

#include "MainFormFixture.h"

#include "vk/AuthInfo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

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

// A stored account is shown as stored at start, without asking for its name again; the link
// disconnects it and the panel offers the login again.
TEST_F(AccountPanelTest, StoredAccountIsShownAsStoredUntilDisconnected)
{
    StoreAccount();
    Start("AuthInfoPanelHidden=0\n");
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    ASSERT_TRUE(WaitForRefresh());
    auto* button = Control<QPushButton>("btnConnectUser");
    EXPECT_EQ(Control<QLabel>("lblAuthUserName")->text(), "Имя42 Фамилия");
    EXPECT_EQ(Control<QWidget>("pnlAuthInfo")->height(), 26);
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(Control<QLabel>("lblConnectInfo")->isVisible());
    EXPECT_FALSE(Control<QPlainTextEdit>("Messages")->isHidden());
    for (const TFakeRequest& request : FApi.Requests())
        EXPECT_EQ(request.Target.find("uids=id42"), std::string::npos) << request.Target;

    QTest::mouseClick(Control<QLabel>("lblDisconnect"), Qt::LeftButton);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(Control<QLabel>("lblConnectInfo")->isVisible());
    EXPECT_EQ(Control<QWidget>("pnlAuthInfo")->height(), button->y() + button->height() + 8);
    EXPECT_TRUE(Control<QPlainTextEdit>("Messages")->isHidden());
}

// Each check's messages go on top of the box; what it held stays below.
TEST_F(AccountPanelTest, MessageCheckPutsEachCheckOnTop)
{
    StoreAccount();
    FApi.SetMessages({{7, "первое", "тема 1", 1700000000}});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    auto* check = Control<QToolButton>("SpeedButton1");
    const auto shown = [this] { return Control<QPlainTextEdit>("Messages")->toPlainText(); };
    check->click();
    ASSERT_TRUE(WaitUntil([&] { return shown().contains("тема 1"); }));
    const QString first = shown();
    FApi.SetMessages({{9, "третье", "тема 3", 1700000200}});
    check->click();
    ASSERT_TRUE(WaitUntil([&] { return shown().contains("тема 3"); }));
    const QString both = shown();
    EXPECT_TRUE(both.endsWith(first));
    EXPECT_TRUE(both.left(both.size() - first.size()).contains("тема 3"));
}

// A key only the store holds is waited for by the refresh alone, the panel saying so; a store that
// never answers ends the wait after its time with the notice, the account still connected and
// its file as it was.
TEST_F(AccountPanelTest, AKeyOnlyTheStoreHoldsIsWaitedForByTheRefreshAlone)
{
    UsePasswordStore(TTestKeyring::TStore::Silent);
    FStoreAnswerMs = 3000;
    const QByteArray auth = "[0]\nProfileID=42\nPageID=id42\nName=Имя42 Фамилия\nToken=\nSecret=\n";
    ASSERT_TRUE(WriteTestFile(FDir.path() + "/Auth.ini", auth));
    Start("AuthInfoPanelHidden=0\n");
    const auto name = [this] { return Control<QLabel>("lblAuthUserName")->text(); };
    EXPECT_EQ(name(), "Ожидание хранилища паролей...");
    EXPECT_TRUE(WaitUntil([this] { return FForm->windowTitle() == "Ожидание хранилища паролей..."; }));
    QTest::qWait(1000);
    EXPECT_TRUE(FApi.Requests().empty());
    EXPECT_TRUE(WaitUntil([&] { return Control<QWidget>("pnlAuthInfo")->toolTip() == "Ключи хранятся в файле: хранилище паролей недоступно"; }, 10000));
    EXPECT_EQ(name(), "Имя42 Фамилия");
    EXPECT_TRUE(AuthInfo->Connected());
    FForm->CloseForGood();
    EndWindow();
    EXPECT_EQ(ReadFile(FDir.path() + "/Auth.ini"), auth);
}

#include "MainFormFixture.h"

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

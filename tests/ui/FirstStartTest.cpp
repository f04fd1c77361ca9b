/*
 * Checks the first window of a fresh installation started by StartFresh. Without an application
 * given, the guide label asks for a service key, and no request is made until the key is entered
 * in the settings dialog. Given an application ID and address, the panel offers a sign-in button
 * instead and the guide stays hidden.
 */
#include "MainFormFixture.h"

#include "fakes/FakeVkId.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A new installation's first window: what it offers with and without the maker's application.
class FirstStartTest : public MainFormFixture {
protected:
    // A shorthand that looks controls up in the main window.
    template <typename T> T* Control(const char* name) const { return MainFormFixture::Control<T>(*FForm, name); }
};

TEST_F(FirstStartTest, WithoutAnApplicationTheListSaysWhatIsNeededAndAsksNothingUntilItIsGiven)
{
    Store(1);
    FApi.SetPeople({Person(1, true)});
    // The fake API accepts this key, but the test requires no request until the user has entered
    // it.
    FApi.SetLiveToken("service-key");
    StartFresh();
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    auto* guide = Control<QLabel>("lblGuide");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_TRUE(guide->text().contains("сервисный ключ")) << guide->text().toStdString();
    // The title is waited for, because it may be set after the window is shown.
    EXPECT_TRUE(WaitUntil([this] { return FForm->windowTitle().startsWith("Нет ключа доступа"); }));
    EXPECT_TRUE(FApi.Requests().empty());
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), ""); // nothing failed: nothing to say

    QString focused;
    OnNextModal([&focused](QWidget& dialog) {
        // The dialog's own choice: the window may not be active yet.
        focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        auto* key = dialog.findChild<QLineEdit*>("edtServiceKey");
        key->setText("service-key");
        dialog.findChild<QPushButton*>("Button1")->click();
    });
    // Sending the guide's "settings" link opens the settings dialog. The handler above types the
    // key there and presses Button1.
    emit guide->linkActivated("settings");
    EXPECT_EQ(focused, "edtAppID"); // the dialog opens at the API's parameters
    EXPECT_FALSE(guide->isVisible());
    Refresh();
    ASSERT_FALSE(FApi.Requests().empty());
    // Requires the requests to have been made only to the current API, with the key that was
    // entered.
    EXPECT_TRUE(OnlyTodaysApiAsked("service-key"));
    EXPECT_TRUE(FForm->UserList().GetUser(0)->Online());
}

TEST_F(FirstStartTest, WithTheMakersApplicationThePanelOffersToSignIn)
{
    TFakeVkId vkId(42);
    // IdHost points at the fake sign-in server, and the pair gives the application's ID and its
    // return address.
    StartFresh("IdHost=" + vkId.HostPort() + "\n", {TFakeVkId::AppID, "https://peerglow.invalid/vkid"});
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    auto* button = Control<QPushButton>("btnConnectUser");
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "Войти через VK ID");
    EXPECT_EQ(Control<QLabel>("lblConnectInfo")->text(), "Войдите через VK ID, чтобы видеть, кто из списка онлайн.");
    EXPECT_FALSE(Control<QLabel>("lblGuide")->isVisible());
    EXPECT_TRUE(FApi.Requests().empty());
}

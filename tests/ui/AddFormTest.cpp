/*
 * Drives the add-person dialog through the main window's "Добавить..." action and checks what each
 * attempt leaves behind: the error text, whether the dialog stayed open, which id the fake API was
 * asked for, and the resulting list. The Add helper registers its handler with OnNextModal before
 * triggering the action, because the dialog is modal and only that handler runs while it is open.
 * After each press the helper waits until the dialog is either closed or no longer frozen, so
 * results are read only once the lookup has finished. The tests cover how typed text is turned
 * into a lookup, failures that keep the dialog open, people already listed, cancelling a running
 * lookup and the 999-person limit.
 */
#include "MainFormFixture.h"

#include "support/IniFile.h"
#include "ui/AddForm.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
// What one press of "Добавить" left behind.
struct TAttempt {
    // The text of edtError after the press; the tests treat an empty text as a successful add.
    QString Error;
    // False means the dialog closed after this press, which stops the helper from typing any
    // further texts.
    bool Open = false;
};

class AddFormTest : public MainFormFixture {
protected:
    // Opens the dialog as the add button does and types each text in turn, pressing Add, while
    // the dialog stays open; presses Cancel if it is still open at the end.
    std::vector<TAttempt> Add(const QStringList& texts, const std::function<void(TAddForm&)>& whileOpen = {})
    {
        // The handler captures this vector by reference and fills it while the action is being
        // triggered, so it is complete when the vector is returned.
        std::vector<TAttempt> attempts;
        OnNextModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<TAddForm*>(&modal);
            ASSERT_NE(dialog, nullptr);
            for (const QString& text : texts) {
                dialog->findChild<QLineEdit*>("edtLink")->setText(text);
                dialog->findChild<QPushButton*>("btnAdd")->click();
                // The dialog stays Frozen while a lookup runs. Reading the error or visibility
                // right after the click would give the state before the answer arrived.
                ASSERT_TRUE(WaitUntil([&] { return !dialog->isVisible() || !dialog->Frozen(); }));
                attempts.push_back({dialog->findChild<QLineEdit*>("edtError")->text(), dialog->isVisible()});
                // A closed dialog ends the run, so the result can hold fewer attempts than there
                // are texts.
                if (!dialog->isVisible())
                    return;
            }
            // whileOpen runs only when every text left the dialog open, including the case of an
            // empty text list.
            if (whileOpen)
                whileOpen(*dialog);
            // Pressing Button2 closes the dialog, which lets the action's trigger return.
            dialog->findChild<QPushButton*>("Button2")->click();
        });
        Action("Добавить...")->trigger();
        return attempts;
    }
    QString SelectedName() const
    {
        // A negative index means nothing is selected, and an empty name is returned.
        const int index = FForm->UserList().SelectedIndex();
        return index < 0 ? QString() : FForm->UserList().GetUser(index)->Name();
    }
};
}

TEST_F(AddFormTest, TypedTextIsLookedUpAsItsPageId)
{
    TFakePerson some = Person(7, true);
    some.ScreenName = "some.page";
    FApi.SetPeople({some, Person(12345, false)});
    // The site host is set to site.test, so only that host is stripped from a typed link. The
    // m.site.test case is therefore looked up whole and rejected.
    Start("", "SiteHost=site.test\n");
    ASSERT_TRUE(WaitForRefresh());
    const struct {
        const char* Typed;
        const char* LookedUp;
        const char* Error; // empty: added
    } cases[] = {
        {" HTTPS://SITE.TEST/Some.Page ", "some.page", ""},
        {"12345", "id12345", ""},
        {"-5", "-5", "Неправильный адрес пользователя"},
        {"0", "0", "Неправильный адрес пользователя"},
        {"http://m.site.test/durov", "m.site.test/durov", "Неправильный адрес пользователя"},
    };
    // Counts the cases that succeeded so far: each success adds one row, and each error adds none.
    int listed = 0;
    for (const auto& c : cases) {
        const std::vector<TAttempt> attempts = Add({c.Typed});
        ASSERT_EQ(attempts.size(), 1u) << c.Typed;
        EXPECT_EQ(FApi.LookedUp().last(), c.LookedUp) << c.Typed;
        EXPECT_EQ(attempts[0].Error, c.Error) << c.Typed;
        // The dialog should stay open exactly when an error text is expected, that is, when the
        // first character of Error is not zero.
        EXPECT_EQ(attempts[0].Open, *c.Error != 0) << c.Typed;
        listed += *c.Error ? 0 : 1;
        EXPECT_EQ(FForm->UserList().count(), listed) << c.Typed;
    }
    FinishFileWrites();
    // Person 7 is online and person 12345 is not, which is why the title counts one person online.
    EXPECT_TRUE(QFile::exists(UserFile(7)));
    EXPECT_EQ(FForm->windowTitle(), "1 пользователь онлайн");
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), ""); // a person just added is not announced
}

TEST_F(AddFormTest, FailuresStayInTheDialogForACorrection)
{
    TFakePerson community = Person(3, false);
    // Person 3 exists but is marked as not a person, and this produces the "does not exist" error
    // rather than a bad-address error.
    community.NotAPerson = true;
    FApi.SetPeople({Person(1, false), community});
    Start();
    // "no.such.page" matches nobody, "id3" is that non-person, and "id1" succeeds and closes the
    // dialog.
    const std::vector<TAttempt> attempts = Add({"no.such.page", "id3", "id1"});
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].Error, "Неправильный адрес пользователя");
    EXPECT_EQ(attempts[1].Error, "Такого пользователя не существует");
    EXPECT_FALSE(attempts[2].Open);
    ASSERT_EQ(FForm->UserList().count(), 1);
    EXPECT_EQ(FForm->UserList().GetUser(0)->ProfileID(), 1);
    EXPECT_FALSE(QFile::exists(UserFile(3)));

    FApi.SetStatus(500);
    // A status of 500 is reported as a server failure. The status is then set back to 0 before the
    // connection is dropped, and in that case the test requires only some non-empty error.
    EXPECT_EQ(Add({"id2"}).at(0).Error, "На сервере произошел сбой");
    FApi.SetStatus(0);
    FApi.SetMode(TFakeVkApi::TMode::Drop);
    EXPECT_FALSE(Add({"id2"}).at(0).Error.isEmpty());
    EXPECT_EQ(FForm->UserList().count(), 1);
}

TEST_F(AddFormTest, AlreadyListedPeopleAreSelectedNotAdded)
{
    Store(1);
    // Person 2 is stored under the screen name durov with its own custom name, which the last
    // check requires to stay unchanged.
    Store(2, "durov", "Свой");
    TFakePerson durov = Person(2, false);
    durov.ScreenName = "durov";
    FApi.SetPeople({Person(1, false), durov});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    // The request count is taken after the first refresh, so the comparison below sees only the
    // dialog's own lookups.
    const int requests = int(FApi.LookedUp().size());

    EXPECT_FALSE(Add({"https://vk.com/id1"}).at(0).Open);
    EXPECT_EQ(FApi.LookedUp().size(), requests); // known by page id: no request
    EXPECT_EQ(SelectedName(), "Имя1 Фамилия");

    // Listed by screen name, asked for by number: resolved, then the listed entry is selected.
    EXPECT_FALSE(Add({"2"}).at(0).Open);
    EXPECT_EQ(FApi.LookedUp().last(), "id2");
    EXPECT_EQ(SelectedName(), "Имя2 Фамилия");
    EXPECT_EQ(FForm->UserList().count(), 2);
    // The resolved duplicate leaves the listed person's file alone.
    EXPECT_EQ(TIniFile::FromFile(UserFile(2)).ReadString("User", "CustomName", ""), "Свой");
}

TEST_F(AddFormTest, CancelWhileResolvingStopsTheLookupAndKeepsTheDialog)
{
    FApi.SetPeople({Person(5, true)});
    // The 500 delay keeps the lookup running, so the dialog is still frozen when it is checked
    // straight after the click.
    FApi.SetDelay(500);
    Start();
    bool frozenAtFirst = false;
    bool openAfterCancel = false;
    bool frozenAfterCancel = true;
    OnNextModal([&](QWidget& modal) {
        auto& dialog = static_cast<TAddForm&>(modal);
        dialog.findChild<QLineEdit*>("edtLink")->setText("id5");
        dialog.findChild<QPushButton*>("btnAdd")->click();
        frozenAtFirst = dialog.Frozen() && !dialog.findChild<QLineEdit*>("edtLink")->isEnabled();
        dialog.close(); // the title bar cannot close it now
        dialog.reject(); // Esc stops the lookup
        openAfterCancel = dialog.isVisible();
        frozenAfterCancel = dialog.Frozen();
        WaitUntil([] { return ThreadManager->Count() == 0; }); // the cut-off lookup ends
        // This stays true only if the dialog was visible both right after the cancel and after the
        // lookup thread had ended.
        openAfterCancel = openAfterCancel && dialog.isVisible();
        dialog.reject();
    });
    Action("Добавить...")->trigger();
    EXPECT_TRUE(frozenAtFirst);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_FALSE(frozenAfterCancel);
    EXPECT_EQ(FForm->UserList().count(), 0);
    EXPECT_FALSE(QFile::exists(UserFile(5))); // the user cancelled: nothing kept
    // The cancelled lookup must not leave an application override cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AddFormTest, NoMoreThan999People)
{
    Start();
    // With 998 people listed, the dialog still opens. Adding a 999th makes the same action show a
    // message box instead.
    for (int i = 0; i < 998; ++i)
        FForm->UserList().AddUser(std::make_shared<TVKStoredUser>(PeopleFolders()));
    bool dialogOpened = false;
    // No texts are typed, so the helper only records that the dialog opened and then cancels it.
    Add({}, [&](TAddForm&) { dialogOpened = true; });
    EXPECT_TRUE(dialogOpened);

    FForm->UserList().AddUser(std::make_shared<TVKStoredUser>(PeopleFolders()));
    QString box;
    OnNextModal([&](QWidget& modal) {
        auto* message = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(message, nullptr);
        box = message->windowTitle() + "|" + message->text();
        message->accept();
    });
    Action("Добавить...")->trigger();
    EXPECT_EQ(box, "Проблема|Нельзя добавить больше 999 пользователей. Сначала удалите кого-нибудь.");
}

/*
 * Drives the main window's people list through mouse, context-menu and key events. It checks which
 * menu opens where, how clicks select, rename and delete, sorting, keyboard use, pages opened in
 * the browser TFakeBrowser records, and per-person notice choices. MenuAt and ShownMenu turn the
 * open popup into strings for comparison. Dialogs are answered through OnNextModal, registered
 * before the action that opens them. Actions are found by their menu text. Points below the rows
 * are taken only after the window is shown and exposed, since list geometry is only final then.
 */
#include "MainFormFixture.h"

#include "base/Thread.h"
#include "fakes/FakeBrowser.h"
#include "ui/AddForm.h"

#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace {
class ListCommandsTest : public MainFormFixture {
protected:
    TVKUserListBox& List() { return FForm->UserList(); }
    // The centre of the row in viewport coordinates, which is what events sent to the viewport
    // use.
    QPoint RowCentre(int row) { return List().visualItemRect(List().item(row)).center(); }
    // Positions need the window laid out on the screen.
    QPoint BelowTheRows()
    {
        FForm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
        // There must be empty space under the last row, or the point below would land on a row.
        EXPECT_GT(List().viewport()->height(), List().count() * List().RowHeight());
        // 10 pixels in and 2 above the viewport's bottom edge: inside the viewport, but under
        // every row.
        return {10, List().viewport()->height() - 2};
    }
    // The texts of the menu that opens, "-" for a separator, "(off)" after a disabled item.
    QStringList MenuAt(QPoint pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, List().viewport()->mapToGlobal(pos));
        QApplication::sendEvent(List().viewport(), &event);
        return ShownMenu();
    }
    QStringList ShownMenu()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Returning "no menu" instead of failing here makes the mismatch show up in the caller's
        // comparison.
        if (!menu)
            return {"no menu"};
        QStringList items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? "-" : action->text() + (action->isEnabled() ? "" : " (off)"));
        // Closed so that it is no longer the active popup when the next menu is read.
        menu->close();
        return items;
    }
    void Rename(int row, const QString& text)
    {
        List().SelectIndex(row);
        // The answer is set up before the trigger, because the trigger shows the input dialog
        // modally and returns only after it ends.
        OnNextModal([text](QWidget& modal) {
            auto* input = qobject_cast<QInputDialog*>(&modal);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->windowTitle(), "Переименование");
            EXPECT_EQ(input->labelText(), "Имя в списке");
            input->setTextValue(text);
            input->accept();
        });
        Action("Переименовать...")->trigger();
    }
    QString CustomName(int row) { return List().GetUser(row)->CustomName(); }
    // Chooses, in the row menu of the person, what the notices say of them.
    void ChooseNotices(int uid, const QString& choice)
    {
        List().SelectIndex(List().IndexOfProfileID(uid));
        // Every menu with this title is searched, and each matching action is triggered; nothing
        // happens if there is none.
        for (QMenu* menu : FForm->findChildren<QMenu*>())
            if (menu->title() == "Уведомления")
                for (QAction* action : menu->actions())
                    if (action->text() == choice)
                        action->trigger();
    }
};
}

TEST_F(ListCommandsTest, ContextMenusFollowThePointer)
{
    Store(1);
    Start();
    ASSERT_TRUE(WaitForRefresh()); // the fake does not know person 1: it stays offline
    const QStringList itemMenu {"Перейти на страницу", "Отправить сообщение...", "-", "Переименовать...", "Удалить",
                                "-", "История...", "Уведомления"};
    const QPoint below = BelowTheRows();
    EXPECT_EQ(MenuAt(RowCentre(0)), itemMenu);
    // A right click on a row selects that row, and one below the rows clears the selection.
    EXPECT_EQ(List().SelectedIndex(), 0);
    EXPECT_EQ(MenuAt(below), QStringList {"Добавить..."});
    EXPECT_EQ(List().SelectedIndex(), -1);

    // A person whose profile id is not known yet cannot be written to.
    auto unknown = std::make_shared<TVKStoredUser>(PeopleFolders());
    // With only a page id set, the profile id is still unknown; the person is added as row 1.
    unknown->SetPageID("someone");
    List().AddUser(unknown);
    QStringList offered = MenuAt(RowCentre(1));
    // Index 1 is the message command, which the menu lists as disabled.
    EXPECT_EQ(offered.value(1), "Отправить сообщение... (off)");
}

TEST_F(ListCommandsTest, ClicksSelectDeselectAndDoubleClickOnAnEmptyListAdds)
{
    Store(1);
    Start();
    List().SelectIndex(0);
    const QPoint below = BelowTheRows();
    QMouseEvent press(QEvent::MouseButtonPress, below, List().viewport()->mapToGlobal(below), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, below, List().viewport()->mapToGlobal(below), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &press);
    QApplication::sendEvent(List().viewport(), &release);
    EXPECT_EQ(List().SelectedIndex(), -1);

    List().SelectIndex(0);
    Action("Удалить")->trigger();
    // The list must be empty before the double click that should open the add dialog.
    ASSERT_EQ(List().count(), 0);
    bool addDialog = false;
    OnNextModal([&](QWidget& modal) {
        addDialog = qobject_cast<TAddForm*>(&modal) != nullptr;
        // Closing the dialog ends its loop, so the double click's sendEvent returns.
        modal.close();
    });
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, below, List().viewport()->mapToGlobal(below),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &doubleClick);
    EXPECT_TRUE(addDialog);
}

TEST_F(ListCommandsTest, RenameShowsTheNewNameAndKeepsItAcrossARestart)
{
    Store(1);
    Start();
    Rename(0, "Друг");
    EXPECT_EQ(CustomName(0), "Друг");
    // Entering the name the API gives, or an empty name, leaves the custom name as it was.
    Rename(0, "Имя1 Фамилия"); // the VK name again
    EXPECT_EQ(CustomName(0), "Друг");
    Rename(0, "");
    EXPECT_EQ(CustomName(0), "Друг");
    // The restart reads the files again, so the name must have been written there.
    Restart();
    ASSERT_EQ(List().count(), 1);
    EXPECT_EQ(CustomName(0), "Друг");
}

TEST_F(ListCommandsTest, DeleteAsksNothingAndCountsAtOnce)
{
    Store(1);
    Store(2);
    FApi.SetPeople({Person(1, true), Person(2, true)});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    ASSERT_EQ(FForm->windowTitle(), "2 пользователя онлайн");
    List().SelectIndex(0);
    const qint64 uid = List().GetUser(0)->ProfileID();
    FForm->show();
    // keyClick reaches the list only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    // Delete removes the row at once: the title drops and no modal is open afterwards.
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(FForm->windowTitle(), "1 пользователь онлайн");
    FinishFileWrites(); // the removal is queued
    EXPECT_FALSE(QFile::exists(UserFile(uid)));
    // With ids 1 and 2, 3 - uid is the other person, whose file must remain.
    EXPECT_TRUE(QFile::exists(UserFile(3 - uid)));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ListCommandsTest, SelectionStaysWithItsPersonWhenTheListIsSorted)
{
    Store(1);
    Store(2);
    FApi.SetPeople({Person(1, false), Person(2, false)});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    // Both are offline, so row 1 is person 2, as the next line checks; going online sorts them to
    // the top.
    List().SelectIndex(1);
    ASSERT_EQ(List().GetUser(1)->ProfileID(), 2);
    FApi.SetPeople({Person(1, false), Person(2, true)}); // 2 comes online and moves to the top
    Refresh();
    ASSERT_EQ(List().SelectedIndex(), 0);
    EXPECT_EQ(List().GetUser(0)->ProfileID(), 2);
}

TEST_F(ListCommandsTest, HaveMeLooksForTheDeploymentsProfile)
{
    Store(1);
    Store(77);
    // The second argument is the deployment settings. HaveMe is true only while profile 77 is in
    // the list.
    Start("", "HaveMeProfileID=77\n");
    EXPECT_TRUE(HaveMe(FForm->UserList().GetUsers()));
    List().SelectIndex(List().IndexOfProfileID(77));
    Action("Удалить")->trigger();
    EXPECT_FALSE(HaveMe(FForm->UserList().GetUsers()));
}

TEST_F(ListCommandsTest, PageAndMessageFormOpenInTheBrowser)
{
    TFakeBrowser browser(FDir.path());
    Store(5, "durov");
    // SiteHost sets the address the browser gets: page id "durov" gives its page, and profile id 5
    // gives the message form address.
    Start("", "SiteHost=site.test:8080\n");
    List().SelectIndex(0);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, RowCentre(0), List().viewport()->mapToGlobal(RowCentre(0)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &doubleClick);
    EXPECT_TRUE(WaitUntil([&] { return browser.Opened().size() == 1; }));
    Action("Отправить сообщение...")->trigger();
    EXPECT_TRUE(WaitUntil([&] { return browser.Opened().size() == 2; }));
    EXPECT_TRUE(WaitUntil([] { return WaitForAllThreadsEnded(0); })); // nothing left running at exit
    EXPECT_EQ(browser.Opened(), QStringList({"http://site.test:8080/durov", "http://site.test:8080/write5"}));
}

// Arrows and Home move through the list, Enter opens the page as a double click does, the menu
// key and Shift+F10 open the menu of the selected row at that row, and Tab reaches the buttons.
TEST_F(ListCommandsTest, TheKeyboardOpensPagesAndRowMenus)
{
    TFakeBrowser browser(FDir.path());
    Store(5, "durov");
    Store(6, "id6");
    Start("", "SiteHost=site.test:8080\n");
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    List().setFocus();
    // End first, then Home, so the selection really moves back to row 0 through the key.
    QTest::keyClick(&List(), Qt::Key_End);
    QTest::keyClick(&List(), Qt::Key_Home);
    ASSERT_EQ(List().SelectedIndex(), 0);
    QTest::keyClick(&List(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return browser.Opened().size() == 1; }));
    EXPECT_EQ(browser.Opened().first(), "http://site.test:8080/" + List().GetUser(0)->PageID());

    QTest::keyClick(&List(), Qt::Key_Down);
    // Both keys must open the same row menu for row 1, the row Down selected.
    for (const auto& [key, modifiers] : {std::pair(Qt::Key_Menu, Qt::NoModifier), std::pair(Qt::Key_F10, Qt::ShiftModifier)}) {
        QTest::keyClick(&List(), key, modifiers);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << key;
        const QRect row = List().visualItemRect(List().item(1));
        // The menu's top-left corner must fall inside row 1's rectangle on the screen.
        EXPECT_TRUE(QRect(List().viewport()->mapToGlobal(row.topLeft()), row.size()).contains(menu->pos()));
        // ShownMenu also closes the menu before the next key is tried.
        EXPECT_EQ(ShownMenu().first(), "Перейти на страницу");
        EXPECT_EQ(List().SelectedIndex(), 1);
    }

    // Tab reaches the add button and the settings button, whose menu Space opens.
    QStringList reached;
    // At most 12 Tabs, stopping once the settings button has focus; the names reached are kept for
    // the failure message.
    for (int i = 0; i < 12 && !reached.contains("btnMenu"); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    EXPECT_TRUE(reached.contains("btnAdd")) << reached.join(", ").toStdString();
    ASSERT_TRUE(reached.contains("btnMenu")) << reached.join(", ").toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    EXPECT_EQ(ShownMenu().first(), "Настройки...");
    EXPECT_TRUE(WaitUntil([] { return WaitForAllThreadsEnded(0); }));
}

// The window comes with the list focused and its row selected; the focused row is the one Delete
// removes, also after Tab brought the focus back.
TEST_F(ListCommandsTest, TheFocusedRowIsTheSelectedOne)
{
    Store(1);
    Store(2);
    Store(3);
    Start();
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    EXPECT_EQ(QApplication::focusWidget(), &List());
    EXPECT_EQ(List().SelectedIndex(), 0);
    QTest::keyClick(&List(), Qt::Key_Down);
    const qint64 focused = List().GetUser(1)->ProfileID();
    // This clears the selection, but the current row, the focus frame, stays on row 1. Coming back
    // with Tab must select that row again.
    List().SelectIndex(-1);
    // First Tab away from the list, then Tab on until focus comes back to it.
    for (int i = 0; i < 12 && QApplication::focusWidget() == &List(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int i = 0; i < 12 && QApplication::focusWidget() != &List(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &List());
    ASSERT_EQ(List().SelectedIndex(), 1); // the focus frame's row
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(List().count(), 2);
    EXPECT_EQ(List().IndexOfProfileID(focused), -1);
    // The frame moved to a neighbour, which is what Delete removes next.
    ASSERT_EQ(List().SelectedIndex(), List().currentRow());
    // The neighbour the frame moved to is read by profile id, because the rows shifted after the
    // removal.
    const qint64 next = List().GetUser(List().currentRow())->ProfileID();
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(List().count(), 1);
    EXPECT_EQ(List().IndexOfProfileID(next), -1);
}

TEST_F(ListCommandsTest, NoticeChoicesSilenceOnlyTheirPeopleAndStayInTheirFiles)
{
    for (int uid : {1, 2, 3})
        Store(uid);
    // Everybody starts offline, so the next refresh announces those who come online.
    FApi.SetPeople({Person(1, false), Person(2, false), Person(3, false)});
    Start("ShowOfflineNotifications=1\n");
    ASSERT_TRUE(WaitForRefresh());
    ChooseNotices(2, "Только о появлении в сети");
    ChooseNotices(3, "Не уведомлять");
    // The choice is written to the person's file straight away.
    EXPECT_TRUE(ReadFile(UserFile(3)).contains("Notify=none"));

    FApi.SetPeople({Person(1, true), Person(2, true), Person(3, true)});
    Refresh();
    // Person 3 is silenced, so the notice names only 1 and 2.
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Имя1 Фамилия и Имя2 Фамилия теперь онлайн");
    EXPECT_EQ(FForm->windowTitle(), "3 пользователя онлайн"); // counted all the same
    FApi.SetPeople({Person(1, false), Person(2, false), Person(3, false)});
    Refresh();
    // Person 2 is told of only when coming online, so only person 1 is named on going offline.
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Имя1 Фамилия больше не онлайн");

    // Nobody to announce: no balloon (and so no sound).
    FForm->TrayIcon().SetBalloonHint("");
    // Only person 3 changes, and person 3 is set to no notices.
    FApi.SetPeople({Person(1, false), Person(2, false), Person(3, true)});
    Refresh();
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "");

    Restart();
    // Looked up by profile id, since the restart may order the rows differently.
    const auto mode = [&](int uid) { return List().GetUser(List().IndexOfProfileID(uid))->NotifyMode(); };
    EXPECT_EQ(mode(1), TNotifyMode::All);
    EXPECT_EQ(mode(2), TNotifyMode::OnlyOnline);
    EXPECT_EQ(mode(3), TNotifyMode::None);
}

/*
 * Runs the main window through refreshes with a clock the test controls, and reads the online
 * sessions from the history database through a separate THistoryStore connection. FNow, moved by
 * At, is the time the program sees, so the start and end of each session can be checked as exact
 * offsets from Start0. History is written off the main thread, so checks poll through
 * WaitForSessions rather than read once. The tests cover where sessions end, durations in tray
 * notices, the history window and its CSV export, and deleting history.
 */
#include "MainFormFixture.h"
#include "TextFits.h"

#include "app/HistoryStore.h"
#include "base/Exception.h"
#include "support/Clock.h"
#include "ui/HistoryForm.h"

#include <QMenu>
#include <QMouseEvent>
#include <QThread>

namespace {
class HistoryWindowTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        // Set after the base SetUp and replaced with an empty function after the base TearDown, so
        // later tests do not see this fixture's time.
        SetNowProvider([this] { return FNow; });
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        SetNowProvider({});
    }
    QString HistoryFile() const { return FDir.path() + "/History.sqlite"; }
    // A second connection, opened while the program's history thread may be writing: SQLite
    // refuses it now and then ("database is locked"), and it is simply asked again.
    TOnlineSessions Sessions(int uid) const
    {
        // Gives up after 20 attempts: the last failure is rethrown after 19 pauses of 50 ms, about
        // a second in all.
        for (int attempt = 1;; ++attempt) {
            try {
                return THistoryStore(HistoryFile()).Sessions(uid, 0);
            } catch (const Exception&) {
                if (attempt == 20)
                    throw;
                QThread::msleep(50);
            }
        }
    }
    // The history is written off the main thread: wait until it holds what is expected.
    bool WaitForSessions(int uid, const std::function<bool(const TOnlineSessions&)>& done)
    {
        return WaitUntil([&] { return done(Sessions(uid)); }, 5000);
    }
    // Offsets are counted from Start0, not from the last call: At(600) then At(1200) means ten and
    // twenty minutes after the start.
    void At(int seconds) { FNow = Start0.addSecs(seconds); }
    TVKUserListBox& List() { return FForm->UserList(); }

    const QDateTime Start0 = QDateTime(QDate(2026, 12, 11), QTime(9, 0));
    // Starting at Start0 makes the first refresh happen at offset 0, so the first session starts
    // there.
    QDateTime FNow = Start0;
};
}

TEST_F(HistoryWindowTest, RefreshesMakeSessionsThatEndWhenThePersonWasLastSeen)
{
    Store(1);
    FApi.SetPeople({Person(1, true)});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    At(600);
    Refresh();
    TFakePerson gone = Person(1, false);
    // The person is online at 0 and 600 and offline at 1200, with a last-seen time of 900. The
    // session must end at 900, the last-seen time, not at 1200, when the refresh noticed it.
    gone.LastSeen = Start0.addSecs(900).toSecsSinceEpoch();
    FApi.SetPeople({gone});
    At(1200);
    Refresh();
    const qint64 start = Start0.toSecsSinceEpoch();
    EXPECT_TRUE(WaitForSessions(1, [&](const TOnlineSessions& s) {
        return s.size() == 1 && s[0].Start == start && s[0].End == start + 900;
    }));
}

TEST_F(HistoryWindowTest, NoticesTellHowLongWhenAskedTo)
{
    Store(1);
    Store(2);
    TFakePerson away = Person(1, false);
    // Last seen 3 h 12 min before the start. When the person reappears at 60 s, that is 3 h 13 min
    // of absence, which is what the notice must say.
    away.LastSeen = Start0.addSecs(-(3 * 3600 + 12 * 60)).toSecsSinceEpoch();
    FApi.SetPeople({away, Person(2, true)});
    Start("ShowOfflineNotifications=1\nShowDurations=1\n");
    ASSERT_TRUE(WaitForRefresh());
    At(60);
    FApi.SetPeople({Person(1, true), Person(2, true)});
    Refresh();
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Имя1 Фамилия (не было 3 ч 13 мин) теперь онлайн");
    // Person 1 has been online since 60 s, so at 60 + 1500 the notice reports 25 minutes.
    At(60 + 25 * 60);
    FApi.SetPeople({Person(1, false), Person(2, false)});
    Refresh();
    // Person 2 was online before the program looked: since when is not known.
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Имя1 Фамилия (в сети 25 мин) и Имя2 Фамилия больше не онлайн");

    bool shown = false;
    for (QAction* action : FForm->findChildren<QAction*>())
        if (action->text() == "Показывать длительность" && action->isCheckable()) {
            // Checking it first puts it in the state the setting gives; only the change to
            // unchecked turns durations off.
            action->setChecked(true); // as the menu shows it
            action->setChecked(false);
            shown = true;
        }
    ASSERT_TRUE(shown);
    EXPECT_FALSE(Settings->ShowDurations());
    At(4000);
    FApi.SetPeople({Person(1, true), Person(2, false)});
    Refresh();
    // Durations are now off, so the notice has no bracketed time.
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Имя1 Фамилия теперь онлайн");
}

TEST_F(HistoryWindowTest, WindowShowsTheWeekAndExportsItsSessions)
{
    Store(1);
    FApi.SetPeople({Person(1, true)});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    At(3600);
    Refresh();
    // Waits until the session from 0 to 3600 is stored before opening the window, so the export
    // has its row.
    ASSERT_TRUE(WaitForSessions(1, [](const TOnlineSessions& s) { return s.size() == 1 && s[0].End > s[0].Start; }));
    List().SelectIndex(0);
    QString exported;
    // Registered before the double click, because the dialog runs its own loop inside sendEvent
    // and this step runs from within it.
    OnNextModal([&](QWidget& window) {
        auto* dialog = qobject_cast<THistoryForm*>(&window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "История: Имя1 Фамилия");
        ASSERT_TRUE(WaitUntil([&] { return dialog->Loaded(); }));
        EXPECT_EQ(TTextFits::Problems(dialog), "");
        dialog->ExportCsv(FDir.path() + "/export.csv");
        exported = ReadFile(FDir.path() + "/export.csv");
        dialog->reject();
    });
    // Ctrl and a double click open it, as the row menu's "История..." does.
    const QPoint row = List().visualItemRect(List().item(0)).center();
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, row, List().viewport()->mapToGlobal(row), Qt::LeftButton,
                            Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(List().viewport(), &doubleClick);
    // CSV rows end with CRLF; the one session lasts 3600 seconds, with mobile and platform both 0.
    EXPECT_EQ(exported, "start,end,seconds,mobile,platform\r\n2026-12-11 09:00:00,2026-12-11 10:00:00,3600,0,0\r\n");
}

TEST_F(HistoryWindowTest, DeletedPersonKeepsNoHistoryAndHistoryOffDeletesIt)
{
    Store(1);
    Store(2);
    FApi.SetPeople({Person(1, true), Person(2, true)});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    // Waits for person 2 to have a stored session, so the deletion has something to remove.
    ASSERT_TRUE(WaitForSessions(2, [](const TOnlineSessions& s) { return s.size() == 1; }));
    List().SelectIndex(List().IndexOfProfileID(2));
    Action("Удалить")->trigger();
    EXPECT_TRUE(WaitForSessions(2, [](const TOnlineSessions& s) { return s.empty(); }));
    // Deleting person 2 leaves person 1's history as it was.
    EXPECT_EQ(Sessions(1).size(), 1u);

    // Zero days of history turns history off, and after the restart the database file must be
    // gone.
    Settings->SetHistoryDays(0);
    Settings->Save();
    Restart();
    EXPECT_FALSE(QFile::exists(HistoryFile()));
}

/*
 * Covers the main window's life cycle. The caption waits for the first refresh, then counts, and
 * refreshes feed the tray balloon and hint. Closing hides to the tray, while leaving for good
 * saves the settings. Dragging the width switches between the normal and the narrow layout, and
 * exit on a full disk leaves files untouched. Each test builds the window with Start and ends it
 * through the fixture, which waits for workers.
 */
#include "MainFormFixture.h"

#include "fakes/DiskFull.h"

#include <QTest>

using MainFormTest = MainFormFixture;

TEST_F(MainFormTest, CaptionWaitsForTheFirstRefreshThenCounts)
{
    Store(1);
    Store(2);
    FApi.SetPeople({Person(1, true), Person(2, true)});
    // A 300 ms delay keeps the first refresh running, so the caption can be read before it ends.
    FApi.SetDelay(300);
    Start();
    EXPECT_EQ(FForm->windowTitle(), "Подключение...");
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_EQ(FForm->windowTitle(), "2 пользователя онлайн");
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), ""); // loaded people are not announced
    // The hint is the count, a blank line, then one name per line, all separated by CRLF.
    EXPECT_EQ(FForm->TrayIcon().Hint(), QString("2 пользователя онлайн:\r\n\r\nИмя1 Фамилия\r\nИмя2 Фамилия"));

    FApi.SetDelay(0);
    FApi.SetPeople({Person(1, false), Person(2, true)});
    Refresh();
    EXPECT_EQ(FForm->windowTitle(), "1 пользователь онлайн");
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), ""); // offline notices are off by default

    FApi.SetPeople({Person(1, true), Person(2, true)});
    Refresh();
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Имя1 Фамилия теперь онлайн");
}

TEST_F(MainFormTest, EmptyListSaysSoAtOnce)
{
    Start();
    EXPECT_EQ(FForm->windowTitle(), "В списке нет пользователей");
}

TEST_F(MainFormTest, CloseHidesToTheTrayWhileExitAndTheSessionsEndLeave)
{
    // Settings.ini holds FormHeight= only once the window has saved its settings.
    const auto saved = [this] {
        QFile file(FDir.path() + "/Settings.ini");
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("FormHeight=");
    };
    const std::function<void(TMainForm&)> leave[] = {
        // The tray menu's exit, the exit message and the session's end, with the window hidden.
        [](TMainForm& form) { form.CloseForGood(); },
        [](TMainForm& form) {
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
        },
    };
    // Each way of leaving is tried on a window of its own, ended at the end of the pass.
    for (const auto& how : leave) {
        Start();
        ASSERT_TRUE(WaitForRefresh()); // the exit sequence abandons a refresh still running
        FForm->show();
        // Closing hides the window and keeps the tray icon, and saves nothing yet.
        FForm->close();
        EXPECT_FALSE(FForm->isVisible());
        EXPECT_TRUE(FForm->TrayIcon().Visible());
        EXPECT_FALSE(saved());
        how(*FForm);
        EXPECT_FALSE(FForm->TrayIcon().Visible());
        EXPECT_TRUE(saved());
        EndWindow();
    }
}

TEST_F(MainFormTest, DraggingTheWidthSwitchesModes)
{
    // Each row holds the width dragged to and what must follow: the width the window settles on,
    // its window type, minimum height, toolbar height and row height.
    const struct {
        int Dragged;
        int Width;
        Qt::WindowType Border;
        int MinimumHeight;
        int ToolbarHeight;
        int RowHeight;
    } drags[] = {
        {265, 280, Qt::Window, 225, 44, 66}, // not yet narrow enough: back to normal
        {250, 250, Qt::Tool, 194, 35, 44},
        {251, 280, Qt::Window, 225, 44, 66},
    };
    Start();
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    const QPoint position = FForm->pos();
    // Each drag starts from where the previous one left the window, so the order matters: the
    // third row begins in narrow mode, and 251 takes it back to 280.
    for (const auto& drag : drags) {
        FForm->resize(drag.Dragged, FForm->height());
        // Waits for both the window type and visibility before reading sizes.
        ASSERT_TRUE(WaitUntil([&] { return FForm->windowType() == drag.Border && FForm->isVisible(); }))
            << drag.Dragged;
        EXPECT_EQ(FForm->width(), drag.Width) << drag.Dragged;
        EXPECT_EQ(FForm->minimumHeight(), drag.MinimumHeight) << drag.Dragged;
        EXPECT_EQ(FForm->findChild<QWidget*>("pnlToolbar")->height(), drag.ToolbarHeight) << drag.Dragged;
        EXPECT_EQ(FForm->UserList().RowHeight(), drag.RowHeight) << drag.Dragged;
        // No mode switch may move the window.
        EXPECT_EQ(FForm->pos(), position) << drag.Dragged;
    }
    // After the last drag the window is back in normal mode, so the stored setting is off.
    EXPECT_FALSE(Settings->SmallUI());
}

// A full disk at exit: the settings and the people's files stay as they were, and the program
// still ends as it should.
TEST_F(MainFormTest, ExitOnAFullDiskKeepsEveryFile)
{
    Store(1);
    FApi.SetPeople({Person(1, true)});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    // The files are read before exit, so they can be compared byte for byte afterwards.
    const QByteArray settings = [this] {
        QFile file(FDir.path() + "/Settings.ini");
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    const QByteArray person = [this] {
        QFile file(UserFile(1));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    {
        // The full disk lasts only while the window exits for good.
        TDiskFull full;
        FForm->CloseForGood();
    }
    // Even with writes failing, the exit must still remove the tray icon.
    EXPECT_FALSE(FForm->TrayIcon().Visible());
    QFile settingsFile(FDir.path() + "/Settings.ini");
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(settingsFile.readAll(), settings);
    QFile personFile(UserFile(1));
    ASSERT_TRUE(personFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(personFile.readAll(), person);
    EndWindow();
}

/*
 * Tests TVKTrayIcon against a recording platform that it owns: texts are cut to fixed lengths,
 * repeated writes send nothing, the platform's activations reach the icon's events, and a deleted
 * menu is forgotten. The fixture keeps a raw pointer to the platform before handing over
 * ownership, so tests can read the recorded Updates and Messages and fire the platform's callbacks
 * as if the system had.
 */
#include "fakes/RecordingTrayPlatform.h"

#include "desktop/VKTrayIcon.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {
struct TrayIconTest : ::testing::Test {
    TrayIconTest()
    {
        auto platform = std::make_unique<TRecordingPlatform>();
        // Taken before the move, as ownership passes to the icon; it stays valid as long as FTray
        // lives.
        FPlatform = platform.get();
        FTray = std::make_unique<TVKTrayIcon>(std::move(platform));
    }
    TRecordingPlatform* FPlatform;
    std::unique_ptr<TVKTrayIcon> FTray;
};
}

TEST_F(TrayIconTest, TextsAreCutToWhatTheSystemHolds)
{
    FTray->SetHint(QString(200, 'h'));
    FTray->SetBalloonHint(QString(300, 'b'));
    FTray->SetBalloonTitle(QString(100, 't'));
    // Worked lengths: a 200-character hint keeps 127, a 300-character balloon text 255 and a
    // 100-character title 63.
    EXPECT_EQ(FTray->Hint().size(), 127);
    EXPECT_EQ(FPlatform->Updates.back().ToolTip, QString(127, 'h'));
    FTray->SetBalloonFlags(bfError);
    FTray->SetBalloonTimeout(8000);
    FTray->ShowBalloonHint();
    ASSERT_EQ(FPlatform->Messages.size(), 1u);
    EXPECT_EQ(FPlatform->Messages[0].Text, QString(255, 'b'));
    EXPECT_EQ(FPlatform->Messages[0].Title, QString(63, 't'));
    EXPECT_EQ(FPlatform->Messages[0].Flags, int(bfError));
    EXPECT_EQ(FPlatform->Messages[0].Timeout, 8000);
    FTray->SetHint("");
    // Setting an empty hint is still sent, clearing the tooltip.
    EXPECT_EQ(FPlatform->Updates.back().ToolTip, "");
}

TEST_F(TrayIconTest, WritingTheSameTextAgainSendsNothing)
{
    FTray->SetBalloonHint("Анна теперь онлайн");
    FTray->SetBalloonHint("Анна теперь онлайн");
    FTray->SetHint("1 пользователь онлайн");
    FTray->SetHint("1 пользователь онлайн");
    // Each text's first write sends one update and its repeat none, two in all; the first
    // SetVisible adds a third and its repeat nothing.
    EXPECT_EQ(FPlatform->Updates.size(), 2u);
    FTray->SetVisible(true);
    FTray->SetVisible(true);
    EXPECT_EQ(FPlatform->Updates.size(), 3u);
    EXPECT_TRUE(FPlatform->Updates.back().Visible);
}

TEST_F(TrayIconTest, ClicksReachTheirEvents)
{
    std::vector<std::string> events;
    FTray->OnClick = [&] { events.push_back("click"); };
    FTray->OnDblClick = [&] { events.push_back("double"); };
    FTray->OnBalloonClick = [&] { events.push_back("balloon"); };
    FPlatform->OnActivated(TTrayPlatform::TActivation::Click);
    FPlatform->OnActivated(TTrayPlatform::TActivation::DoubleClick);
    FPlatform->OnMessageClicked();
    EXPECT_EQ(events, std::vector<std::string>({"click", "double", "balloon"}));
    FTray->OnClick = nullptr;
    // With the handler cleared, an activation must call nothing.
    FPlatform->OnActivated(TTrayPlatform::TActivation::Click); // unassigned: nothing
}

TEST_F(TrayIconTest, DestroyedMenuIsForgotten)
{
    auto* menu = new QMenu;
    FTray->SetPopupMenu(menu);
    EXPECT_EQ(FPlatform->Menu, menu);
    delete menu;
    // The icon drops a menu that is deleted outside it, so no dangling pointer is left.
    EXPECT_EQ(FTray->PopupMenu(), nullptr);
}

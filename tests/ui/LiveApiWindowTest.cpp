/*
 * With an API version and a service key in the settings, one request loads the people, and each
 * row's state text and tooltip follow the answer. A hidden last-seen status gets its own text. A
 * known last-seen time is stored and formatted by FormatLastSeen. Only the row whose answer names
 * a platform gets a tooltip.
 */
#include "MainFormFixture.h"

#include "support/LastSeen.h"
#include "ui/UserRowPainter.h"

#include <QHelpEvent>
#include <QToolTip>

using LiveApiWindowTest = MainFormFixture;

TEST_F(LiveApiWindowTest, RowsTellHowLongAgoAndWhereFrom)
{
    Store(1);
    Store(2);
    TFakePerson hiding = Person(1, false);
    hiding.SeenStatus = "recently";
    TFakePerson seen = Person(2, false);
    seen.LastSeen = QDateTime::currentSecsSinceEpoch() - 3600;
    seen.Platform = 2;
    FApi.SetPeople({hiding, seen});
    FApi.SetLiveToken("key");
    Start("", "ApiVersion=5.199\nServiceKey=key\n");
    // Exactly one request must have gone out before the refresh is awaited.
    ASSERT_TRUE(WaitUntil([this] { return FApi.Requests().size() == 1; }));
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_EQ(FForm->windowTitle(), "Онлайн никого нет");
    TVKUserListBox& list = FForm->UserList();
    EXPECT_EQ(UserStateText(*list.GetUser(0)), "был(а) недавно");
    const QDateTime lastSeen = QDateTime::fromSecsSinceEpoch(seen.LastSeen);
    EXPECT_EQ(list.GetUser(1)->LastOnline(), lastSeen);
    EXPECT_EQ(UserStateText(*list.GetUser(1)), FormatLastSeen(lastSeen));

    // Sized and laid out without being shown, so that the rows have rectangles the tooltip events
    // can target.
    list.resize(280, 300);
    list.doItemsLayout();
    for (int row = 0; row < 2; ++row) {
        const QPoint at = list.visualItemRect(list.item(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list.viewport(), &help);
        EXPECT_EQ(QToolTip::text(), row == 0 ? "" : "Заходил(а) с iPhone") << row;
    }
}


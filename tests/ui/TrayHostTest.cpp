#include "MainFormFixture.h"

#include <QTest>

// Hidden, a window is reached again through its icon; without a place for the icon it stays
// minimized instead, both at a hidden start and when its close box is pressed, and Escape leaves
// it where it is.
using TrayHostTest = MainFormFixture;

TEST_F(TrayHostTest, AHiddenStartTheCloseBoxAndEscapeHideOnlyWhereTheIconCanBeSeen)
{
    for (const bool area : {true, false}) {
        SCOPED_TRACE(area ? "notification area" : "none");
        SetTrayPlatformMaker(RecordingTrayMaker(area));
        Start(); // as "-hidden" starts it
        EXPECT_EQ(FForm->isVisible(), !area);
        EXPECT_EQ(FForm->isMinimized(), !area);
        FForm->showNormal();
        EXPECT_FALSE(FForm->close()); // minimize-on-close keeps the program running
        EXPECT_EQ(FForm->isVisible(), !area);
        EXPECT_EQ(FForm->isMinimized(), !area);
        FForm->showNormal();
        QTest::keyClick(FForm.get(), Qt::Key_Escape);
        EXPECT_EQ(FForm->isVisible(), !area);
        EXPECT_FALSE(FForm->isMinimized());
        EndWindow();
    }
}

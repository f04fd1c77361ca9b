/*
 * Checks that online notices go to a desktop notification server when one answers on the fixture's
 * private session bus, and fall back to the tray balloon when none does. A test starts a fake
 * server on FBus's address, and a fake browser records the page that the notice's default action
 * opens.
 */
#include "MainFormFixture.h"

#include "fakes/FakeBrowser.h"
#include "fakes/FakeNotificationServer.h"
#include "desktop/DesktopNotices.h"

#include <QDBusArgument>

namespace {
class DesktopNoticesTest : public MainFormFixture {
protected:
    using TNotice = TFakeNotificationServer::TNotice;
    static QSize ImageSize(const TNotice& notice)
    {
        TNoticeImage image;
        // Reads the image-data hint's D-Bus structure into a TNoticeImage. The size is what tells
        // the person's picture apart from the program's.
        notice.Hints.value("image-data").value<QDBusArgument>() >> image;
        return {image.Width, image.Height};
    }

    TPrivateSessionBus FBus;
};
}

TEST_F(DesktopNoticesTest, NoticesGoToTheDesktopWithTheFaceAndOpenThePage)
{
    TFakeNotificationServer server(FBus.Address());
    TFakeBrowser browser(FDir.path());
    for (int uid : {1, 2, 3})
        Store(uid);
    FApi.SetPeople({Person(1, false), Person(2, false), Person(3, false)});
    Start();
    ASSERT_TRUE(WaitForRefresh());

    FApi.SetPeople({Person(1, true), Person(2, false), Person(3, false)});
    Refresh();
    // Person 1 going online yields exactly one notice.
    ASSERT_TRUE(WaitUntil([&] { return server.Notices().size() == 1; }));
    const TNotice first = server.Notices()[0];
    EXPECT_EQ(first.Summary, "Peerglow");
    EXPECT_EQ(first.Body, "Имя1 Фамилия теперь онлайн");
    EXPECT_EQ(first.Hints.value("desktop-entry").toString(), "org.peerglow.Peerglow");
    EXPECT_EQ(ImageSize(first), QSize(50, 50)); // the person's picture
    EXPECT_TRUE(first.Actions.contains("default"));
    // An id of zero means the first notice replaces nothing.
    EXPECT_EQ(first.ReplacesId, 0u);
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), ""); // not a balloon as well

    // Invoking the "default" action opens the person's page in the browser.
    server.Invoke(first.Id, "default");
    EXPECT_TRUE(WaitUntil([&] { return browser.Opened().size() == 1; }));
    EXPECT_EQ(browser.Opened(), QStringList({"http://vk.com/id1"}));
    EXPECT_TRUE(WaitUntil([] { return WaitForAllThreadsEnded(0); }));

    FApi.SetPeople({Person(1, true), Person(2, true), Person(3, true)});
    Refresh();
    ASSERT_TRUE(WaitUntil([&] { return server.Notices().size() == 2; }));
    const TNotice second = server.Notices()[1];
    EXPECT_EQ(second.Body, "Имя2 Фамилия и Имя3 Фамилия теперь онлайн");
    EXPECT_EQ(second.ReplacesId, first.Id); // a burst replaces, never stacks
    EXPECT_EQ(ImageSize(second), QSize(128, 128)); // the program's picture for several
}

TEST_F(DesktopNoticesTest, WithoutTheServiceTheBalloonIsShown)
{
    Store(1);
    FApi.SetPeople({Person(1, false)});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    FApi.SetPeople({Person(1, true)});
    Refresh();
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Имя1 Фамилия теперь онлайн");
}

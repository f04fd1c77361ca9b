#include "ProgramProcess.h"

#include "app/Notices.h"
#include "fakes/FakeBrowser.h"
#include "fakes/FakeDock.h"
#include "fakes/FakeNotificationServer.h"
#include "fakes/FakeStatusNotifierWatcher.h"
#include "fakes/FakeVkApi.h"
#include "fakes/TestCertificates.h"
#include "fakes/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QUrlQuery>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
// One picture of a StatusNotifierItem's IconPixmap: ARGB32 in network byte order.
struct TItemPixmap {
    int Width = 0;
    int Height = 0;
    QByteArray Data;
};

const QDBusArgument& operator>>(const QDBusArgument& argument, TItemPixmap& pixmap)
{
    argument.beginStructure();
    argument >> pixmap.Width >> pixmap.Height >> pixmap.Data;
    argument.endStructure();
    return argument;
}

QImage ToImage(const TItemPixmap& pixmap)
{
    QImage image(pixmap.Width, pixmap.Height, QImage::Format_ARGB32);
    const auto* pixels = reinterpret_cast<const quint32*>(pixmap.Data.constData());
    for (int y = 0; y < pixmap.Height; ++y)
        for (int x = 0; x < pixmap.Width; ++x)
            image.setPixel(x, y, qFromBigEndian(pixels[y * pixmap.Width + x]));
    return image;
}

bool Spin(const std::function<bool()>& done, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A call whose answer is awaited with the events running: the program may call the watcher,
// which lives on this thread, before it answers.
QDBusMessage Call(const QDBusConnection& connection, const QDBusMessage& call)
{
    QDBusPendingCall pending = connection.asyncCall(call);
    Spin([&] { return pending.isFinished(); });
    return pending.reply();
}

// What a StatusNotifierItem shows, asked of it over the bus.
class TItem {
public:
    TItem(const QDBusConnection& connection, const QString& service) : FConnection(connection), FService(service) {}

    QVariant Property(const QString& name) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(FService, Path, "org.freedesktop.DBus.Properties", "Get");
        get << Interface << name;
        const QDBusMessage answer = Call(FConnection, get);
        return answer.arguments().isEmpty() ? QVariant() : answer.arguments().at(0).value<QDBusVariant>().variant();
    }
    // The item's pictures.
    std::vector<TItemPixmap> IconPixmaps() const
    {
        std::vector<TItemPixmap> pixmaps;
        const QDBusArgument argument = Property("IconPixmap").value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            TItemPixmap pixmap;
            argument >> pixmap;
            pixmaps.push_back(pixmap);
        }
        argument.endArray();
        return pixmaps;
    }
    void Activate() const
    {
        QDBusMessage activate = QDBusMessage::createMethodCall(FService, Path, Interface, "Activate");
        activate << 10 << 10;
        Call(FConnection, activate);
    }

private:
    static constexpr const char* Path = "/StatusNotifierItem";
    static constexpr const char* Interface = "org.kde.StatusNotifierItem";
    QDBusConnection FConnection;
    QString FService;
};

// The program on a desktop's own session bus, one person on its list, online.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FApi.SetPeople({TFakePerson::Named(1, true)});
        ASSERT_TRUE(FInstall.StorePerson(1));
        WriteSettings();
    }
    void WriteSettings(const QString& deployment = "")
    {
        FInstall.WriteSettings(("[General]\nAutoLoad=0\nUpdateInterval=3600\nDisableUpdates=1\n[Deployment]\nApiHost="
                                + FApi.HostPort() + "\nCAFile=" + TTestCertificates::Shared().CAFile() + "\n" + deployment)
                                   .toUtf8());
    }
    TPrivateSessionBus FBus;
    TFakeVkApi FApi;
    TProgramInstall FInstall;
};
}

TEST_F(DesktopTest, AStatusNotifierHostShowsTheCountAndActivatingTheItemShowsTheWindow)
{
    TVirtualDisplay display;
    if (!display.Running())
        GTEST_SKIP() << "no Xvfb here";
    TFakeStatusNotifierWatcher watcher(FBus.Address());
    FInstall.UseDisplay(display.Name());
    FInstall.Start({"-hidden"});
    ASSERT_TRUE(Spin([&] { return !watcher.RegisteredStatusNotifierItems().isEmpty(); }));
    const TItem item(watcher.Connection(), watcher.RegisteredStatusNotifierItems().first());
    EXPECT_EQ(item.Property("Title").toString(), "Peerglow");

    // The count of the first refresh drawn in the icon, as the program draws it, at both sizes.
    for (int scale : {1, 2}) {
        const QImage expected = TrayIconWithCount(QImage(":/icons/tray.png"), 1, scale).convertToFormat(QImage::Format_ARGB32);
        const auto drawn = [&] {
            for (const TItemPixmap& pixmap : item.IconPixmaps())
                if (QSize(pixmap.Width, pixmap.Height) == expected.size())
                    return ToImage(pixmap) == expected;
            return false;
        };
        EXPECT_TRUE(Spin(drawn)) << "no picture of " << expected.width() << " pixels with the count";
    }

    // With a notification area the hidden start stays hidden, until the item is clicked.
    const QString title = "1 пользователь онлайн";
    EXPECT_EQ(display.FindShownWindow(title), 0u);
    item.Activate();
    EXPECT_TRUE(Spin([&] { return display.FindShownWindow(title) != 0; }));
}

TEST_F(DesktopTest, WithoutANotificationAreaAHiddenStartStillShowsTheWindow)
{
    TVirtualDisplay display;
    if (!display.Running())
        GTEST_SKIP() << "no Xvfb here";
    FInstall.UseDisplay(display.Name());
    FInstall.Start({"-hidden"});
    EXPECT_TRUE(Spin([&] { return display.FindShownWindow("1 пользователь онлайн") != 0; }));
}

TEST_F(DesktopTest, TheLauncherShowsTheCountAfterARefresh)
{
    TFakeDock dock(FBus.Address());
    FInstall.Start({"-hidden"});
    const auto counted = [&](qint64 count, bool visible) {
        for (const TFakeDock::TUpdate& update : dock.Updates())
            if (update.App == "application://org.peerglow.Peerglow.desktop"
                && update.Properties.value("count").toLongLong() == count
                && update.Properties.value("count-visible").toBool() == visible)
                return true;
        return false;
    };
    EXPECT_TRUE(Spin([&] { return counted(1, true); }));
    EXPECT_TRUE(counted(0, false)); // before the first refresh: nobody online yet, no badge
}

// Under a window manager the keyboard acts on the row its frame is on: the shown window has the
// list focused with a row chosen, Return opens that person's page, Tab brings the focus back to
// the row it left, Delete removes the focused person, and the window shown again from the
// notification area comes with the list focused.
TEST_F(DesktopTest, UnderAWindowManagerTheKeyboardActsOnTheFocusedRow)
{
    TVirtualDisplay display;
    ASSERT_TRUE(display.Running());
    ASSERT_TRUE(display.StartWindowManager(FInstall.Root()));
    FApi.SetPeople({TFakePerson::Named(1, true), TFakePerson::Named(2, true), TFakePerson::Named(3, true)});
    for (int uid : {2, 3})
        ASSERT_TRUE(FInstall.StorePerson(uid));
    WriteSettings("SiteHost=site.test\n");
    TFakeStatusNotifierWatcher watcher(FBus.Address());
    TFakeBrowser browser(FInstall.Root());
    FInstall.UseDisplay(display.Name());
    QProcess& program = FInstall.Start();
    qulonglong window = 0;
    ASSERT_TRUE(Spin([&] { return (window = display.FindShownWindow("3 пользователя онлайн")) != 0; }));
    const auto opened = [&](int count) {
        return Spin([&] { return browser.Opened().size() >= count; }, 10000) && browser.Opened().size() == count;
    };
    display.Activate(window);
    display.Press("Return");
    ASSERT_TRUE(opened(1));
    display.Press("Down shift+Tab Tab Return");
    ASSERT_TRUE(opened(2));
    const QString second = browser.Opened()[1];
    EXPECT_NE(second, browser.Opened()[0]);

    display.Press("Delete");
    ASSERT_TRUE(Spin([&] { return display.FindShownWindow("2 пользователя онлайн") != 0; }));
    const QString removed = second.section("/id", 1);
    EXPECT_TRUE(Spin([&] { return !QFile::exists(FInstall.Root() + "/UserData/Users/" + removed + ".ini"); }))
        << removed.toStdString();

    // The focus leaves the list, the window goes to the notification area and comes back.
    display.Press("shift+Tab alt+F4");
    ASSERT_TRUE(Spin([&] { return display.FindShownWindow("2 пользователя онлайн") == 0; }));
    ASSERT_TRUE(Spin([&] { return !watcher.RegisteredStatusNotifierItems().isEmpty(); }));
    TItem(watcher.Connection(), watcher.RegisteredStatusNotifierItems().first()).Activate();
    ASSERT_TRUE(Spin([&] { return (window = display.FindShownWindow("2 пользователя онлайн")) != 0; }));
    display.Activate(window);
    display.Press("Return");
    ASSERT_TRUE(opened(3));
    EXPECT_NE(browser.Opened()[2], second);
    ASSERT_TRUE(FInstall.SendMessage("exit"));
    EXPECT_TRUE(program.waitForFinished(10000));
}

// At a scale of two today's API is asked for the pictures at 100 pixels.
TEST_F(DesktopTest, AtAScaleOfTwoThePicturesAreAskedAtTwiceTheSize)
{
    FApi.SetLiveToken("service-key");
    WriteSettings("ApiVersion=5.199\nServiceKey=service-key\n");
    FInstall.SetVariable("QT_SCALE_FACTOR", "2");
    FInstall.Start({"-hidden"});
    QString fields;
    ASSERT_TRUE(Spin([&] {
        for (const TFakeRequest& request : FApi.Requests())
            if (request.Path == "/method/users.get")
                fields = QUrlQuery(QString::fromStdString(request.Body)).queryItemValue("fields");
        return !fields.isEmpty();
    }));
    EXPECT_TRUE(fields.split(',').contains("photo_100")) << fields.toStdString();
}

#include "ProgramProcess.h"

#include "fakes/FakeNotificationServer.h"
#include "fakes/FakeVkApi.h"
#include "fakes/TestCertificates.h"
#include "fakes/VirtualDisplay.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// The desktop's accessibility bus: at-spi2-core's launcher on the test's session bus, which starts
// the bus of its own and the registry there, its home and runtime folders inside the test's.
class TAccessibilityBus {
public:
    explicit TAccessibilityBus(const QString& sessionBus)
        : FSession(QDBusConnection::connectToBus(sessionBus, QStringLiteral("accessibility-test")))
    {
        QDir().mkpath(FDir.path() + "/home");
        QDir().mkpath(FDir.path() + "/run");
        QFile::setPermissions(FDir.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FLauncher.setProcessEnvironment(Environment());
        FLauncher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FLauncher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        const QDeadlineTimer deadline(20000);
        while (Address().isEmpty() && !deadline.hasExpired())
            QThread::msleep(50);
    }
    ~TAccessibilityBus()
    {
        FLauncher.terminate();
        if (!FLauncher.waitForFinished(5000))
            FLauncher.kill();
        QDBusConnection::disconnectFromBus(QStringLiteral("accessibility-test"));
    }
    TAccessibilityBus(const TAccessibilityBus&) = delete;
    TAccessibilityBus& operator=(const TAccessibilityBus&) = delete;

    // The bus's own address, as its launcher tells it; empty until it runs.
    QString Address() const
    {
        // Never started by the session bus itself: that launcher would have the real home.
        QDBusMessage call = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
        call.setAutoStartService(false);
        const QDBusMessage reply = FSession.call(call, QDBus::Block, 1000);
        return reply.arguments().isEmpty() ? QString() : reply.arguments().first().toString();
    }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", FDir.path() + "/home");
        environment.insert("XDG_RUNTIME_DIR", FDir.path() + "/run");
        environment.insert("GSETTINGS_BACKEND", "memory");
        environment.remove("DISPLAY"); // the bus is found through the session bus alone
        return environment;
    }
    // A reading client like a screen reader's, started on this bus: see atspi_reader.py.
    void StartReader(QProcess& reader, const QStringList& arguments) const
    {
        reader.setProcessEnvironment(Environment());
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(QStringLiteral("/usr/bin/python3"), QStringList {PEERGLOW_TESTS_DIR "/app/atspi_reader.py"} + arguments);
        reader.waitForStarted();
    }

private:
    QTemporaryDir FDir;
    QDBusConnection FSession;
    QProcess FLauncher;
};

// Three people on the list, two of them online (one from a phone), for the program on the display
// with its accessibility on.
bool PrepareThreePeople(TFakeVkApi& api, TProgramInstall& install, const TVirtualDisplay& display, int updateSeconds)
{
    TFakePerson mobile = TFakePerson::Named(2, true);
    mobile.OnlineMobile = true;
    TFakePerson offline = TFakePerson::Named(3);
    offline.LastSeen = 1700000000;
    api.SetPeople({TFakePerson::Named(1, true), mobile, offline});
    for (int uid : {1, 2, 3})
        if (!install.StorePerson(uid))
            return false;
    install.WriteSettings(QString("[General]\nAutoLoad=0\nUpdateInterval=%1\nDisableUpdates=1\n[Deployment]\nApiHost=%2\nCAFile=%3\n")
                              .arg(updateSeconds)
                              .arg(api.HostPort(), TTestCertificates::Shared().CAFile())
                              .toUtf8());
    install.UseDisplay(display.Name());
    install.SetVariable("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return true;
}

struct TNode {
    int Depth = 0;
    QString Role;
    QString Name;
    QString Description;
    bool Showing = false;
};

// Three people on the list, two of them online (one from a phone), the window shown on a display,
// with the accessibility bus a screen reader would use.
class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!FDisplay.Running())
            GTEST_SKIP() << "no Xvfb here";
        ASSERT_FALSE(FAccessibility.Address().isEmpty()) << "at-spi2-core's bus did not start";
        ASSERT_TRUE(PrepareThreePeople(FApi, FInstall, FDisplay, 3));
        FInstall.Start();
    }
    // Everything of the program the bus shows; empty while the program is not on it yet.
    std::vector<TNode> Tree()
    {
        QProcess reader;
        FAccessibility.StartReader(reader, {"tree", "peerglow"});
        if (!reader.waitForFinished(20000) || reader.exitCode() != 0)
            return {};
        std::vector<TNode> nodes;
        for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split('\t');
            if (fields.size() == 5)
                nodes.push_back({fields[0].toInt(), fields[1], fields[2], fields[3], fields[4] == "showing"});
        }
        return nodes;
    }
    // The rows as a reader says them: "name: description".
    QStringList Rows(const std::vector<TNode>& nodes)
    {
        QStringList rows;
        for (const TNode& node : nodes)
            if (node.Role == "list item")
                rows << node.Name + ": " + node.Description;
        return rows;
    }
    QStringList WaitForRows(const std::function<bool(const QStringList&)>& done)
    {
        QStringList rows;
        const QDeadlineTimer deadline(60000);
        while (!done(rows = Rows(Tree())) && !deadline.hasExpired())
            QThread::msleep(300);
        return rows;
    }

    TPrivateSessionBus FBus;
    TVirtualDisplay FDisplay;
    TAccessibilityBus FAccessibility {FBus.Address()};
    TFakeVkApi FApi;
    TProgramInstall FInstall;
};

const QStringList ShownAtFirst = {"Имя1 Фамилия: Онлайн", "Имя2 Фамилия: Онлайн, с телефона"};
}

TEST_F(AccessibilityTest, EveryRowReadsAsThePersonAndTheirState)
{
    const QStringList rows = WaitForRows([](const QStringList& rows) { return rows.mid(0, 2) == ShownAtFirst; });
    ASSERT_EQ(rows.size(), 3) << rows.join(" | ").toStdString();
    EXPECT_EQ(rows.mid(0, 2), ShownAtFirst);
    EXPECT_TRUE(rows[2].startsWith("Имя3 Фамилия: ")) << rows[2].toStdString();
    EXPECT_NE(rows[2], "Имя3 Фамилия: ") << "no last-seen text";
    EXPECT_NE(rows[2], "Имя3 Фамилия: Обновление...");
}

// A reader speaks for the window it takes as active: the panels inside the window, around the
// list above all, are panels, never frames, the role of a window of its own.
TEST_F(AccessibilityTest, NothingInsideTheWindowPassesForAWindow)
{
    WaitForRows([](const QStringList& rows) { return rows.size() == 3; });
    int panels = 0;
    for (const TNode& node : Tree()) {
        if (node.Depth >= 2) {
            EXPECT_NE(node.Role, "frame") << "a frame inside the window, named \"" << node.Name.toStdString() << '"';
        }
        panels += node.Role == "panel" && node.Showing;
    }
    EXPECT_GE(panels, 2); // the account panel's line and the list's
}

TEST_F(AccessibilityTest, NoShownControlIsWithoutAName)
{
    WaitForRows([](const QStringList& rows) { return rows.size() == 3; });
    const QStringList controls = {"push button", "toggle button", "check box", "radio button", "link",
                                  "text", "entry", "password text", "combo box", "spin button", "list", "page tab"};
    int named = 0;
    for (const TNode& node : Tree()) {
        if (!node.Showing || !controls.contains(node.Role))
            continue;
        EXPECT_FALSE(node.Name.isEmpty()) << "a " << node.Role.toStdString() << " without a name";
        ++named;
    }
    EXPECT_GE(named, 3); // the list, the add button and the settings button at least
}

TEST_F(AccessibilityTest, ARefreshThatBringsSomeoneOnlineIsAnnounced)
{
    WaitForRows([](const QStringList& rows) { return rows.size() == 3 && rows.mid(0, 2) == ShownAtFirst; });
    QProcess events;
    FAccessibility.StartReader(events, {"events", "peerglow"});
    QString heard;
    const auto hear = [&](const QString& what) {
        const QDeadlineTimer deadline(30000);
        while (!heard.contains(what) && !deadline.hasExpired() && events.state() == QProcess::Running) {
            events.waitForReadyRead(200);
            heard += QString::fromUtf8(events.readAllStandardOutput());
        }
        return heard.contains(what);
    };
    ASSERT_TRUE(hear("listening\n"));
    FApi.SetPeople({TFakePerson::Named(1, true), TFakePerson::Named(2, true), TFakePerson::Named(3, true)});
    EXPECT_TRUE(hear("object:property-change:accessible-description\tlist item\tИмя3 Фамилия\tОнлайн\n")) << heard.toStdString();
    EXPECT_TRUE(WaitForRows([](const QStringList& rows) { return rows.count("Имя3 Фамилия: Онлайн") == 1; }).contains("Имя3 Фамилия: Онлайн"));
    events.kill();
    events.waitForFinished();
}

namespace {
// The desktop's screen reader itself (Orca) on a desktop with a window manager, the reader's
// speech written to its debug file.
class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDisplay.Running());
        ASSERT_TRUE(FDisplay.StartWindowManager(FInstall.Root()));
        ASSERT_FALSE(FAccessibility.Address().isEmpty()) << "at-spi2-core's bus did not start";
        ASSERT_TRUE(PrepareThreePeople(FApi, FInstall, FDisplay, 3600));
    }
    void TearDown() override
    {
        FOrca.terminate();
        if (!FOrca.waitForFinished(5000))
            FOrca.kill();
    }
    // What Orca said: its debug file is written out when it ends.
    QStringList Spoken()
    {
        FOrca.terminate();
        FOrca.waitForFinished(10000);
        QFile log(FInstall.Root() + "/orca.log");
        const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        QStringList said;
        for (const QString& line : text.split('\n'))
            if (line.contains("SPEECH OUTPUT: '"))
                said << line.section("SPEECH OUTPUT: '", 1).section("'{", 0, 0);
        return said;
    }
    void StartOrca()
    {
        QProcessEnvironment environment = FAccessibility.Environment();
        environment.insert("DISPLAY", FDisplay.Name());
        // No speech server: what the reader would say is read from its debug file. Asked to
        // start one, speech-dispatcher's client would wait on it.
        environment.insert("SPEECHD_CMD", "/bin/false");
        FOrca.setProcessEnvironment(environment);
        FOrca.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FOrca.setStandardOutputFile(QProcess::nullDevice());
        FOrca.start("orca", {"--replace", "--debug-file", FInstall.Root() + "/orca.log"});
    }

    TPrivateSessionBus FBus;
    TVirtualDisplay FDisplay;
    TAccessibilityBus FAccessibility {FBus.Address()};
    TFakeVkApi FApi;
    TProgramInstall FInstall;
    QProcess FOrca;
};
}

// As the arrows move through the list, Orca says each person and their state. Its speech is known
// only once it ends, so each step is given its time.
TEST_F(ScreenReaderTest, OrcaSpeaksTheRowsAsTheArrowsMove)
{
    StartOrca();
    QThread::sleep(5); // up and listening
    FInstall.Start();
    qulonglong window = 0;
    const QDeadlineTimer shown(20000);
    while ((window = FDisplay.FindShownWindow("2 пользователя онлайн")) == 0 && !shown.hasExpired())
        QThread::msleep(100);
    ASSERT_NE(window, 0u);
    FDisplay.Activate(window);
    QThread::sleep(3);
    for (int row = 0; row < 2; ++row) {
        FDisplay.Press("Down");
        QThread::sleep(2);
    }
    const QStringList said = Spoken();
    ASSERT_TRUE(said.contains("Screen reader on.")) << said.join(" | ").toStdString();
    // Each name, then its state line.
    const auto stateAfter = [&](const QString& name) {
        const qsizetype at = said.indexOf(name + ".");
        return at >= 0 && at + 1 < said.size() ? said[at + 1] : QString("(not said)");
    };
    EXPECT_TRUE(said.contains("Список пользователей.")) << said.join(" | ").toStdString();
    EXPECT_EQ(stateAfter("Имя2 Фамилия"), "Онлайн, с телефона.") << said.join(" | ").toStdString();
    const QString third = stateAfter("Имя3 Фамилия");
    EXPECT_TRUE(third.contains("2023")) << said.join(" | ").toStdString();
}

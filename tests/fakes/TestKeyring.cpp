/*
 * Gives a test its own Secret Service on a private bus: either a real keyring daemon run with a
 * throwaway home and runtime folder, or an object that owns the service name and never answers, or
 * nothing. Start and Stop poll Running until the service name appears or disappears, waiting up to
 * ten seconds each. Lookup, Store and Lock then talk to whichever is there, through secret-tool or
 * a direct D-Bus call.
 */
#include "TestKeyring.h"

#include "ChildProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace {
const QString SecretService = QStringLiteral("org.freedesktop.secrets");
const QByteArray Password = "keyring password";
}

// Owns the Secret Service's name and takes every call to it, answering none: a store that hangs.
class TSilentSecretService : public QDBusVirtualObject {
public:
    // Uses its own named connection, so registering here leaves the test's other connections
    // alone; the name "silent-secrets" must not be in use while this object lives.
    explicit TSilentSecretService(const QString& busAddress)
        : FConnection(QDBusConnection::connectToBus(busAddress, "silent-secrets"))
    {
        FConnection.registerVirtualObject("/", this, QDBusConnection::SubPath);
        FConnection.registerService(SecretService);
    }
    ~TSilentSecretService() override
    {
        FConnection.unregisterService(SecretService);
        FConnection.unregisterObject("/", QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus("silent-secrets");
    }
    QString introspect(const QString&) const override { return {}; }
    // Returning true claims every message without sending a reply, so a caller waits until its own
    // timeout.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }

private:
    QDBusConnection FConnection;
};

TTestKeyring::TTestKeyring(TStore store)
{
    for (const char* folder : {"home", "run"})
        QDir(FDir.path()).mkdir(folder);
    // Owner-only access on the runtime folder, as XDG requires of XDG_RUNTIME_DIR.
    QFile::setPermissions(FDir.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only Running starts the daemon and only Silent makes the silent service; any other store
    // leaves the bus without either.
    if (store == TStore::Running)
        Start();
    if (store == TStore::Silent)
        FSilent = std::make_unique<TSilentSecretService>(FBus.Address());
}

TTestKeyring::~TTestKeyring()
{
    // Stop returns at once when no daemon was started, so this is harmless for the other stores.
    Stop();
    FSilent.reset();
}

void TTestKeyring::Start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", FDir.filePath("home"));
    environment.insert("XDG_RUNTIME_DIR", FDir.filePath("run"));
    environment.insert("DBUS_SESSION_BUS_ADDRESS", FBus.Address());
    FDaemon.setProcessEnvironment(environment);
    FDaemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithTheTest(FDaemon);
    // It reads the login keyring's password from its input, makes that keyring or opens the one
    // it made before, and unlocks it.
    FDaemon.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    FDaemon.waitForStarted();
    FDaemon.write(Password);
    // Closing the channel ends the password input, so the daemon reads it whole.
    FDaemon.closeWriteChannel();
    FDaemon.waitForBytesWritten(5000);
    // Polls every 50 ms for up to 10 seconds; if the name never appears, Start returns anyway and
    // later calls fail.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !Running())
        QThread::msleep(50);
}

void TTestKeyring::Stop()
{
    if (FDaemon.state() == QProcess::NotRunning)
        return;
    FDaemon.kill();
    FDaemon.waitForFinished();
    // Waits for the name to go as well, so that once Stop returns, Running is false unless the ten
    // seconds ran out.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && Running())
        QThread::msleep(50);
}

bool TTestKeyring::Running() const
{
    // Connects under a fixed name and disconnects afterwards, so each check uses a fresh
    // connection; Lock uses the same name.
    QDBusConnection bus = QDBusConnection::connectToBus(FBus.Address(), "test-keyring");
    const bool running = bus.isConnected() && bus.interface()->isServiceRegistered(SecretService).value();
    QDBusConnection::disconnectFromBus("test-keyring");
    return running;
}

int TTestKeyring::SecretTool(const QStringList& arguments, const QByteArray& input, QByteArray* output) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", FBus.Address());
    tool.setProcessEnvironment(environment);
    tool.start("secret-tool", arguments);
    tool.write(input);
    tool.closeWriteChannel();
    // -1 means the tool did not finish within 20 seconds or crashed; otherwise its exit code is
    // returned.
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitCode();
}

QString TTestKeyring::Lookup(const QString& key) const
{
    QByteArray secret;
    // Any nonzero exit, a missing secret included, gives an empty string, just as an empty secret
    // does.
    if (SecretTool({"lookup", "user", key, "server", "Peerglow"}, {}, &secret) != 0)
        return {};
    return QString::fromUtf8(secret);
}

bool TTestKeyring::Store(const QString& key, const QString& value) const
{
    // The value goes in on standard input, which secret-tool reads as the secret.
    return SecretTool({"store", "--label=Peerglow", "user", key, "server", "Peerglow", "type", "plaintext"},
                      value.toUtf8())
        == 0;
}

// secret-tool's own lock crashes (libsecret 0.20.5): the service is asked directly.
bool TTestKeyring::Lock() const
{
    QDBusConnection bus = QDBusConnection::connectToBus(FBus.Address(), "test-keyring");
    QDBusMessage call = QDBusMessage::createMethodCall(SecretService, "/org/freedesktop/secrets",
                                                       "org.freedesktop.Secret.Service", "Lock");
    // Locks only the login collection, the one the daemon unlocked when it started.
    call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")});
    const QDBusMessage reply = bus.call(call);
    QDBusConnection::disconnectFromBus("test-keyring");
    // Only a normal reply counts; an error reply, or no service on the bus, gives false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

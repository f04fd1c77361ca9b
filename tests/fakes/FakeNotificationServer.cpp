#include "FakeNotificationServer.h"

#include "ChildProcess.h"

#include <QDBusMessage>
#include <QFile>

namespace {
const QString Service = "org.freedesktop.Notifications";
const QString Path = "/org/freedesktop/Notifications";

// The session bus of the system's own configuration, less its service directories.
const QByteArray BusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
// The same with them: it starts the desktop's installed services on demand.
QByteArray ActivatingBusConfig()
{
    QByteArray config = BusConfig;
    return config.replace("</busconfig>", "  <standard_session_servicedirs/>\n</busconfig>");
}
}

TPrivateSessionBus::TPrivateSessionBus() : TPrivateSessionBus(BusConfig, QProcessEnvironment::systemEnvironment())
{
}

TPrivateSessionBus::TPrivateSessionBus(const QProcessEnvironment& services)
    : TPrivateSessionBus(ActivatingBusConfig(), services)
{
}

TPrivateSessionBus::TPrivateSessionBus(const QByteArray& configText, const QProcessEnvironment& services)
    : FOldAddress(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
{
    const QString config = FDir.filePath("session.conf");
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(configText);
    file.close();
    EndWithTheTest(FDaemon);
    FDaemon.setProcessEnvironment(services);
    FDaemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address"});
    if (FDaemon.waitForStarted() && FDaemon.waitForReadyRead(5000))
        FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", FAddress.toUtf8());
}

TPrivateSessionBus::~TPrivateSessionBus()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", FOldAddress);
    FDaemon.kill();
    FDaemon.waitForFinished();
}

TFakeNotificationServer::TFakeNotificationServer(const QString& busAddress)
    : FConnection(QDBusConnection::connectToBus(busAddress, "fake-notifications"))
{
    FConnection.registerObject(Path, this, QDBusConnection::ExportAllSlots);
    FConnection.registerService(Service);
}

TFakeNotificationServer::~TFakeNotificationServer()
{
    FConnection.unregisterService(Service);
    QDBusConnection::disconnectFromBus("fake-notifications");
}

uint TFakeNotificationServer::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                     const QString& summary, const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int timeout)
{
    const uint id = replacesId ? replacesId : FNextId++;
    FNotices.push_back({appName, replacesId, appIcon, summary, body, actions, hints, timeout, id});
    return id;
}

QStringList TFakeNotificationServer::GetCapabilities()
{
    return {"actions", "body"};
}

void TFakeNotificationServer::CloseNotification(uint)
{
}

void TFakeNotificationServer::Invoke(uint id, const QString& action)
{
    QDBusMessage signal = QDBusMessage::createSignal(Path, Service, "ActionInvoked");
    signal << id << action;
    FConnection.send(signal);
}

#include "FakeNotificationServer.h"

#include <QDBusMessage>

namespace {
const QString Service = "org.freedesktop.Notifications";
const QString Path = "/org/freedesktop/Notifications";
}

TPrivateSessionBus::TPrivateSessionBus() : FOldAddress(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
{
    FDaemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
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

#include "FakeStatusNotifierWatcher.h"

#include <QDBusMessage>

namespace {
const QString Service = "org.kde.StatusNotifierWatcher";
const QString Path = "/StatusNotifierWatcher";
const QString ConnectionName = "fake-status-notifier-watcher";
}

TFakeStatusNotifierWatcher::TFakeStatusNotifierWatcher(const QString& busAddress)
    : FConnection(QDBusConnection::connectToBus(busAddress, ConnectionName))
{
    FConnection.registerObject(Path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                               | QDBusConnection::ExportAllProperties);
    FConnection.registerService(Service);
}

TFakeStatusNotifierWatcher::~TFakeStatusNotifierWatcher()
{
    FConnection.unregisterService(Service);
    QDBusConnection::disconnectFromBus(ConnectionName);
}

// An item names its bus name, or (as Qt does) its object path on the caller's connection.
void TFakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service)
{
    const QString item = service.startsWith('/') ? message().service() + service : service;
    FItems << item;
    emit StatusNotifierItemRegistered(item);
}

void TFakeStatusNotifierWatcher::RegisterStatusNotifierHost(const QString&)
{
    emit StatusNotifierHostRegistered();
}

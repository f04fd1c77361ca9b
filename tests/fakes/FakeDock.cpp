#include "FakeDock.h"

namespace {
const QString ConnectionName = "fake-dock";
}

TFakeDock::TFakeDock(const QString& busAddress) : FConnection(QDBusConnection::connectToBus(busAddress, ConnectionName))
{
    FConnection.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", this,
                        SLOT(Update(QString, QVariantMap)));
}

TFakeDock::~TFakeDock()
{
    QDBusConnection::disconnectFromBus(ConnectionName);
}

void TFakeDock::Update(const QString& app, const QVariantMap& properties)
{
    FUpdates.push_back({app, properties});
}

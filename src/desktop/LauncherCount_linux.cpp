/*
 * Broadcasts the launcher-entry Update signal on the session bus with the desktop-file URI and a
 * property map, for any dock that listens.
 */
#include "LauncherCount.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
const QString Path = QStringLiteral("/org/peerglow/Peerglow/LauncherEntry");
const QString Interface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString App = QStringLiteral("application://org.peerglow.Peerglow.desktop");
}

void PublishLauncherCount(int count)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(Path, Interface, QStringLiteral("Update"));
    // The count goes as a 64-bit integer. A zero or negative count sets count-visible false, which
    // hides the badge.
    update << App << QVariantMap {{QStringLiteral("count"), qint64(count)}, {QStringLiteral("count-visible"), count > 0}};
    bus.send(update);
}

/*
 * Feeds notices to the freedesktop notification service over the session bus and turns the
 * service's click signal back into the caller's callback. Show converts the picture into the
 * service's raw image structure, sends Notify without waiting, and keeps the returned id in
 * FLastId. That id is reused as the replaces-id of the next notice and is the only one whose click
 * is honoured.
 */
#include "DesktopNotices.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

// Lets TNoticeImage be wrapped in a QVariant, which the image-data hint needs.
Q_DECLARE_METATYPE(TNoticeImage)

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString OpenAction = QStringLiteral("default");
}

TNoticeImage TNoticeImage::FromImage(const QImage& image)
{
    // After the conversion the bytes always match the fixed fields: 4 channels of 8 bits with
    // alpha.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    TNoticeImage notice;
    notice.Width = rgba.width();
    notice.Height = rgba.height();
    // The stride is taken from the image, not as Width*4, because QImage rows may be padded; a
    // 48x48 picture gives 192.
    notice.RowStride = int(rgba.bytesPerLine());
    notice.Data = QByteArray(reinterpret_cast<const char*>(rgba.constBits()), qsizetype(rgba.sizeInBytes()));
    return notice;
}

// The field order must match the iiibiiay signature exactly, and operator>> reads the same order
// back.
QDBusArgument& operator<<(QDBusArgument& argument, const TNoticeImage& image)
{
    argument.beginStructure();
    argument << image.Width << image.Height << image.RowStride << image.HasAlpha << image.BitsPerSample
             << image.Channels << image.Data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TNoticeImage& image)
{
    argument.beginStructure();
    argument >> image.Width >> image.Height >> image.RowStride >> image.HasAlpha >> image.BitsPerSample
        >> image.Channels >> image.Data;
    argument.endStructure();
    return argument;
}

TDesktopNotices::TDesktopNotices(QObject* parent) : QObject(parent)
{
    // The metatype must be registered before the first Show marshals an image hint.
    qDBusRegisterMetaType<TNoticeImage>();
    // Listens to the service's ActionInvoked signal for as long as this object exists.
    QDBusConnection::sessionBus().connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this,
                                          SLOT(ActionInvoked(uint, QString)));
}

bool TDesktopNotices::Available()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // isServiceRegistered is a blocking bus call; a missing bus or interface answers false.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(Service).value();
}

// The call is not waited for: the notice's number comes back later, in time for the next one.
void TDesktopNotices::Show(const QString& title, const QString& text, const QImage& image, int timeoutMs,
                           std::function<void()> onOpen)
{
    // Only the latest callback is kept, and a click on any earlier notice is ignored.
    FOnOpen = std::move(onOpen);
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.peerglow.Peerglow"));
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(TNoticeImage::FromImage(image)));
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // The argument order follows Notify: app name, replaces id, icon, summary, body, an actions
    // list of key and label pairs, hints, and timeout. FLastId is 0 before the first reply, which
    // asks for a new notice.
    call << QStringLiteral("Peerglow") << FLastId << QStringLiteral("peerglow") << title
         << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
         << QStringList({OpenAction, QCoreApplication::translate("DesktopNotices", "Открыть")}) << hints << timeoutMs;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<uint> reply = *finished;
        // On error FLastId keeps its old value, so the next notice still replaces the last one
        // that succeeded.
        if (!reply.isError())
            FLastId = reply.value();
        finished->deleteLater();
    });
}

void TDesktopNotices::ActionInvoked(uint id, const QString& key)
{
    // The click counts only for the newest notice's default action.
    if (id == FLastId && key == OpenAction && FOnOpen)
        FOnOpen();
}

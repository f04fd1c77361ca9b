#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class QDBusArgument;

// A picture as the freedesktop notification service takes it ("image-data", iiibiiay).
struct TNoticeImage {
    int Width = 0;
    int Height = 0;
    int RowStride = 0;
    bool HasAlpha = true;
    int BitsPerSample = 8;
    int Channels = 4;
    QByteArray Data;

    static TNoticeImage FromImage(const QImage& image);
};
QDBusArgument& operator<<(QDBusArgument& argument, const TNoticeImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, TNoticeImage& image);

// Notices through the desktop's own notification service (org.freedesktop.Notifications on the
// session bus), when the session has one. A notice replaces the one before it rather than stacking.
class TDesktopNotices : public QObject {
    Q_OBJECT
public:
    explicit TDesktopNotices(QObject* parent = nullptr);

    // Whether the session's bus has the service now.
    static bool Available();
    // Shows a notice; onOpen runs on the main thread when the user clicks it.
    void Show(const QString& title, const QString& text, const QImage& image, int timeoutMs,
              std::function<void()> onOpen);

private slots:
    void ActionInvoked(uint id, const QString& key);

private:
    uint FLastId = 0;
    std::function<void()> FOnOpen;
};

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <vector>

// A session bus of the test's own (a real dbus-daemon), the session's while this lives. It starts
// no service on demand: what a test needs on it, the test starts (with its home in the test's
// folder), and a service it did not start is simply absent.
class TPrivateSessionBus {
public:
    TPrivateSessionBus();
    // A desktop session's bus instead: it starts the system's installed services on demand (the
    // password store, its prompter), in this environment.
    explicit TPrivateSessionBus(const QProcessEnvironment& services);
    ~TPrivateSessionBus();
    TPrivateSessionBus(const TPrivateSessionBus&) = delete;
    TPrivateSessionBus& operator=(const TPrivateSessionBus&) = delete;

    QString Address() const { return FAddress; }

private:
    TPrivateSessionBus(const QByteArray& config, const QProcessEnvironment& services);

    QTemporaryDir FDir;
    QProcess FDaemon;
    QString FAddress;
    QByteArray FOldAddress;
};

// The desktop's notification service as a test sees it: it keeps every notice it is sent and
// can click one.
class TFakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct TNotice {
        QString AppName;
        uint ReplacesId = 0;
        QString Icon;
        QString Summary;
        QString Body;
        QStringList Actions;
        QVariantMap Hints;
        int Timeout = 0;
        uint Id = 0;
    };

    explicit TFakeNotificationServer(const QString& busAddress);
    ~TFakeNotificationServer() override;

    const std::vector<TNotice>& Notices() const { return FNotices; }
    // The user clicks the notice.
    void Invoke(uint id, const QString& action);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QDBusConnection FConnection;
    std::vector<TNotice> FNotices;
    uint FNextId = 1;
};

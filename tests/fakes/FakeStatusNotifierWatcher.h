#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

// A desktop's StatusNotifierItem host as a test sees it (what waybar, KDE Plasma or GNOME's
// AppIndicator extension run): the watcher items register with, and a host said to be there.
class TFakeStatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
public:
    explicit TFakeStatusNotifierWatcher(const QString& busAddress);
    ~TFakeStatusNotifierWatcher() override;

    QStringList RegisteredStatusNotifierItems() const { return FItems; }
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QDBusConnection Connection() const { return FConnection; }

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QDBusConnection FConnection;
    QStringList FItems;
};

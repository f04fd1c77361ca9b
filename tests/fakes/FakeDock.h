#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>
#include <vector>

// A dock that shows counts on launchers (com.canonical.Unity.LauncherEntry), as a test sees it:
// it keeps every update it hears on the bus.
class TFakeDock : public QObject {
    Q_OBJECT
public:
    struct TUpdate {
        QString App;
        QVariantMap Properties;
    };

    explicit TFakeDock(const QString& busAddress);
    ~TFakeDock() override;

    const std::vector<TUpdate>& Updates() const { return FUpdates; }

private slots:
    void Update(const QString& app, const QVariantMap& properties);

private:
    QDBusConnection FConnection;
    std::vector<TUpdate> FUpdates;
};

#pragma once

#include <QObject>
#include <QString>
#include <QThread>

// What the store said to one call.
enum class TSecretStatus { Ok, Missing, Failed };

// The system's password store (the Secret Service on Linux, the Credential Manager on Windows),
// one text entry per key under the service "Peerglow". A call never waits: the store's work runs
// on a thread of its own, which may prompt the user or never answer, and each answer comes as
// Answered on the thread that made the store. Calls are answered in the order they were made.
// Make it after the application object exists.
class TSecretStore : public QObject {
    Q_OBJECT
public:
    enum class TCall { Read, Write, Remove };

    TSecretStore();
    ~TSecretStore() override;

    // Starts a call; returns the number its answer carries. Remove answers Ok also when there
    // was nothing to remove.
    quint64 Start(TCall call, const QString& key, const QString& value = QString());

signals:
    void Answered(quint64 call, TSecretStatus status, const QString& value);

private:
    QThread FThread;
    QObject FContext;
    quint64 FLastCall = 0;
};

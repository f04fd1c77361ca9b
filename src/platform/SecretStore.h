#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

// What the store said to one call.
enum class TSecretStatus { Ok, Missing, Failed };
struct TSecretAnswer {
    TSecretStatus Status = TSecretStatus::Failed;
    QString Value;
};

// The system's password store (the Secret Service on Linux, the Credential Manager on Windows),
// one text entry per key under the service "Peerglow". Each call waits for the store's answer;
// the store's own work runs on a thread of its own, so nothing of the caller's runs meanwhile.
// Use it after the application object exists.
class TSecretStore {
public:
    TSecretStore();
    ~TSecretStore();
    TSecretStore(const TSecretStore&) = delete;
    TSecretStore& operator=(const TSecretStore&) = delete;

    TSecretAnswer Read(const QString& key);
    TSecretAnswer Write(const QString& key, const QString& value);
    // Ok also when there was nothing to remove.
    TSecretAnswer Remove(const QString& key);

private:
    TSecretAnswer OnStoreThread(const std::function<TSecretAnswer()>& work);

    QThread FThread;
    QObject FContext;
};

#pragma once

#include "FakeNotificationServer.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TSilentSecretService;

// A real Secret Service for a test: GNOME Keyring, its login keyring unlocked, on a session bus
// of the test's own, with its home and runtime folders in the test's folder. The bus is the
// session's while this lives, so the programs a test starts find it; without a store, the bus
// has no Secret Service at all, as on a desktop that runs none; a silent one takes every call
// and never answers.
class TTestKeyring {
public:
    enum class TStore { Running, Absent, Silent };
    explicit TTestKeyring(TStore store = TStore::Running);
    ~TTestKeyring();
    TTestKeyring(const TTestKeyring&) = delete;
    TTestKeyring& operator=(const TTestKeyring&) = delete;

    // Starts the store (again: its keyrings are kept in the test's folder), or ends it.
    void Start();
    void Stop();
    // The store answers on the bus.
    bool Running() const;
    // The program's entry of that key (secret-tool lookup), null when there is none.
    QString Lookup(const QString& key) const;
    // Writes the program's entry of that key as the program would.
    bool Store(const QString& key, const QString& value) const;
    // Locks the login keyring: what is written next needs a password no one gives.
    bool Lock() const;

private:
    int SecretTool(const QStringList& arguments, const QByteArray& input, QByteArray* output = nullptr) const;

    QTemporaryDir FDir;
    TPrivateSessionBus FBus;
    QProcess FDaemon;
    std::unique_ptr<TSilentSecretService> FSilent;
};

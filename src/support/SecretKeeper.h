#pragma once

#include "platform/SecretStore.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <map>
#include <optional>

// Where the program's secrets are kept: in the system's password store, one entry each under
// "Peerglow/<installation>/<name>", when the store takes them; in their owner-only file as
// before when it does not. The files ask it what to hold for each secret. Nothing here waits for
// the store: the files keep what the store has not yet confirmed, and a secret only the store
// holds comes later, as Arrived.
//
// The store is asked one call at a time. Once it fails, refuses, is cancelled or gives no answer
// in time, it is asked nothing more this run: a prompt comes at most once a start.
class TSecretKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int AnswerTimeoutMs = 60000;
    TSecretKeeper(TSecretStore& store, const QString& installationId, int answerTimeoutMs = AnswerTimeoutMs);

    // The secret to use now, given what its file holds. A file's secret serves at once and is
    // moved to the store (Moved tells when the file may lose it); an empty file's secret is
    // asked of the store and comes as Arrived.
    QString Take(const QString& name, const QString& fileValue);
    // Keeps the secret's value; returns what the file is to hold for it: the value itself until
    // the store has confirmed it, empty after. An empty value removes the entry, unless the
    // program never knew it (asked and not yet answered, or not readable): what the program
    // never knew it does not delete.
    QString Keep(const QString& name, const QString& value);
    // The store's entry of a secret the files no longer have is removed, unread.
    void Forget(const QString& name);
    // The secret is asked of the store and not yet answered.
    bool Awaited(const QString& name) const;
    // The store failed this run: some secret may be in its file.
    bool StoreFailed() const { return FStoreFailed; }
    // What the user is told when it did; empty otherwise.
    QString Notice() const;

signals:
    // A secret only the store held has come; owners take it unless they were given another.
    void Arrived(const QString& name, const QString& value);
    // The store holds this value of the secret now: its file is to be saved again.
    void Moved(const QString& name);
    // The store was waited for and answered, or failed: nothing is awaited any more.
    void Settled();
    // Once a run: the store failed, the notice is to be shown.
    void StoreFailedNow();

private:
    struct TSecret {
        std::optional<QString> Stored; // what the store is known to hold
        std::optional<QString> Writing; // the last value sent to it, not yet confirmed
        bool Awaited = false;
        bool Unread = false;
    };
    struct TCall {
        TSecretStore::TCall Call;
        QString Name;
        QString Value;
        bool CheckBack = false; // a read that checks a write
    };
    QString Key(const QString& name) const;
    void Queue(TCall call);
    void SendNext();
    void Answered(quint64 number, TSecretStatus status, const QString& value);
    void Done(const TCall& call, TSecretStatus status, const QString& value);
    void Fail();
    void Settle(TSecret& secret);
    bool AnyAwaited() const;

    TSecretStore& FStore;
    QString FInstallation;
    std::map<QString, TSecret> FSecrets;
    std::deque<TCall> FQueue;
    std::optional<quint64> FSent; // the number of the call at the head of the queue
    QTimer FAnswerTime;
    bool FStoreFailed = false;
};

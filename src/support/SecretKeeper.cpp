/*
 * Keeps named secrets in a system store, one call at a time. Queue appends a call, and SendNext
 * starts the front one when none is out. Answered matches the reply by its number, pops the call
 * and passes it to Done. Each write is followed by a read-back check. A failed status, a
 * mismatched read-back or a timeout calls Fail, which drops every call and makes the file keep the
 * secrets from then on. Per name, Awaited marks a pending read, Unread a secret that could not be
 * read, Writing a value in flight and Stored the last value the store confirmed.
 */
#include "SecretKeeper.h"

#include <QCoreApplication>

TSecretKeeper::TSecretKeeper(TSecretStore& store, const QString& installationId, int answerTimeoutMs)
    : FStore(store), FInstallation(installationId)
{
    // Each sent call restarts this one-shot timer; if no answer comes in time, Fail is called.
    FAnswerTime.setSingleShot(true);
    FAnswerTime.setInterval(answerTimeoutMs);
    connect(&FAnswerTime, &QTimer::timeout, this, &TSecretKeeper::Fail);
    connect(&FStore, &TSecretStore::Answered, this, &TSecretKeeper::Answered);
}

QString TSecretKeeper::Key(const QString& name) const
{
    // The installation ID in the key keeps installations that share a store apart.
    return QStringLiteral("Peerglow/%1/%2").arg(FInstallation, name);
}

QString TSecretKeeper::Take(const QString& name, const QString& fileValue)
{
    // A value from the file wins and is moved into the store.
    if (!fileValue.isEmpty())
        return Keep(name, fileValue);
    TSecret& secret = FSecrets[name];
    // After a failure nothing is read, so the secret is marked unknown and the field stays empty.
    if (FStoreFailed) {
        secret.Unread = true;
        return {};
    }
    secret.Awaited = true;
    Queue({TSecretStore::TCall::Read, name, {}});
    return {};
}

QString TSecretKeeper::Keep(const QString& name, const QString& value)
{
    TSecret& secret = FSecrets[name];
    // An empty value for a secret still unknown is not a removal, so the store entry is left
    // alone.
    if (value.isEmpty() && (secret.Awaited || secret.Unread))
        return {};
    if (secret.Awaited) {
        // The program has a value of its own now: the store's, when it comes, is older.
        secret.Awaited = false;
        if (!AnyAwaited())
            emit Settled();
    }
    secret.Unread = false;
    if (FStoreFailed)
        return value;
    // The value is compared with the one in flight, else the last confirmed one. A match with the
    // one in flight keeps the value in the file until it is confirmed; a match with the stored
    // value empties the file.
    const std::optional<QString>& latest = secret.Writing ? secret.Writing : secret.Stored;
    if (latest == value)
        return secret.Writing ? value : QString();
    secret.Writing = value;
    if (value.isEmpty()) {
        // A removal the store refuses leaves the entry; the file holds nothing either way.
        Queue({TSecretStore::TCall::Remove, name, {}});
        return {};
    }
    Queue({TSecretStore::TCall::Write, name, value});
    return value;
}

void TSecretKeeper::Forget(const QString& name)
{
    if (!FStoreFailed)
        Queue({TSecretStore::TCall::Remove, name, {}});
}

bool TSecretKeeper::Awaited(const QString& name) const
{
    const auto found = FSecrets.find(name);
    return found != FSecrets.end() && found->second.Awaited;
}

bool TSecretKeeper::AnyAwaited() const
{
    for (const auto& [name, secret] : FSecrets)
        if (secret.Awaited)
            return true;
    return false;
}

void TSecretKeeper::Queue(TCall call)
{
    FQueue.push_back(std::move(call));
    SendNext();
}

void TSecretKeeper::SendNext()
{
    // Only one call is outstanding at a time, and none once the store has failed.
    if (FStoreFailed || FSent || FQueue.empty())
        return;
    const TCall& call = FQueue.front();
    FSent = FStore.Start(call.Call, Key(call.Name), call.Value);
    FAnswerTime.start();
}

void TSecretKeeper::Answered(quint64 number, TSecretStatus status, const QString& value)
{
    // Another keeper's call, or one given up on.
    if (FSent != number)
        return;
    // Only the front call is ever sent, so the front of the queue is the call answered.
    FSent.reset();
    FAnswerTime.stop();
    const TCall call = FQueue.front();
    FQueue.pop_front();
    if (status == TSecretStatus::Failed)
        Fail();
    else
        Done(call, status, value);
    SendNext();
}

void TSecretKeeper::Done(const TCall& call, TSecretStatus status, const QString& value)
{
    TSecret& secret = FSecrets[call.Name];
    if (call.Call == TSecretStore::TCall::Write) {
        // Written and read back: a store that takes a value it cannot give back has not kept it.
        FQueue.push_front({TSecretStore::TCall::Read, call.Name, call.Value, true});
        return;
    }
    // If the read-back does not return Ok with the written value, the store is treated as
    // unusable.
    if (call.CheckBack && (status != TSecretStatus::Ok || value != call.Value)) {
        Fail();
        return;
    }
    const QString held = call.CheckBack ? call.Value : value;
    // A plain read answers an awaited secret. If the program set its own value meanwhile, the
    // store's value is recorded only when no write is in flight.
    if (call.Call == TSecretStore::TCall::Read && !call.CheckBack && secret.Awaited) {
        secret.Awaited = false;
        secret.Stored = held;
        emit Arrived(call.Name, held);
        if (!AnyAwaited())
            emit Settled();
        return;
    }
    // A confirmed write emits Moved, which lets the settings save the file without the secret; a
    // confirmed empty value emits nothing.
    if (secret.Writing == held) {
        secret.Writing.reset();
        secret.Stored = held;
        if (!held.isEmpty())
            emit Moved(call.Name);
    } else if (!secret.Writing) {
        secret.Stored = held;
    }
}

void TSecretKeeper::Fail()
{
    // Failure happens once; later calls do nothing.
    if (FStoreFailed)
        return;
    FStoreFailed = true;
    FSent.reset();
    FAnswerTime.stop();
    FQueue.clear();
    const bool awaited = AnyAwaited();
    for (auto& [name, secret] : FSecrets) {
        // Awaited reads become Unread, so a later empty Keep is still not taken as a removal.
        secret.Unread = secret.Unread || secret.Awaited;
        secret.Awaited = false;
    }
    emit StoreFailedNow();
    // Settled is emitted only if a read was pending, since nothing is awaited any more.
    if (awaited)
        emit Settled();
}

QString TSecretKeeper::Notice() const
{
    if (!FStoreFailed)
        return {};
    // This text is non-empty only after the store has failed.
    return QCoreApplication::translate("SecretKeeper", "Ключи хранятся в файле: хранилище паролей недоступно");
}

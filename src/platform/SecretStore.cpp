#include "SecretStore.h"

#include <qt6keychain/keychain.h>

namespace {
const QString Service = QStringLiteral("Peerglow");

QKeychain::Job* MakeJob(TSecretStore::TCall call, const QString& key, const QString& value)
{
    QKeychain::Job* job = nullptr;
    switch (call) {
    case TSecretStore::TCall::Read:
        job = new QKeychain::ReadPasswordJob(Service);
        break;
    case TSecretStore::TCall::Write: {
        auto* write = new QKeychain::WritePasswordJob(Service);
        write->setTextData(value);
        job = write;
        break;
    }
    case TSecretStore::TCall::Remove:
        job = new QKeychain::DeletePasswordJob(Service);
        break;
    }
    job->setKey(key);
    job->setAutoDelete(true);
    return job;
}

TSecretStatus StatusOf(TSecretStore::TCall call, const QKeychain::Job& job)
{
    // Any other error, the library's "no backend" and "other" above all, is a store that failed.
    if (job.error() == QKeychain::NoError)
        return TSecretStatus::Ok;
    if (job.error() == QKeychain::EntryNotFound)
        return call == TSecretStore::TCall::Remove ? TSecretStatus::Ok : TSecretStatus::Missing;
    return TSecretStatus::Failed;
}
}

TSecretStore::TSecretStore()
{
    FThread.setObjectName(QStringLiteral("secret store"));
    FContext.moveToThread(&FThread);
    FThread.start();
}

// A call the store never answers is left behind: its thread ends all the same.
TSecretStore::~TSecretStore()
{
    FThread.quit();
    FThread.wait();
}

quint64 TSecretStore::Start(TCall call, const QString& key, const QString& value)
{
    const quint64 number = ++FLastCall;
    // Every job lives on the store's thread: the library queues them in an object of the thread
    // that made the first.
    QMetaObject::invokeMethod(&FContext, [this, number, call, key, value] {
        QKeychain::Job* job = MakeJob(call, key, value);
        connect(job, &QKeychain::Job::finished, &FContext, [this, number, call](QKeychain::Job* done) {
            const QString text = call == TCall::Read && done->error() == QKeychain::NoError
                ? static_cast<QKeychain::ReadPasswordJob*>(done)->textData()
                : QString();
            emit Answered(number, StatusOf(call, *done), text);
        });
        job->start();
    });
    return number;
}

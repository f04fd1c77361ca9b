#include "SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
const QString Service = QStringLiteral("Peerglow");
// A locked store may ask the user for its password first.
constexpr int AnswerTimeoutMs = 60000;

// Runs a job on the store's thread until it has finished or the time is up. Every job lives
// on that one thread: the library queues them in an object of the thread that made the first.
TSecretAnswer RunJob(QKeychain::Job* job, const std::function<QString(QKeychain::Job*)>& value)
{
    // A store that does not answer in time has failed.
    TSecretAnswer answer {TSecretStatus::Failed, {}};
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        finished = true;
        // Any other error, the library's "no backend" and "other" above all, is a store that failed.
        if (done->error() == QKeychain::NoError)
            answer = {TSecretStatus::Ok, value(done)};
        else if (done->error() == QKeychain::EntryNotFound)
            answer = {TSecretStatus::Missing, {}};
        loop.quit();
    });
    QTimer::singleShot(AnswerTimeoutMs, &loop, &QEventLoop::quit);
    // A job that outlives the wait deletes itself when it ends.
    job->setAutoDelete(true);
    job->start();
    // Some stores answer within start().
    if (!finished)
        loop.exec();
    return answer;
}

QString NoValue(QKeychain::Job*)
{
    return {};
}
}

TSecretStore::TSecretStore()
{
    FThread.setObjectName(QStringLiteral("secret store"));
    FContext.moveToThread(&FThread);
    FThread.start();
}

TSecretStore::~TSecretStore()
{
    FThread.quit();
    FThread.wait();
}

TSecretAnswer TSecretStore::OnStoreThread(const std::function<TSecretAnswer()>& work)
{
    TSecretAnswer answer;
    QMetaObject::invokeMethod(&FContext, [&] { answer = work(); }, Qt::BlockingQueuedConnection);
    return answer;
}

TSecretAnswer TSecretStore::Read(const QString& key)
{
    return OnStoreThread([&] {
        auto* job = new QKeychain::ReadPasswordJob(Service);
        job->setKey(key);
        return RunJob(job, [](QKeychain::Job* done) { return static_cast<QKeychain::ReadPasswordJob*>(done)->textData(); });
    });
}

TSecretAnswer TSecretStore::Write(const QString& key, const QString& value)
{
    return OnStoreThread([&] {
        auto* job = new QKeychain::WritePasswordJob(Service);
        job->setKey(key);
        job->setTextData(value);
        return RunJob(job, NoValue);
    });
}

TSecretAnswer TSecretStore::Remove(const QString& key)
{
    TSecretAnswer answer = OnStoreThread([&] {
        auto* job = new QKeychain::DeletePasswordJob(Service);
        job->setKey(key);
        return RunJob(job, NoValue);
    });
    if (answer.Status == TSecretStatus::Missing)
        answer.Status = TSecretStatus::Ok;
    return answer;
}

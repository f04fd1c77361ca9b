#include "OnlineHistory.h"

#include "vk/VKUsers.h"

#include <QFile>
#include <cstdio>

namespace {
constexpr qint64 Day = 24 * 3600;
}

TOnlineHistory::TOnlineHistory(const QString& path, int retentionDays)
    : FPath(path), FRetentionDays(retentionDays), FThread([this] { Run(); })
{
}

TOnlineHistory::~TOnlineHistory()
{
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FWake.notify_one();
    FThread.join();
}

void TOnlineHistory::Record(const TVKUsers& list, const QDateTime& now)
{
    std::vector<TPresenceSample> samples;
    samples.reserve(size_t(list.Count()));
    for (const auto& user : list) {
        if (user->ProfileID() <= 0)
            continue;
        const QDateTime lastSeen = user->LastOnline();
        samples.push_back({user->ProfileID(), user->Online(), user->OnlineMobile(), 0,
                           lastSeen.isValid() ? lastSeen.toSecsSinceEpoch() : 0});
    }
    const qint64 moment = now.toSecsSinceEpoch();
    const qint64 retention = qint64(FRetentionDays) * Day;
    Post([this, samples = std::move(samples), moment, retention](THistoryStore& store) {
        store.Record(samples, moment);
        if (moment - FLastDrop >= Day) { // the retention, at the first refresh and daily after
            store.DropEndedBefore(moment - retention);
            FLastDrop = moment;
        }
    });
}

void TOnlineHistory::Forget(qint64 profileId)
{
    Post([profileId](THistoryStore& store) { store.Forget(profileId); });
}

void TOnlineHistory::Flush()
{
    std::unique_lock lock(FMutex);
    FIdle.wait(lock, [this] { return FTasks.empty() && !FBusy; });
}

void TOnlineHistory::Delete(const QString& path)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

void TOnlineHistory::Post(TTask task)
{
    {
        std::lock_guard lock(FMutex);
        FTasks.push_back(std::move(task));
    }
    FWake.notify_one();
}

// The database lives and dies on this thread. A history that cannot be written costs only the
// history: what fails is told on the error stream and the program goes on.
// Opened at the first task, so that nothing of SQL is loaded before there is something to keep,
// and at the next one again if it could not be.
void TOnlineHistory::Run()
{
    std::unique_ptr<THistoryStore> store;
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FStopping || !FTasks.empty(); });
        if (FTasks.empty())
            break;
        TTask task = std::move(FTasks.front());
        FTasks.pop_front();
        FBusy = true;
        lock.unlock();
        try {
            if (!store)
                store = std::make_unique<THistoryStore>(FPath);
            task(*store);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        lock.lock();
        FBusy = false;
        FIdle.notify_all();
    }
}

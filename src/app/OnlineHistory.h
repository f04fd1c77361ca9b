#pragma once

#include "HistoryStore.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TVKUsers;

// The history of online sessions, written by a thread of its own: the main thread hands over
// plain values and never waits for the database. Sessions older than the retention go.
class TOnlineHistory {
public:
    static constexpr const char* FileName = "History.sqlite";

    TOnlineHistory(const QString& path, int retentionDays);
    // Writes what was handed over, then ends its thread.
    ~TOnlineHistory();
    TOnlineHistory(const TOnlineHistory&) = delete;
    TOnlineHistory& operator=(const TOnlineHistory&) = delete;

    // What a successful refresh saw of the listed people.
    void Record(const TVKUsers& list, const QDateTime& now);
    void Forget(qint64 profileId);
    // Waits until everything handed over so far is written (for tests and the exit).
    void Flush();

    // Deletes the history file (history turned off).
    static void Delete(const QString& path);

private:
    using TTask = std::function<void(THistoryStore&)>;
    void Post(TTask task);
    void Run();

    QString FPath;
    int FRetentionDays;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TTask> FTasks;
    bool FBusy = false;
    bool FStopping = false;
    qint64 FLastDrop = 0;
    std::thread FThread;
};

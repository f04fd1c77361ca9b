/*
 * One writer thread, started by the first job, writes and removes files in the order they were
 * queued. WriteFileAtomic waits for its job; WriteFileLater and RemoveFileLater do not, and a
 * failure of theirs is passed to the application's thread or the error stream. A per-path map of
 * what is still queued lets QueuedFile, and through it ReadFileIfExists, see a pending write or
 * removal before it reaches the disk. Each write goes through QSaveFile, so the old file stays
 * until the new one is complete.
 */
#include "FileWriter.h"

#include "Exception.h"
#include "FileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {
[[noreturn]] void RaiseWriteError(const QString& path, const QString& reason)
{
    throw Exception(QCoreApplication::translate("FileIO", "Не удалось записать файл \"%1\": %2").arg(path, reason));
}

void WriteNow(const QString& path, const QByteArray& data, std::optional<QFileDevice::Permissions> permissions)
{
    // mkpath also succeeds when the folder already exists.
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        RaiseWriteError(path, QCoreApplication::translate("FileIO", "не удалось создать папку"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        RaiseWriteError(path, file.errorString());
    // Set before the data goes in, so a secret is never readable by others, not even briefly.
    if (permissions && !file.setPermissions(*permissions)) {
        // cancelWriting drops the temporary file, so the old file is left as it was.
        file.cancelWriting();
        RaiseWriteError(path, file.errorString());
    }
    // The last of the data leaves the buffer in flush(); commit() would rename a file cut short
    // by a full disk over the good one (Qt 6.4 ignores that failure), so it is checked first.
    if (file.write(data) != data.size() || !file.flush() || !file.commit()) {
        // The reason is taken before cancelWriting, so the failure of the write itself is
        // reported.
        const QString reason = file.errorString();
        file.cancelWriting();
        RaiseWriteError(path, reason);
    }
}

// The end of one job, for a caller that waits for it.
struct TWaited {
    bool Done = false;
    QString Failure;
};

// Waited is set only for a caller that blocks; its TWaited lives on that caller's stack until
// Done.
struct TJob {
    QString Path;
    std::optional<QByteArray> Data; // none: the file is removed
    std::optional<QFileDevice::Permissions> Permissions;
    QPointer<QObject> Receiver;
    TWriteFailed Failed;
    TWaited* Waited = nullptr;
};

class TFileWriter {
public:
    // Made at first use and destroyed at program exit, where the destructor waits for the thread,
    // which ends only once the queue is empty.
    static TFileWriter& Instance()
    {
        static TFileWriter writer;
        return writer;
    }
    ~TFileWriter()
    {
        {
            std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FChanged.notify_all();
        if (FThread.joinable())
            FThread.join();
    }

    void Queue(TJob job)
    {
        std::lock_guard lock(FMutex);
        // Data is the latest asked for the path and Jobs counts its pending jobs, e.g. after two
        // writes to one path a read sees the second data until both have ended.
        TQueued& queued = FQueued[job.Path];
        queued.Data = job.Data;
        ++queued.Jobs;
        FJobs.push_back(std::move(job));
        if (!FThread.joinable())
            FThread = std::thread([this] { Run(); });
        // One condition serves the writer and every waiter, hence notify_all.
        FChanged.notify_all();
    }
    void Wait(const TWaited& waited)
    {
        std::unique_lock lock(FMutex);
        // Done is set under this same lock in Finished.
        FChanged.wait(lock, [&] { return waited.Done; });
    }
    void WaitUntilIdle()
    {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [this] { return FJobs.empty(); });
    }
    std::optional<std::optional<QByteArray>> Queued(const QString& path)
    {
        std::lock_guard lock(FMutex);
        const auto found = FQueued.find(path);
        if (found == FQueued.end())
            return std::nullopt;
        // An empty inner value means a removal is queued; an empty outer one means nothing is
        // queued for the path.
        return found->second.Data;
    }

private:
    struct TQueued {
        std::optional<QByteArray> Data; // the last asked
        int Jobs = 0;
    };

    void Run()
    {
        std::unique_lock lock(FMutex);
        for (;;) {
            FChanged.wait(lock, [this] { return FStopping || !FJobs.empty(); });
            if (FJobs.empty())
                return;
            // It stays queued while it is written: a reader meanwhile sees it.
            TJob& job = FJobs.front();
            lock.unlock();
            // The lock is released while writing, so jobs can be queued and queued data read
            // meanwhile.
            const QString failure = Perform(job);
            lock.lock();
            Finished(job, failure);
            // Popped only after Finished, so WaitUntilIdle wakes once the last job has fully
            // ended.
            FJobs.pop_front();
            FChanged.notify_all();
        }
    }
    static QString Perform(const TJob& job)
    {
        try {
            if (job.Data)
                WriteNow(job.Path, *job.Data, job.Permissions);
            else
                QFile::remove(job.Path);
        } catch (const Exception& error) {
            return error.Message();
        }
        return {};
    }
    // Under the lock.
    void Finished(TJob& job, const QString& failure)
    {
        const auto queued = FQueued.find(job.Path);
        // The entry exists because Queue made or counted it for this job.
        if (--queued->second.Jobs == 0)
            FQueued.erase(queued);
        if (job.Waited) {
            job.Waited->Failure = failure;
            job.Waited->Done = true;
        } else if (!failure.isEmpty()) {
            // Only a job nobody waits for is reported.
            Report(std::move(job), failure);
        }
    }
    static void Report(TJob job, const QString& failure)
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || !job.Failed) {
            std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
            return;
        }
        // Runs on the application's thread; the QPointer tells whether the receiver still exists
        // by then, otherwise the failure goes to the error stream.
        QMetaObject::invokeMethod(application, [receiver = job.Receiver, failed = std::move(job.Failed), failure] {
            if (receiver)
                failed(failure);
            else
                std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        });
    }

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<TJob> FJobs;
    std::map<QString, TQueued> FQueued;
    std::thread FThread;
    bool FStopping = false;
};
}

void WriteFileLater(const QString& path, const QByteArray& data, std::optional<QFileDevice::Permissions> permissions,
                    QObject* receiver, TWriteFailed failed)
{
    TFileWriter::Instance().Queue({path, data, permissions, receiver, std::move(failed), nullptr});
}

void RemoveFileLater(const QString& path)
{
    TFileWriter::Instance().Queue({path, std::nullopt, std::nullopt, nullptr, {}, nullptr});
}

std::optional<std::optional<QByteArray>> QueuedFile(const QString& path)
{
    return TFileWriter::Instance().Queued(path);
}

void FinishFileWrites()
{
    TFileWriter::Instance().WaitUntilIdle();
}

void WriteFileAtomic(const QString& path, const QByteArray& data, std::optional<QFileDevice::Permissions> permissions)
{
    TWaited waited;
    TFileWriter& writer = TFileWriter::Instance();
    // The pointer to the local stays valid because this call does not return before Done is set.
    writer.Queue({path, data, permissions, nullptr, {}, &waited});
    writer.Wait(waited);
    if (!waited.Failure.isEmpty())
        throw Exception(waited.Failure);
}

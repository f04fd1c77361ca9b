#include "base/FileIO.h"
#include "base/FileWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {
QByteArray OnDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
}

// Queued writes and removals of one file land in the order asked, and reading the file meanwhile
// gives the last of them, as the disk will hold it.
TEST(FileWriter, AFileReadsAsItsLastQueuedChangeAndLandsSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("people/1.ini");
    struct TStep {
        const char* Data; // nullptr: removed
    };
    const TStep steps[] = {{"first"}, {"second"}, {nullptr}, {"third"}, {nullptr}, {"fourth"}};
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Data ? step.Data : "(removed)");
        if (step.Data)
            WriteFileLater(path, step.Data, std::nullopt, nullptr, {});
        else
            RemoveFileLater(path);
        const std::optional<QByteArray> read = ReadFileIfExists(path);
        EXPECT_EQ(read.has_value(), step.Data != nullptr);
        if (step.Data && read) {
            EXPECT_EQ(*read, step.Data);
        }
    }
    // A waited write comes after what was queued before it.
    WriteFileAtomic(dir.filePath("people/2.ini"), "other");
    FinishFileWrites();
    EXPECT_EQ(QueuedFile(path), std::nullopt);
    EXPECT_EQ(OnDisk(path), "fourth");
    EXPECT_EQ(OnDisk(dir.filePath("people/2.ini")), "other");
    RemoveFileLater(path);
    FinishFileWrites();
    EXPECT_FALSE(QFile::exists(path));
}

// A file that cannot be written is told on the main thread to whoever asked for it, while they
// are there; the one asked for the next file never hears of it.
TEST(FileWriter, AFailureIsToldOnTheMainThreadToAReceiverStillThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile(dir.filePath("taken")).open(QIODevice::WriteOnly));
    const QString impossible = dir.filePath("taken/Settings.ini"); // its folder is a file
    QObject receiver;
    auto gone = std::make_unique<QObject>();
    QStringList told;
    Qt::HANDLE toldOn = nullptr;
    WriteFileLater(impossible, "x", std::nullopt, &receiver, [&](const QString& message) {
        told << message;
        toldOn = QThread::currentThreadId();
    });
    WriteFileLater(impossible, "y", std::nullopt, gone.get(), [&](const QString& message) { told << "gone: " + message; });
    WriteFileLater(dir.filePath("Settings.ini"), "z", std::nullopt, &receiver, [&](const QString& message) { told << message; });
    gone.reset();
    FinishFileWrites();
    const QDeadlineTimer deadline(5000);
    while (told.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1) << told.join("\n").toStdString();
    EXPECT_TRUE(told[0].contains(impossible)) << told[0].toStdString();
    EXPECT_EQ(toldOn, QThread::currentThreadId());
    EXPECT_THROW(WriteFileAtomic(impossible, "w"), std::exception);
    EXPECT_EQ(OnDisk(dir.filePath("Settings.ini")), "z");
}

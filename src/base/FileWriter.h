#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <optional>

class QObject;

// Every file of the program is written, whole (QSaveFile), or removed on one thread of its own,
// one after another in the order asked: writing and syncing a file can take seconds on a slow
// disk, which the window's thread never waits for. Until then, what is queued for a path is what
// ReadFileIfExists gives. WriteFileAtomic (FileIO.h) queues too, and waits.

using TWriteFailed = std::function<void(const QString& message)>;

// Queues the file and returns at once. A failure is handed to failed on the main thread, unless
// the receiver is gone by then.
void WriteFileLater(const QString& path, const QByteArray& data, std::optional<QFileDevice::Permissions> permissions,
                    QObject* receiver, TWriteFailed failed);
// Queues the file's removal behind its writes.
void RemoveFileLater(const QString& path);
// What is queued for the path: its bytes, or nullopt inside when it is to be removed; nullopt
// when nothing is queued for it.
std::optional<std::optional<QByteArray>> QueuedFile(const QString& path);
// Waits until every queued file is written or removed.
void FinishFileWrites();

#include "FileIO.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
[[noreturn]] void RaiseWriteError(const QString& path, const QString& reason)
{
    throw Exception(QCoreApplication::translate("FileIO", "Не удалось записать файл \"%1\": %2").arg(path, reason));
}
}

std::optional<QByteArray> ReadFileIfExists(const QString& path)
{
    // Opened first: a long list reads a thousand files at start-up, and a look beforehand is a
    // system call more each.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    if (!file.exists())
        return std::nullopt;
    throw Exception(QCoreApplication::translate("FileIO", "Не удалось открыть файл \"%1\": %2")
                        .arg(path, file.errorString()));
}

void WriteFileAtomic(const QString& path, const QByteArray& data,
                     std::optional<QFileDevice::Permissions> permissions)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        RaiseWriteError(path, QCoreApplication::translate("FileIO", "не удалось создать папку"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        RaiseWriteError(path, file.errorString());
    // Set before the data goes in, so a secret is never readable by others, not even briefly.
    if (permissions && !file.setPermissions(*permissions)) {
        file.cancelWriting();
        RaiseWriteError(path, file.errorString());
    }
    // The last of the data leaves the buffer in flush(); commit() would rename a file cut short
    // by a full disk over the good one (Qt 6.4 ignores that failure), so it is checked first.
    if (file.write(data) != data.size() || !file.flush() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        RaiseWriteError(path, reason);
    }
}

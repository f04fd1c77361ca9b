#include "FileIO.h"

#include "Exception.h"
#include "FileWriter.h"

#include <QCoreApplication>
#include <QFile>

std::optional<QByteArray> ReadFileIfExists(const QString& path)
{
    if (std::optional<std::optional<QByteArray>> queued = QueuedFile(path))
        return *queued;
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

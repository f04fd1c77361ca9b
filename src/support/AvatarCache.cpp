#include "AvatarCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TidyAvatarCache(const QString& dir)
{
    // Newest first: the first of a name is the one kept. Only names with a query are looked at
    // closely: the start-up of a long list reads this folder every time.
    const QFileInfoList files =
        QDir(dir).entryInfoList({QStringLiteral("*[?]*")}, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        const qsizetype query = name.indexOf(QLatin1Char('?'));
        if (query < 0)
            continue;
        const QString kept = file.dir().filePath(name.left(query));
        if (query == 0 || QFile::exists(kept) || !QFile::rename(file.filePath(), kept))
            QFile::remove(file.filePath());
    }
}

#pragma once

#include <QString>
#include <QStringList>

enum class TUpdateInstall {
    // Nothing waits, or the program file cannot be moved aside: the program starts as it is.
    Nothing,
    // The updated program was started and takes over: this process must end at once.
    HandedOver,
    // What waits is not signed as an update must be: the update folder was emptied.
    Refused,
};

// Installs a downloaded program update, checked again against publicKey, and starts the updated
// program.
TUpdateInstall InstallUpdates(const QString& publicKey);

// Moves every file and sub-directory of source into target, but the names in excluded; a file
// that cannot be copied within 20 attempts stays where it was. Nothing is reported.
void MoveDirContents(const QString& source, const QString& target, const QStringList& excluded);
// True when the directory holds no entry (also when it cannot be listed).
bool IsDirEmpty(const QString& dir);
// True when name equals one of the list, both lower-cased.
bool IsNameInList(const QString& name, const QStringList& list);

#pragma once

#include <QString>
#include <QStringList>

// Installs a downloaded program update and starts the updated program, which takes over:
// true means this process must end at once. False when there is nothing to install or the
// program file cannot be moved aside.
bool InstallUpdates();

// Moves every file and sub-directory of source into target, but the names in excluded; a file
// that cannot be copied within 20 attempts stays where it was. Nothing is reported.
void MoveDirContents(const QString& source, const QString& target, const QStringList& excluded);
// True when the directory holds no entry (also when it cannot be listed).
bool IsDirEmpty(const QString& dir);
// True when name equals one of the list, both lower-cased.
bool IsNameInList(const QString& name, const QStringList& list);

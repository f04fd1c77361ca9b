#pragma once

#include <QString>
#include <QStringList>

// Where the program's files live. Every directory text ends with "/" and keeps its "..".
QString ProgramDir();
// Installed by the system's packages (bin/ beside share/peerglow/), not run from a folder of its own.
bool InstalledLayout();
// The notification sounds: audio/ beside the program, or where the package put them.
QString SoundsDir();
// The login helper: beside the program, or in libexec/peerglow/ where the package put it.
QString LoginHelperPath();
// The module with the sound machinery, loaded at the first sound.
QString SoundModulePath();
QString UserDataDir();
QString UsersDir();
QString UpdatesDir();
// The program updates itself only where it may write beside its own directory and was not
// installed by the system's packages.
bool ProgramUpdatesAllowed();
// Tests keep their data, and the updates they download (in its Updates/), in a directory of
// their own; empty restores the real ones.
void OverrideUserDataDir(const QString& dir);

// Names of the entries of dir matching mask, in the order the file system lists them, unfiltered.
void ListFiles(const QString& dir, const QString& mask, QStringList& list);

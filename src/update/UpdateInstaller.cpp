/*
 * Installs a downloaded update when the program starts. InstallUpdates checks the waiting files
 * again and empties the directory on a refusal. Otherwise it renames the running program file to
 * "<name>.old" if the update brings a file of that name. It then deletes the signatures, moves
 * everything into the program directory, and starts the program with "-afterupdate" before the
 * current arguments. Each file is copied to "<target>.part" and then moved over its target; failed
 * moves are retried.
 */
#include "UpdateInstaller.h"

#include "support/Directories.h"
#include "support/DisplayVersion.h"
#include "SignedUpdate.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

namespace {
// Up to 20 tries with a 10 ms sleep after each failure, so about 200 ms of waiting for a busy
// file.
constexpr int CopyAttempts = 20;
constexpr int CopyRetryMs = 10;

QString WithSlash(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// Copies over whatever is at target in one step, then lets the source go.
bool MoveFile(const QString& source, const QString& target)
{
    const QString partial = target + QStringLiteral(".part");
    // A stale partial copy from an earlier run goes first, because QFile::copy does not overwrite
    // an existing file.
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    // On failure the partial copy is removed and the source stays, so the next attempt starts
    // clean.
    if (!MoveFileOver(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    // The source goes only once its copy is in place; if removal fails, the file stays in the
    // update folder.
    QFile::remove(source);
    return true;
}
}

bool IsNameInList(const QString& name, const QStringList& list)
{
    // The current locale lower-cases both sides, so "App.EXE" matches "app.exe".
    const QLocale locale;
    const QString lower = locale.toLower(name);
    for (const QString& item : list)
        if (locale.toLower(item) == lower)
            return true;
    return false;
}

bool IsDirEmpty(const QString& dir)
{
    return QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void MoveDirContents(const QString& source, const QString& target, const QStringList& excluded)
{
    const QString from = WithSlash(source);
    const QString to = WithSlash(target);
    const QDir dir(from);
    const auto entries = [&](QDir::Filters kind) {
        return dir.entryList(kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    };
    // Files come before directories. Excluded names apply at every depth, because the recursion
    // passes the same list.
    for (const QString& name : entries(QDir::Files)) {
        if (IsNameInList(name, excluded))
            continue;
        // The loop stops at the first success. After the last failure the file stays in source,
        // and nothing is reported.
        for (int attempt = 0; attempt < CopyAttempts && !MoveFile(from + name, to + name); ++attempt)
            QThread::msleep(CopyRetryMs);
    }
    for (const QString& name : entries(QDir::Dirs)) {
        if (IsNameInList(name, excluded))
            continue;
        // mkdir fails when the directory already exists, and the contents are then merged into it.
        QDir().mkdir(to + name);
        MoveDirContents(from + name, to + name, excluded);
        // rmdir removes only an empty directory, so one holding a file that could not be moved
        // stays.
        QDir().rmdir(from + name);
    }
}

TUpdateInstall InstallUpdates(const QString& publicKey)
{
    const QString updates = UpdatesDir();
    // A missing or empty update directory leaves nothing to install.
    if (!QFileInfo(updates).isDir() || IsDirEmpty(updates))
        return TUpdateInstall::Nothing;
    // The files may have changed on disk since they were downloaded.
    if (!RefusalOfUpdate(updates, WaitingUpdateFiles(updates), publicKey, ProgramVersion()).isEmpty()) {
        // A refused update is deleted so it is not checked again at every start.
        ClearUpdates(updates);
        return TUpdateInstall::Refused;
    }
    // Taken before the move: the running file's own name follows it.
    const QString program = ProgramFilePath();
    const QString moved = program + QStringLiteral(".old");
    // True when the update has a top-level file with the program's file name. For example, "app"
    // in the updates folder replaces ".../app".
    const bool replacesProgram = QFileInfo(updates + QFileInfo(program).fileName()).isFile();
    // If the rename fails, nothing has been touched yet, including the signatures, so the update
    // still waits intact for the next start.
    if (replacesProgram && !QFile::rename(program, moved))
        return TUpdateInstall::Nothing;
    // Signatures are deleted before the move, so they never reach the program directory.
    RemoveSignatures(updates);
    MoveDirContents(updates, ProgramDir(), {});
    // The new program file is as runnable as the one it replaces.
    if (replacesProgram)
        QFile::setPermissions(program, QFile::permissions(moved));
    const QStringList arguments = QStringList(QStringLiteral("-afterupdate")) + CommandLineArguments();
    // With ProgramInstance set, the start goes through its HandOverTo; otherwise the program is
    // started with RunProcess.
    const bool started =
        ProgramInstance ? ProgramInstance->HandOverTo(program, arguments) : RunProcess(program, arguments);
    return started ? TUpdateInstall::HandedOver : TUpdateInstall::Nothing;
}

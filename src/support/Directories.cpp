/*
 * Works out where the program's files and the user's data live, starting from the directory of the
 * running executable. InstalledLayout chooses between a self-contained folder and a system package
 * layout, and the paths to the sounds, the helper and the module follow that choice. Most results
 * are computed once and cached in statics. User data and updates can be redirected with
 * OverrideUserDataDir; otherwise user data goes beside the program's folder when it may update
 * itself, or else into the user's generic data location.
 */
#include "Directories.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProgramDir()
{
    // Ends with "/", so callers can append names directly.
    static const QString dir = QFileInfo(ProgramFilePath()).absolutePath() + QLatin1Char('/');
    return dir;
}

bool InstalledLayout()
{
    // A folder with audio/ beside the program counts as self-contained even if share/peerglow also
    // exists one level up.
    static const bool installed = !QFileInfo(ProgramDir() + QStringLiteral("audio")).isDir()
                                  && QFileInfo(ProgramDir() + QStringLiteral("../share/peerglow")).isDir();
    return installed;
}

QString SoundsDir()
{
    return InstalledLayout() ? ProgramDir() + QStringLiteral("../share/peerglow/audio/")
                             : ProgramDir() + QStringLiteral("audio/");
}

QString LoginHelperPath()
{
    return InstalledLayout() ? ProgramDir() + QStringLiteral("../libexec/peerglow/peerglow-login")
                             : ProgramDir() + QStringLiteral("peerglow-login");
}

QString SoundModulePath()
{
    const QString name = QStringLiteral("peerglow-sound" PEERGLOW_MODULE_SUFFIX);
    return InstalledLayout() ? ProgramDir() + QStringLiteral("../libexec/peerglow/") + name : ProgramDir() + name;
}

namespace {
// Empty means no override; the value lasts for the whole process.
QString& UserDataOverride()
{
    static QString dir;
    return dir;
}
}

void OverrideUserDataDir(const QString& dir)
{
    // "/tmp/t" is stored as "/tmp/t/", and empty text stays empty.
    UserDataOverride() = dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString UserDataDir()
{
    // The override is checked on every call, so tests can set it and clear it at any time, while
    // the real directory is computed only once.
    if (!UserDataOverride().isEmpty())
        return UserDataOverride();
    // Installed by the system, or unable to write beside its directory: the user's own data folder.
    static const QString dir = [] {
        if (ProgramUpdatesAllowed())
            return ProgramDir() + QStringLiteral("../UserData/");
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Peerglow/");
    }();
    return dir;
}

QString UsersDir()
{
    return UserDataDir() + QStringLiteral("Users/");
}

QString UpdatesDir()
{
    if (!UserDataOverride().isEmpty())
        return UserDataOverride() + QStringLiteral("Updates/");
    return ProgramDir() + QStringLiteral("../Updates/");
}

bool ProgramUpdatesAllowed()
{
    // UserData/ and Updates/ are made in "..", so that directory must be writable.
    return !InstalledLayout() && QFileInfo(ProgramDir() + QStringLiteral("..")).isWritable();
}

void ListFiles(const QString& dir, const QString& mask, QStringList& list)
{
    // The list is replaced, not appended to.
    list = QDir(dir).entryList({mask}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
}

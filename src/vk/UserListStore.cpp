/*
 * Loads the watched people at start-up and saves them. They come either from the single legacy
 * Users.ini, which is converted into per-person files and then moved or removed, or from the
 * person files in the users folder. Either way at most MaxListedUsers people are loaded, each with
 * notifications blocked.
 */
#include "UserListStore.h"

#include "VKStoredUser.h"
#include "VKUsers.h"
#include "support/AvatarCache.h"
#include "support/Directories.h"
#include "support/IniFile.h"
#include "support/TextUtils.h"

#include <QDir>
#include <QFile>

namespace {
// Names of this length were given to person files by an older version.
constexpr int OlderFileNameLength = 36;

std::shared_ptr<TVKStoredUser> NewListedUser(TVKUsers& list, const TPeopleFolders& folders)
{
    auto user = std::make_shared<TVKStoredUser>(folders);
    user->SetNotifyBlocked(true);
    list.Add(user);
    return user;
}

void ConvertLegacyList(TVKUsers& list, const QString& legacyPath, const TPeopleFolders& folders)
{
    TIniFile legacy = TIniFile::FromFile(legacyPath);
    const QStringList sections = legacy.Sections();
    // Sections become people in file order, and SaveUsers writes each to its own file before the
    // legacy file is touched below.
    for (int i = 0; i < sections.size() && i < MaxListedUsers; ++i)
        NewListedUser(list, folders)->LoadFromIniFile(legacy, sections[i], legacyPath);
    SaveUsers(list);
    // Beyond the limit nothing is thrown away: the file stays, out of the way, for the user.
    if (sections.size() > MaxListedUsers) {
        // Any earlier .old is removed first, because QFile::rename does not replace an existing
        // file.
        QFile::remove(legacyPath + QStringLiteral(".old"));
        QFile::rename(legacyPath, legacyPath + QStringLiteral(".old"));
    } else {
        QFile::remove(legacyPath);
    }
}

void LoadPersonFiles(TVKUsers& list, const TPeopleFolders& folders)
{
    QStringList names;
    ListFiles(folders.Users, QStringLiteral("*.ini"), names);
    for (int i = 0; i < names.size() && i < MaxListedUsers; ++i) {
        const QString path = folders.Users + names[i];
        const auto user = NewListedUser(list, folders);
        user->Load(path);
        // A file named by the older scheme is written again at the person's FilePath, then the old
        // file is removed.
        if (names[i].size() == OlderFileNameLength) {
            user->Save(user->FilePath()); // written first: the old file is the only copy
            QFile::remove(path);
        }
    }
}
}

void LoadUsers(TVKUsers& list, const QString& dataDir, const TPeopleFolders& folders)
{
    TidyAvatarCache(folders.Avatars);
    const QString legacyPath = dataDir + QStringLiteral("Users.ini");
    if (QFile::exists(legacyPath))
        ConvertLegacyList(list, legacyPath, folders);
    else
        LoadPersonFiles(list, folders);
}

void SaveUsers(const TVKUsers& list, bool changedOnly)
{
    for (const auto& user : list)
        if (auto* stored = dynamic_cast<TVKStoredUser*>(user.get()); stored && (!changedOnly || stored->Changed()))
            stored->Save(stored->FilePath());
}

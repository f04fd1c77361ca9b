/*
 * A watched person kept in a file of its own. It loads its keys from an ini section and converts
 * keys left by older versions. After each refresh it decides whether the file is due and hands a
 * record of its values to the refresh work. SetProfileID and the destructor keep the instance
 * counter in step with the profile id. TakeRecord is where the person is marked as written: it
 * stores a digest of the values and the time, and clears the changed flag.
 */
#include "VKStoredUser.h"

#include "InstanceCounter.h"
#include "support/Clock.h"
#include "support/DateTimeText.h"
#include "support/IniFile.h"
#include "support/PageUrl.h"

#include <QFile>

namespace {
// The Windows program wrote "not set" as the day count 0: 30.12.1899 at midnight.
QDateTime ReadLastOnline(const QString& text)
{
    const QDateTime moment = TextToDateTime(text);
    // A stored value equal to that moment reads as no time, an invalid QDateTime.
    if (moment == QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
        return {};
    return moment;
}

TProfileState ReadState(const TIniFile& ini, const QString& section)
{
    const int value = ini.ReadInteger(section, QStringLiteral("ProfileState"), 0);
    // A missing key reads as 0 and, like any other number outside psNormal to psBanned, ends up as
    // psNormal.
    return value >= psNormal && value <= psBanned ? TProfileState(value) : psNormal;
}
}

TVKStoredUser::TVKStoredUser(const TPeopleFolders& folders) : FFolders(folders)
{
    Avatar().SetSaveToDisk(true);
    Avatar().SetDirectory(folders.Avatars);
}

TVKStoredUser::~TVKStoredUser()
{
    // With no counter, nothing is counted.
    if (InstanceCounter)
        InstanceCounter->DecCounter(ProfileID());
}

void TVKStoredUser::SetProfileID(qint64 value)
{
    // The count moves from the old id to the new one, so each id's count equals the stored users
    // holding it; setting the same id again changes nothing.
    if (value != ProfileID() && InstanceCounter) {
        InstanceCounter->DecCounter(ProfileID());
        InstanceCounter->IncCounter(value);
    }
    TVKUser::SetProfileID(value);
}

void TVKStoredUser::DoUpdated()
{
    FHasBeenUpdated = true;
    TVKUser::DoUpdated();
}

void TVKStoredUser::LoadFromXMLNode(const TUserInfo& info, TRefreshWork& work)
{
    const bool wasOnline = Online();
    TVKUser::LoadFromXMLNode(info, work);
    // Compared with the value from before the base class applied the answer.
    FStateChanged = Online() != wasOnline;
    // A save is queued only when it is due, a users folder is set and the optional CanSaveFile
    // hook allows it. TakeRecord marks the person written before Run writes anything, and a failed
    // write is turned back into a change through MarkChanged.
    if (FileDue() && !FFolders.Users.isEmpty() && (!CanSaveFile || CanSaveFile(*this)))
        work.AddFileSave(shared_from_this(), FilePath(), TakeRecord());
}

// Someone online has a new last-seen time at every refresh: that alone is written at most once a
// minute, and at once when they are offline. Any other change is written at once.
bool TVKStoredUser::FileDue() const
{
    if (!FChanged)
        return false;
    // An online person last written fewer than LastSeenWriteSeconds ago falls through to the
    // digest check, so only a change besides LastOnline writes the file early.
    if (!Online() || !FWrittenAt.isValid() || FWrittenAt.secsTo(Now()) >= LastSeenWriteSeconds)
        return true;
    // A missing digest, as after MarkChanged, counts as a difference.
    return !FWrittenValues || *FWrittenValues != ValuesDigest(Record());
}

// A few bytes a person rather than a copy of the record: 999 people are kept all day.
size_t TVKStoredUser::ValuesDigest(const TRefreshWork::TFileRecord& record)
{
    // LastOnline is left out, so a change of the last-seen time alone keeps the digest equal and
    // waits for the time limit.
    size_t digest = 0;
    for (const auto& [key, value] : record)
        if (key != QStringLiteral("LastOnline"))
            digest = qHashMulti(digest, key, value);
    return digest;
}

void TVKStoredUser::MarkChanged()
{
    TVKUser::MarkChanged();
    // Dropping the digest lets FileDue treat the next check as a real change, so a failed write is
    // tried again at the next refresh rather than after the time limit.
    FWrittenValues.reset();
}

void TVKStoredUser::SetCustomName(const QString& value)
{
    if (value != FCustomName)
        FChanged = true;
    FCustomName = value;
}

namespace {
const QString NotifyKey = QStringLiteral("Notify");
const QString NotifyTexts[] = {QStringLiteral("all"), QStringLiteral("online"), QStringLiteral("none")};

// A file without the key, or with a value we do not know, notifies about everything.
TNotifyMode ReadNotifyMode(const QString& text)
{
    // The mode is the index into NotifyTexts, so TNotifyMode's values must follow that order: all,
    // online, none.
    for (int mode = 0; mode < 3; ++mode)
        if (text == NotifyTexts[mode])
            return TNotifyMode(mode);
    return TNotifyMode::All;
}
}

void TVKStoredUser::SetNotifyMode(TNotifyMode value)
{
    if (value != FNotifyMode)
        FChanged = true;
    FNotifyMode = value;
}

bool TVKStoredUser::Announced(bool cameOnline) const
{
    // OnlyOnline announces only a person coming online; the remaining mode announces nothing.
    return FNotifyMode == TNotifyMode::All || (cameOnline && FNotifyMode == TNotifyMode::OnlyOnline);
}

QString TVKStoredUser::GetFilename() const
{
    return QString::number(ProfileID()) + QStringLiteral(".ini");
}

TRefreshWork::TFileRecord TVKStoredUser::Record() const
{
    return {
        {QStringLiteral("Url"), Url()},
        {QStringLiteral("Name"), Name()},
        {QStringLiteral("ProfileID"), QString::number(ProfileID())},
        {QStringLiteral("PageID"), PageID()},
        {QStringLiteral("AvatarUrl"), Avatar().Url()},
        {QStringLiteral("LastOnline"), DateTimeToText(LastOnline())},
        {QStringLiteral("ProfileState"), QString::number(int(ProfileState()))},
        {QStringLiteral("CustomName"), FCustomName},
        {NotifyKey, NotifyTexts[int(FNotifyMode)]},
    };
}

TRefreshWork::TFileRecord TVKStoredUser::TakeRecord()
{
    TRefreshWork::TFileRecord record = Record();
    // FileDue compares against this digest and time at the next refresh.
    FWrittenValues = ValuesDigest(record);
    FWrittenAt = Now();
    FChanged = false;
    return record;
}

void TVKStoredUser::SaveToIniFile(TIniFile& ini, const QString& section)
{
    for (const auto& [key, value] : TakeRecord())
        ini.WriteString(section, key, value);
}

void TVKStoredUser::LoadFromIniFile(TIniFile& ini, const QString& section, const QString& iniPath)
{
    FUrl = ini.ReadString(section, QStringLiteral("Url"), QString());
    NormalizePageUrl(FUrl, Site());
    SetName(ini.ReadString(section, QStringLiteral("Name"), QString()));
    SetCustomName(ini.ReadString(section, QStringLiteral("CustomName"), QString()));
    FNotifyMode = ReadNotifyMode(ini.ReadString(section, NotifyKey, QString()));
    SetProfileID(ini.ReadInt64(section, QStringLiteral("ProfileID"), 0));
    SetPageID(ini.ReadString(section, QStringLiteral("PageID"), QString()));
    SetLastOnline(ReadLastOnline(ini.ReadString(section, QStringLiteral("LastOnline"), QString())));
    SetProfileState(ReadState(ini, section));
    // A loaded person counts as offline, whatever they were when saved, until a refresh says
    // otherwise.
    SetOnline(false);
    Avatar().SetUrl(ini.ReadString(section, QStringLiteral("AvatarUrl"), QString()));
    // SetCustomName above may have set the flag; loading is not a change, so it is cleared after
    // all the setters.
    FChanged = false;
    // An undecodable cache file (an interrupted download of an older version) costs the person
    // only its picture until the next refresh brings it again.
    Avatar().LoadFromFileLater();
    ConvertOlderKeys(ini, section, iniPath);
}

void TVKStoredUser::ConvertOlderKeys(TIniFile& ini, const QString& section, const QString& iniPath)
{
    const QString blockName = QStringLiteral("BlockName");
    const QString avatarFile = QStringLiteral("AvatarFile");
    const bool hasBlockName = ini.ValueExists(section, blockName);
    const bool hasAvatarFile = ini.ValueExists(section, avatarFile);
    if (hasBlockName) {
        if (ini.ReadBool(section, blockName, false)) {
            // A set BlockName becomes a custom name equal to the current name. It is written to
            // the ini here because FCustomName is assigned directly and the person is not marked
            // changed.
            FCustomName = Name();
            ini.WriteString(section, QStringLiteral("CustomName"), FCustomName);
        }
        ini.DeleteKey(section, blockName);
    }
    if (hasAvatarFile) {
        const QString name = ini.ReadString(section, avatarFile, QString());
        // Only a plain file name inside the avatar directory, never a path elsewhere.
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')))
            QFile::remove(FFolders.Avatars + name);
        ini.DeleteKey(section, avatarFile);
    }
    // The file is rewritten only when an old key was found, so a current file is left untouched on
    // load.
    if (hasBlockName || hasAvatarFile)
        ini.SaveToFile(iniPath);
}

void TVKStoredUser::Save(const QString& filename)
{
    WriteUserFile(filename, TakeRecord());
}

void TVKStoredUser::SaveLater(QObject* receiver, TWriteFailed failed)
{
    const QString path = FilePath();
    // TakeRecord marks the person written when the write is queued, before it happens; failed is
    // how a later failure is reported.
    WriteFileLater(path, UserFileBytes(path, TakeRecord()), std::nullopt, receiver, std::move(failed));
}

void TVKStoredUser::Load(const QString& filename)
{
    TIniFile ini = TIniFile::FromFile(filename);
    LoadFromIniFile(ini, QStringLiteral("User"), filename);
}

// Behind the file's queued writes, which would bring it back.
void TVKStoredUser::DeleteUserFile()
{
    RemoveFileLater(FilePath());
}

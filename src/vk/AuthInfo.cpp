/*
 * Keeps the VK account session. It loads and saves the session to an ini section, passes its
 * secrets through an optional TSecretKeeper, and fetches and reads unread messages. SecretFields
 * binds three key names to member strings, and Load, ToBytes, HasSecret and SetSecretValue all
 * walk that one list. Save and SaveLater share ToBytes, which rereads the file on disk, so only
 * this section's keys change. Messages come in three steps: GetMessagesUrl, then FetchMessages,
 * then LoadMessagesFromXML.
 */
#include "AuthInfo.h"

#include "SignApiUrl.h"
#include "base/FileIO.h"
#include "net/VKHttp.h"
#include "support/Clock.h"
#include "support/IniFile.h"
#include "support/SecretKeeper.h"

#include <QCoreApplication>
#include <QFile>
#include <pugixml.hpp>

#include <cstdlib>

namespace {
// Written files get these permissions, and an existing file is set to them before it is read.
const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
QString WrongMessagesFormat()
{
    return QCoreApplication::translate("AuthInfo", "Получен неверный формат списка сообщений");
}
}

// The user object exists from construction on, so User() and Connected() always have one to use.
TAuthInfo::TAuthInfo() : FUser(std::make_shared<TVKUser>())
{
    FUser->SetAutoLoadAvatar(false);
}

void TAuthInfo::Connect(const TApiAccess& access)
{
    // The page is looked up by "id" and the number; for example, profile 12345 gives "id12345".
    FUser->UpdateInfo(QStringLiteral("id") + QString::number(FUser->ProfileID()), access);
}

void TAuthInfo::SetVkIdSession(const QString& refreshToken, const QString& deviceId, const QDateTime& expires)
{
    FRefreshToken = refreshToken;
    FDeviceID = deviceId;
    FTokenExpires = expires;
}

void TAuthInfo::Disconnect()
{
    FToken.clear();
    FSecret.clear();
    // The VK ID fields are cleared as well. Profile ID 0 makes Connected() false.
    SetVkIdSession({}, {}, {});
    FUser->SetProfileID(0);
    FUser->SetPageID(QString());
    FUser->SetName(QString());
}

void TAuthInfo::LoadFromIniFile(const TIniFile& ini, const QString& section)
{
    FUser->SetProfileID(ini.ReadInt64(section, QStringLiteral("ProfileID"), 0));
    FUser->SetPageID(ini.ReadString(section, QStringLiteral("PageID"), QString()));
    FUser->SetName(ini.ReadString(section, QStringLiteral("Name"), QString()));
    FToken = ini.ReadString(section, QStringLiteral("Token"), QString());
    FSecret = ini.ReadString(section, QStringLiteral("Secret"), QString());
    // The expiry is stored as seconds since the epoch. An empty value gives an invalid QDateTime;
    // a non-numeric one reads as 0, the epoch.
    const QString expires = ini.ReadString(section, QStringLiteral("TokenExpires"), QString());
    SetVkIdSession(ini.ReadString(section, QStringLiteral("RefreshToken"), QString()),
                   ini.ReadString(section, QStringLiteral("DeviceID"), QString()),
                   expires.isEmpty() ? QDateTime() : QDateTime::fromSecsSinceEpoch(expires.toLongLong()));
}

void TAuthInfo::SaveToIniFile(TIniFile& ini, const QString& section) const
{
    ini.WriteInteger(section, QStringLiteral("ProfileID"), FUser->ProfileID());
    ini.WriteString(section, QStringLiteral("PageID"), FUser->PageID());
    ini.WriteString(section, QStringLiteral("Name"), FUser->Name());
    ini.WriteString(section, QStringLiteral("Token"), FToken);
    ini.WriteString(section, QStringLiteral("Secret"), FSecret);
    // Only a VK ID session has these: the signed protocol's file stays as it was.
    const QString keys[] = {QStringLiteral("RefreshToken"), QStringLiteral("DeviceID"), QStringLiteral("TokenExpires")};
    // Deleting the keys also drops any left over from an earlier VK ID session in the same
    // section.
    if (FRefreshToken.isEmpty()) {
        for (const QString& key : keys)
            ini.DeleteKey(section, key);
        return;
    }
    ini.WriteString(section, keys[0], FRefreshToken);
    ini.WriteString(section, keys[1], FDeviceID);
    ini.WriteString(section, keys[2], QString::number(FTokenExpires.toSecsSinceEpoch()));
}

// Each field holds a pointer into this object, so the list is valid only while the object lives.
std::vector<TAuthInfo::TSecretField> TAuthInfo::SecretFields()
{
    return {{QStringLiteral("Token"), &FToken},
            {QStringLiteral("Secret"), &FSecret},
            {QStringLiteral("RefreshToken"), &FRefreshToken}};
}

void TAuthInfo::Load(const QString& path, const QString& section, TSecretKeeper* keeper)
{
    // Permissions are tightened before the file is read.
    if (QFile::exists(path))
        QFile::setPermissions(path, OwnerOnly);
    LoadFromIniFile(TIniFile::FromFile(path), section);
    if (!keeper)
        return;
    // Connected() reflects the profile ID just loaded. A connected session, or a non-empty value,
    // is replaced by what keeper->Take returns for that name and the file's value.
    for (const TSecretField& field : SecretFields()) {
        // What the store holds for a file of no session (lost or replaced) is a leftover: removed.
        if (!Connected() && field.Value->isEmpty())
            keeper->Forget(field.Name);
        else
            *field.Value = keeper->Take(field.Name, *field.Value);
    }
}

void TAuthInfo::Save(const QString& path, const QString& section, TSecretKeeper* keeper)
{
    // The whole file is replaced in one write, readable by its owner only.
    WriteFileAtomic(path, ToBytes(path, section, keeper), OwnerOnly);
}

void TAuthInfo::SaveLater(const QString& path, const QString& section, TSecretKeeper* keeper, QObject* receiver,
                          TWriteFailed failed)
{
    WriteFileLater(path, ToBytes(path, section, keeper), OwnerOnly, receiver, std::move(failed));
}

QByteArray TAuthInfo::ToBytes(const QString& path, const QString& section, TSecretKeeper* keeper)
{
    // Reading the existing file keeps other sections and any unknown keys in this one.
    TIniFile ini = TIniFile::FromFile(path);
    SaveToIniFile(ini, section);
    if (keeper) {
        for (const TSecretField& field : SecretFields()) {
            // Keep is called for all three fields. Its result is written only for keys that
            // SaveToIniFile wrote. For example, with no refresh token the key was deleted above,
            // so ValueExists is false and the key stays out.
            const QString kept = keeper->Keep(field.Name, *field.Value);
            // A key the session does not have stays out of the file.
            if (ini.ValueExists(section, field.Name))
                ini.WriteString(section, field.Name, kept);
        }
    }
    return ini.ToBytes();
}

bool TAuthInfo::HasSecret(const QString& name)
{
    // Names compare case-sensitively against the three fixed keys.
    for (const TSecretField& field : SecretFields())
        if (field.Name == name)
            return true;
    return false;
}

void TAuthInfo::SetSecretValue(const QString& name, const QString& value)
{
    // An unknown name changes nothing.
    for (const TSecretField& field : SecretFields())
        if (field.Name == name)
            *field.Value = value;
}

QString TAuthInfo::GetMessagesUrl(const QDateTime& from, const QString& apiHost) const
{
    // Whole seconds, taken as an absolute value, so a moment in the future counts like one in the
    // past. For example, 90.5 s ago gives 90.
    const qint64 offset = std::llabs(from.msecsTo(Now())) / 1000;
    return ApiUrl(apiHost, QStringLiteral("/method/messages.get.xml?filters=1&fields=first_name&time_offset=")
                      + QString::number(offset),
                  FToken, FSecret);
}

QString TAuthInfo::FetchMessages(const QString& url, const THttpOptions& http)
{
    // An empty body raises.
    const QString body = HttpGet(url, QString(), http);
    if (body.isEmpty())
        throw Exception(QStringLiteral("Empty response"));
    return body;
}

void TAuthInfo::LoadMessagesFromXML(const QString& xml)
{
    pugi::xml_document document;
    const QByteArray bytes = xml.toUtf8();
    // A parse failure raises before FMessages is cleared, so the earlier messages remain.
    if (!document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8))
        throw Exception(WrongMessagesFormat());
    // Cleared before the error check, so an error answer leaves Messages empty.
    FMessages.clear();
    const pugi::xml_node root = document.document_element();
    // An error answer is not a list of messages.
    if (QLatin1String(root.name()) == QLatin1String("error"))
        throw Exception(QString::fromUtf8(root.child("error_msg").child_value()));
    // The first element child, which count marks, is skipped. Every later element becomes a
    // message, and text or comment nodes are ignored.
    bool count = true;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (count) {
            count = false;
            continue;
        }
        auto message = std::make_unique<TVKMessage>();
        message->LoadFromXMLNode(child);
        FMessages.push_back(std::move(message));
    }
}

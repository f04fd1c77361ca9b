/*
 * Reads and writes the settings file through the PEERGLOW_SETTINGS table. Each row expands into a
 * read in Load, a write in ToBytes and, for Secret rows, a visit in ForEachSecret. The
 * [Deployment] section is read separately and is never written. A save re-reads the file so
 * unwritten keys survive. Once a TSecretKeeper is given, TakeSecrets hands the file's secrets to
 * it, and its signals update the fields and trigger a save. Outside merges the deployment, the
 * user's [Service] choices and the compiled-in application.
 */
#include "ProgramSettings.h"

#include "Clock.h"
#include "DateTimeText.h"
#include "IniFile.h"
#include "SecretKeeper.h"
#include "base/FileIO.h"
#include "base/FileWriter.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// Only ReadDeployment reads keys from this section; ToBytes keeps it by re-reading the file.
const QString DeploymentSection = QStringLiteral("Deployment");

// The default of the Kept UpdateUrl row, evaluated at each load like every row's default.
QString DefaultUpdateUrl()
{
    return QStringLiteral("https://peerglow.org/update/");
}

// The limits of the table's last column.
template <typename T>
T NoLimit(T value)
{
    return value;
}
// A value below the minimum is raised to it. With AtLeast<3>, an UpdateInterval of 1 in the file
// loads as 3; values at or above 3 pass unchanged.
template <int Minimum>
int AtLeast(int value)
{
    return qMax(Minimum, value);
}

// Each type of the table read and written as the file has always held it.
template <typename T>
T ReadValue(const TIniFile& ini, const QString& section, const QString& key, const T& fallback);
// The primary template is declared only, so a table row of any type without a specialisation here
// fails to link.
template <>
bool ReadValue(const TIniFile& ini, const QString& section, const QString& key, const bool& fallback)
{
    return ini.ReadBool(section, key, fallback);
}
template <>
int ReadValue(const TIniFile& ini, const QString& section, const QString& key, const int& fallback)
{
    return ini.ReadInteger(section, key, fallback);
}
template <>
QString ReadValue(const TIniFile& ini, const QString& section, const QString& key, const QString& fallback)
{
    return ini.ReadString(section, key, fallback);
}
template <>
QDateTime ReadValue(const TIniFile& ini, const QString& section, const QString& key, const QDateTime& fallback)
{
    // Dates are stored as text. Missing or unreadable text gives the row's default, for example
    // LastUpdateCheck's Now().addDays(-1).
    const QDateTime value = TextToDateTime(ini.ReadString(section, key, QString()));
    return value.isValid() ? value : fallback;
}

void WriteValue(TIniFile& ini, const QString& section, const QString& key, bool value)
{
    ini.WriteBool(section, key, value);
}
void WriteValue(TIniFile& ini, const QString& section, const QString& key, int value)
{
    ini.WriteInteger(section, key, value);
}
void WriteValue(TIniFile& ini, const QString& section, const QString& key, const QString& value)
{
    ini.WriteString(section, key, value);
}
void WriteValue(TIniFile& ini, const QString& section, const QString& key, const QDateTime& value)
{
    ini.WriteString(section, key, DateTimeToText(value));
}

TDeploymentValues ReadDeployment(const TIniFile& ini)
{
    TDeploymentValues values;
    // The key compiled in is the default; a non-empty UpdatePublicKey in the file replaces it.
    values.UpdatePublicKey = QStringLiteral(PEERGLOW_UPDATE_PUBLIC_KEY);
    const auto read = [&ini](const char* key, QString& value) {
        const QString text = ini.ReadString(DeploymentSection, QString::fromLatin1(key), QString());
        // An empty or missing key keeps the default of TDeploymentValues, so a deployment cannot
        // blank a field.
        if (!text.isEmpty())
            value = text;
    };
    read("SiteHost", values.SiteHost);
    read("LegacySiteHost", values.LegacySiteHost);
    read("ApiHost", values.ApiHost);
    read("OAuthHost", values.OAuthHost);
    read("LoginHost", values.LoginHost);
    read("AppID", values.AppID);
    read("ProgramSiteUrl", values.ProgramSiteUrl);
    read("GroupUrl", values.GroupUrl);
    read("DonateUrl", values.DonateUrl);
    read("HaveMeProfileID", values.HaveMeProfileID);
    read("CAFile", values.CAFile);
    read("ApiVersion", values.ApiVersion);
    read("ServiceKey", values.ServiceKey);
    read("IdHost", values.IdHost);
    read("RedirectUri", values.RedirectUri);
    read("UpdatePublicKey", values.UpdatePublicKey);
    return values;
}

// No file yet, or only what a deployer leaves: nothing of the user's says which protocol.
bool NewInstallation(const TIniFile& ini)
{
    // With no sections at all, all_of gives true. Any section other than [Deployment], such as
    // [General], makes it an existing installation.
    const QStringList sections = ini.Sections();
    return std::all_of(sections.begin(), sections.end(),
                       [](const QString& section) { return section.compare(DeploymentSection, Qt::CaseInsensitive) == 0; });
}
}

// The Avatars folder sits beside the settings file. The built-in application comes from build-time
// macros.
TProgramSettings::TProgramSettings(const QString& settingsFile)
    : FSettingsFile(settingsFile),
      FAvatarsPath(QFileInfo(settingsFile).path() + QStringLiteral("/Avatars/")),
      FBuiltInApp {QStringLiteral(PEERGLOW_VK_APP_ID), QStringLiteral(PEERGLOW_VK_REDIRECT_URI)}
{
}

void TProgramSettings::Load()
{
    const TIniFile ini = TIniFile::FromFile(FSettingsFile);
#define PEERGLOW_SETTING_LOAD(how, type, name, section, key, value, limit) \
    F##name = limit(ReadValue<type>(ini, QStringLiteral(section), QStringLiteral(key), value));
    // Each row becomes F<name> = limit(read value, or the default when the key is absent).
    PEERGLOW_SETTINGS(PEERGLOW_SETTING_LOAD)
#undef PEERGLOW_SETTING_LOAD
    FDeployment = ReadDeployment(ini);
    // A new installation speaks the API that answers today; an existing one keeps its protocol.
    if (NewInstallation(ini))
        FApiVersion = LiveApiVersion;
}

TServiceChoices TProgramSettings::FixedService() const
{
    // A deployed AppID of the compiled-in "0" fixes nothing: it is what no key gives.
    const bool appFixed = FDeployment.AppID != TDeploymentValues().AppID;
    // An empty field in the result means the deployment leaves that choice to the user's [Service]
    // row.
    return {FDeployment.ApiVersion, appFixed ? FDeployment.AppID : QString(), FDeployment.RedirectUri,
            FDeployment.ServiceKey};
}

TDeploymentValues TProgramSettings::Outside() const
{
    const TServiceChoices fixed = FixedService();
    // The user's value applies only where the deployment is empty and the user has set one.
    const auto choose = [](const QString& deployed, const QString& user, QString& value) {
        if (deployed.isEmpty() && !user.isEmpty())
            value = user;
    };
    TDeploymentValues values = FDeployment;
    choose(fixed.ApiVersion, FApiVersion, values.ApiVersion);
    choose(fixed.AppID, FAppID, values.AppID);
    choose(fixed.RedirectUri, FRedirectUri, values.RedirectUri);
    choose(fixed.ServiceKey, FServiceKey, values.ServiceKey);
    // The built-in application comes whole: its ID with the address registered for it.
    if (values.AppID == TDeploymentValues().AppID && !FBuiltInApp.AppID.isEmpty()) {
        values.AppID = FBuiltInApp.AppID;
        values.RedirectUri = FBuiltInApp.RedirectUri;
    }
    return values;
}

namespace {
// It may hold the proxy's password and the service key.
const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

void TProgramSettings::Save()
{
    // The whole file is rebuilt by ToBytes and written atomically, readable and writable by the
    // owner only.
    WriteFileAtomic(FSettingsFile, ToBytes(), OwnerOnly);
}

void TProgramSettings::SaveLater(QObject* receiver, TWriteFailed failed)
{
    // The same bytes are queued for writing; a failure is reported later to receiver through
    // failed.
    WriteFileLater(FSettingsFile, ToBytes(), OwnerOnly, receiver, std::move(failed));
}

QByteArray TProgramSettings::ToBytes()
{
    // Re-read the file so that the keys we never write ("Kept" rows, [Deployment], anything
    // unknown) stay exactly as they stand.
    TIniFile ini = TIniFile::FromFile(FSettingsFile);
// Kept rows expand to nothing, so their keys stay as the re-read file holds them.
#define PEERGLOW_SETTING_SAVE_Kept(type, name, section, key)
#define PEERGLOW_SETTING_SAVE_Stored(type, name, section, key) \
    WriteValue(ini, QStringLiteral(section), QStringLiteral(key), F##name);
// With a keeper, Keep decides what the file gets: the value while the store has not confirmed it,
// and an empty string once the store holds it. Without a keeper the value itself is written.
#define PEERGLOW_SETTING_SAVE_Secret(type, name, section, key) \
    WriteValue(ini, QStringLiteral(section), QStringLiteral(key), FKeeper ? FKeeper->Keep(#name, F##name) : F##name);
#define PEERGLOW_SETTING_SAVE(how, type, name, section, key, value, limit) \
    PEERGLOW_SETTING_SAVE_##how(type, name, section, key)
    PEERGLOW_SETTINGS(PEERGLOW_SETTING_SAVE)
#undef PEERGLOW_SETTING_SAVE
#undef PEERGLOW_SETTING_SAVE_Secret
#undef PEERGLOW_SETTING_SAVE_Stored
#undef PEERGLOW_SETTING_SAVE_Kept
    return ini.ToBytes();
}

// The visitor gets each Secret field by reference, in table order, so it can read or replace it.
void TProgramSettings::ForEachSecret(const std::function<void(const QString& name, QString& value)>& visit)
{
#define PEERGLOW_SETTING_VISIT_Kept(name)
#define PEERGLOW_SETTING_VISIT_Stored(name)
#define PEERGLOW_SETTING_VISIT_Secret(name) visit(QStringLiteral(#name), F##name);
#define PEERGLOW_SETTING_VISIT(how, type, name, section, key, value, limit) PEERGLOW_SETTING_VISIT_##how(name)
    PEERGLOW_SETTINGS(PEERGLOW_SETTING_VISIT)
#undef PEERGLOW_SETTING_VISIT
#undef PEERGLOW_SETTING_VISIT_Secret
#undef PEERGLOW_SETTING_VISIT_Stored
#undef PEERGLOW_SETTING_VISIT_Kept
}

void TProgramSettings::TakeSecrets(TSecretKeeper* keeper)
{
    // The connections are made before any Take, so an Arrived for a read Take starts reaches this
    // object.
    ListenTo(keeper);
    FKeeper = keeper;
    if (keeper)
        ForEachSecret([keeper](const QString& name, QString& value) { value = keeper->Take(name, value); });
}

void TProgramSettings::ListenTo(TSecretKeeper* keeper)
{
    // Earlier connections are dropped, so switching keeper, or passing null, leaves no handler on
    // the previous one.
    for (const QMetaObject::Connection& connection : FKeeperConnections)
        QObject::disconnect(connection);
    FKeeperConnections.clear();
    if (!keeper)
        return;
    // The keeper is the context object, so the connection ends when the keeper is destroyed. Names
    // with no Secret row are ignored.
    FKeeperConnections.push_back(QObject::connect(keeper, &TSecretKeeper::Arrived, keeper, [this](const QString& name, const QString& value) {
        ForEachSecret([&](const QString& own, QString& field) {
            if (own == name)
                field = value;
        });
    }));
    // Once the store confirms one of our secrets, a save lets ToBytes write it as empty. The
    // save's failure is not reported.
    FKeeperConnections.push_back(QObject::connect(keeper, &TSecretKeeper::Moved, keeper, [this](const QString& name) {
        bool own = false;
        ForEachSecret([&](const QString& secret, QString&) { own = own || secret == name; });
        // A file that cannot be written keeps the secret: the store has it too.
        if (own)
            SaveLater(nullptr, {});
    }));
}

TProxySettings TProgramSettings::Proxy() const
{
    // The fields are listed in the member order of TProxySettings.
    return {FProxyEnabled, FProxyUsername, FProxyPassword, FProxyHost, FProxyPort};
}

void TProgramSettings::SetProxy(const TProxySettings& value)
{
    FProxyEnabled = value.Enabled;
    FProxyUsername = value.Username;
    FProxyPassword = value.Password;
    FProxyHost = value.Host;
    FProxyPort = value.Port;
}

#pragma once

#include "Deployment.h"
#include "base/FileWriter.h"
#include "net/HttpOptions.h"

#include <QDateTime>
#include <QMetaObject>
#include <QString>
#include <climits>
#include <functional>
#include <vector>

// Every setting of Settings.ini, one row each, in the order they are read:
//   X(how, type, property, section, key, default, limit)
// "Stored" rows are written back by Save in this order; "Kept" rows are only read, and a save
// keeps them as they stand in the file; "Secret" rows are stored like "Stored" ones, in the
// system's password store once the settings are given a keeper. The default is evaluated at each load.
#define PEERGLOW_SETTINGS(X)                                                                           \
    X(Stored, bool, AutoLoad, "General", "AutoLoad", true, NoLimit)                                    \
    X(Stored, bool, ShowOnlineNotifications, "General", "ShowNotifications", true, NoLimit)            \
    X(Stored, bool, ShowOfflineNotifications, "General", "ShowOfflineNotifications", false, NoLimit)   \
    X(Stored, bool, AudioNotification, "General", "AudioNotification", true, NoLimit)                  \
    X(Stored, bool, MinimizeOnClose, "General", "MinimizeOnClose", true, NoLimit)                      \
    X(Stored, int, UpdateInterval, "General", "UpdateInterval", 10, AtLeast<3>)                        \
    X(Stored, int, MaxMessagesDaysAge, "General", "MaxMessagesDaysAge", 7, NoLimit)                    \
    X(Kept, bool, DisableUpdates, "General", "DisableUpdates", false, NoLimit)                         \
    X(Stored, bool, SmallUI, "General", "SmallUI", false, NoLimit)                                     \
    X(Stored, bool, AuthInfoPanelHidden, "General", "AuthInfoPanelHidden", true, NoLimit)              \
    X(Kept, QString, UpdateUrl, "General", "UpdateUrl", DefaultUpdateUrl(), NoLimit)                   \
    X(Stored, int, HistoryDays, "General", "HistoryDays", 90, AtLeast<0>)                              \
    X(Stored, bool, ShowDurations, "General", "ShowDurations", false, NoLimit)                         \
    X(Stored, QString, Language, "General", "Language", QString(), NoLimit)                            \
    X(Stored, bool, ProxyEnabled, "Proxy", "Enabled", false, NoLimit)                                  \
    X(Stored, QString, ProxyHost, "Proxy", "Host", QString(), NoLimit)                                 \
    X(Stored, int, ProxyPort, "Proxy", "Port", 8080, NoLimit)                                          \
    X(Stored, QString, ProxyUsername, "Proxy", "Username", QString(), NoLimit)                         \
    X(Secret, QString, ProxyPassword, "Proxy", "Password", QString(), NoLimit)                         \
    X(Stored, QString, ApiVersion, "Service", "ApiVersion", QString(), NoLimit)                        \
    X(Stored, QString, AppID, "Service", "AppID", QString(), NoLimit)                                  \
    X(Stored, QString, RedirectUri, "Service", "RedirectUri", QString(), NoLimit)                      \
    X(Secret, QString, ServiceKey, "Service", "ServiceKey", QString(), NoLimit)                        \
    X(Stored, int, FormHeight, "State", "FormHeight", 0, NoLimit)                                      \
    X(Stored, int, FormLeft, "State", "FormLeft", CentredPosition, NoLimit)                            \
    X(Stored, int, FormTop, "State", "FormTop", CentredPosition, NoLimit)                              \
    X(Stored, bool, UpdateOnNextLoad, "State", "UpdateOnNextLoad", false, NoLimit)                     \
    X(Stored, QDateTime, LastUpdateCheck, "State", "LastUpdateCheck", Now().addDays(-1), NoLimit)      \
    X(Stored, QString, ProgramID, "Info", "ProgramID", QString(), NoLimit)

// The user's preferences and the program's small persistent state, kept in Settings.ini.
class TSecretKeeper;

class TProgramSettings {
public:
    static constexpr int CentredPosition = INT_MIN;

    explicit TProgramSettings(const QString& settingsFile);

    void Load();
    // Written and waited for (the start and the end), or queued: a failure comes later, to
    // failed on the main thread.
    void Save();
    void SaveLater(QObject* receiver, TWriteFailed failed);
    // From now on the secrets are kept by the keeper: the file's are moved to it (the file saved
    // again once it has them), the others read from it as they come.
    void TakeSecrets(TSecretKeeper* keeper);

#define PEERGLOW_SETTING_ACCESS_Kept(type, name) \
    type name() const { return F##name; }
#define PEERGLOW_SETTING_ACCESS_Stored(type, name) \
    PEERGLOW_SETTING_ACCESS_Kept(type, name) void Set##name(const type& value) { F##name = value; }
#define PEERGLOW_SETTING_ACCESS_Secret(type, name) PEERGLOW_SETTING_ACCESS_Stored(type, name)
#define PEERGLOW_SETTING_ACCESS(how, type, name, section, key, value, limit) PEERGLOW_SETTING_ACCESS_##how(type, name)
    PEERGLOW_SETTINGS(PEERGLOW_SETTING_ACCESS)
#undef PEERGLOW_SETTING_ACCESS
#undef PEERGLOW_SETTING_ACCESS_Secret
#undef PEERGLOW_SETTING_ACCESS_Stored
#undef PEERGLOW_SETTING_ACCESS_Kept

    // The proxy rows as the HTTP client takes them.
    TProxySettings Proxy() const;
    void SetProxy(const TProxySettings& value);
    QString AvatarsPath() const { return FAvatarsPath; }
    // The [Deployment] section: read by Load, never written.
    const TDeploymentValues& Deployment() const { return FDeployment; }
    void SetDeployment(const TDeploymentValues& value) { FDeployment = value; }
    // The live API's choices the deployment fixes: empty where the user's [Service] row holds.
    TServiceChoices FixedService() const;
    // The deployment with the user's [Service] choices wherever it fixes none, and the built-in
    // application where neither names one.
    TDeploymentValues Outside() const;
    // The maker's VK ID application, compiled in; none in a build from source.
    void SetBuiltInApp(const TVkIdApplication& value) { FBuiltInApp = value; }

private:
    void ForEachSecret(const std::function<void(const QString& name, QString& value)>& visit);
    void ListenTo(TSecretKeeper* keeper);
    QByteArray ToBytes();

    QString FSettingsFile;
    QString FAvatarsPath;
    TSecretKeeper* FKeeper = nullptr;
    std::vector<QMetaObject::Connection> FKeeperConnections;
    TDeploymentValues FDeployment;
    TVkIdApplication FBuiltInApp;
#define PEERGLOW_SETTING_FIELD(how, type, name, section, key, value, limit) type F##name {};
    PEERGLOW_SETTINGS(PEERGLOW_SETTING_FIELD)
#undef PEERGLOW_SETTING_FIELD
};

#pragma once

#include "ApiAccess.h"
#include "VKMessage.h"
#include "VKUser.h"
#include "base/FileWriter.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class TIniFile;
class TSecretKeeper;

// The connected VK account: its own person, the token and secret that sign every request, and
// the last fetched unread messages.
class TAuthInfo {
public:
    TAuthInfo();

    const std::shared_ptr<TVKUser>& User() const { return FUser; }
    QString Token() const { return FToken; }
    void SetToken(const QString& value) { FToken = value; }
    QString Secret() const { return FSecret; }
    void SetSecret(const QString& value) { FSecret = value; }
    // A VK ID session's refresh token, device and the moment its access token expires; empty
    // for the signed protocol's sessions.
    QString RefreshToken() const { return FRefreshToken; }
    QString DeviceID() const { return FDeviceID; }
    QDateTime TokenExpires() const { return FTokenExpires; }
    void SetVkIdSession(const QString& refreshToken, const QString& deviceId, const QDateTime& expires);
    const std::vector<std::unique_ptr<TVKMessage>>& Messages() const { return FMessages; }
    bool Connected() const { return FUser->ProfileID() > 0; }

    // Looks the account's own page up (the user's OnUpdated tells when it is known).
    void Connect(const TApiAccess& access);
    void Disconnect();

    void LoadFromIniFile(const TIniFile& ini, const QString& section);
    void SaveToIniFile(TIniFile& ini, const QString& section) const;
    // The session file, readable by its owner only (an existing one is tightened on loading).
    // Given a keeper, the token, secret and refresh token are kept by it: the file's are moved
    // to it (the file is saved again when it has them), and the file holds what it says.
    void Load(const QString& path, const QString& section, TSecretKeeper* keeper = nullptr);
    void Save(const QString& path, const QString& section, TSecretKeeper* keeper = nullptr);
    // Queued instead: a failure comes later, to failed on the main thread.
    void SaveLater(const QString& path, const QString& section, TSecretKeeper* keeper, QObject* receiver,
                   TWriteFailed failed);
    // The keeper's names of the session's secrets, and a value of one that came from it.
    bool HasSecret(const QString& name);
    void SetSecretValue(const QString& name, const QString& value);

    // The messages sent since the moment: the address to ask (on the main thread), the answer
    // fetched (on any; raises on failure), and the answer read into Messages (raises when wrong).
    QString GetMessagesUrl(const QDateTime& from, const QString& apiHost) const;
    static QString FetchMessages(const QString& url, const THttpOptions& http);
    void LoadMessagesFromXML(const QString& xml);

private:
    struct TSecretField {
        QString Name;
        QString* Value;
    };
    std::vector<TSecretField> SecretFields();
    QByteArray ToBytes(const QString& path, const QString& section, TSecretKeeper* keeper);

    QString FToken;
    QString FSecret;
    QString FRefreshToken;
    QString FDeviceID;
    QDateTime FTokenExpires;
    std::vector<std::unique_ptr<TVKMessage>> FMessages;
    std::shared_ptr<TVKUser> FUser;
};

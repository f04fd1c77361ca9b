#pragma once

#include "base/Thread.h"
#include "vk/VkIdLogin.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

class TLoginWindow;
struct TLoginResult;

// The connected account: its session and its files, the login helper and VK ID sign-in, the
// token's renewal, the message check. What changes is announced; nothing here is shown.
class TAccountSession : public QObject {
    Q_OBJECT
public:
    // Where the login helper program is not there, the login goes through the window this makes.
    using TLoginMaker = std::function<TLoginWindow*(QObject* parent)>;

    explicit TAccountSession(TLoginMaker fallbackLogin, QObject* parent = nullptr);
    ~TAccountSession() override;

    // The stored session, at creation of the window.
    void Load();
    // The login in a window; while it is open the program takes no input.
    void SignIn();
    void Disconnect();
    // The settings changed the protocol: a token of the other one is of no use.
    void ProtocolChanged();
    // The password store is still asked for a key a refresh needs; what is said meanwhile.
    bool KeysAwaited() const;
    static QString KeysAwaitedText();
    void CheckMessages();
    // Nothing from a login or sign-in is taken once the program exits.
    void End() { FEnded = true; }

    // Today's API asks nothing without a token.
    bool KeyMissing() const;
    // Today's API signs in with VK ID, through an application named by the build, the deployment
    // or the settings.
    static bool LiveApi();
    static bool AppChosen();
    // The VK ID session's access token expires within the next minute.
    bool TokenDue() const;
    // Renewed ahead of time (TokenDue), a failure leaves the session to the next try and
    // RenewedAhead comes either way; renewed because the service refused the token, a failure
    // ends the session.
    void RenewToken(bool endSessionOnFailure);

signals:
    void Error(const QString& text);
    void TakesInputChanged(bool takes);
    // Connected, disconnected or the stored session read: what the panel shows changed.
    void SessionChanged();
    void NameChanged(const QString& name);
    // The session is new or gone, or its keys came: the list is asked for anew.
    void RefreshWanted();
    void RenewedAhead();
    // The messages fetched by a check, newest first, as the message box shows them.
    void MessagesArrived(const QString& text);

private:
    // What a message check brought: the answer, or why there is none.
    struct TFetched {
        QString Body;
        QString Failure;
    };
    void ShowMessages(const TFetched& fetched, const QDateTime& asked);
    void SecretArrived(const QString& name, const QString& value);
    void SecretMoved(const QString& name);
    void KeysSettled();
    void LoginFinished(const TLoginResult& result);
    void EndLoginWindow();
    void ConnectAccount(qint64 profileId, const QString& token, const QString& secret);
    void Save();
    bool StartVkIdSignIn();
    void VkIdSignInFinished(const QByteArray& handBack);
    void EndVkIdSession();

    TLoginMaker FFallbackLogin;
    TLoginWindow* FLogin = nullptr; // the login in progress
    TVkIdSignIn FVkIdSignIn;        // the VK ID sign-in in progress
    std::shared_ptr<TThreadControl> FTokenWork; // a code exchange or token renewal until delivered
    std::shared_ptr<TThreadControl> FMessageWork; // a message check until delivered
    QDateTime FMessagesLastUpdate;
    bool FEnded = false;
};

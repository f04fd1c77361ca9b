#pragma once

#include "desktop/SoundPlayer.h"
#include "desktop/VKTrayIcon.h"
#include "VKUserListBox.h"
#include "app/PresenceClock.h"
#include "app/StoredPeople.h"
#include "base/Thread.h"
#include "vk/ApiAccess.h"
#include "vk/VkIdLogin.h"

#include <QDateTime>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TMainForm;
}
class QMenu;
class TDesktopNotices;
class TLoginWindow;
struct TLoginResult;
class TOnlineHistory;
class TSingleInstance;

// The program's one permanent window: the list of watched people and the tray icon.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    // The stored people come from storedPeople when given (read ahead, with PreparePeople done
    // before); otherwise the form prepares and reads them itself.
    TMainForm(TSingleInstance& instance, bool showAtStart, std::function<TStoredPeople()> storedPeople = {});
    ~TMainForm() override;

    // Shows the window and brings it to the front (another start of the program asked).
    void ActivateFromOutside();
    // Closes for good, whatever minimize-on-close says (the exit message, the session's end).
    void CloseForGood();

    // The preferences of the settings made effective: at creation and after the settings dialog.
    void ApplySettings();
    void SetStatus(const QString& value);
    void ShowBalloon(const QString& text, TBalloonFlags flags, int seconds);
    void ShowError(const QString& text);
    void SetChildFormCenter(QWidget* child) const;
    // Starts the program anew with the given command-line tail, then exits.
    void RestartApplication(const QString& params);
    void UpdateOnlineCount();
    // A fixed profile (the deployment's HaveMeProfileID) is on the list.
    bool HaveMe() const;

    // A whole-list refresh is in flight (until its worker has fully ended).
    bool Refreshing() const { return FRefresh && !FRefresh->Ended; }
    TVKUserListBox& UserList() { return *FUserList; }
    TVKTrayIcon& TrayIcon() { return *FTrayIcon; }
    const QTimer& UpdateTimer() const { return FUpdateTimer; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateTrayIcon();
    void CreateUserList();
    void CreateMenus();
    void SetUpLinks();
    // The stored size, place and layout mode: once, at creation.
    void RestoreWindowPlace();
    void ApplyLayoutMode();
    void SetToolWindowBorder(bool tool);
    void PlaceAnchoredControls();
    void ListStoredUsers(const TVKUsers& users);
    void StartHistory();
    void ActHistoryExecute();
    void ToggleDurations(bool shown);
    void ToggleWindow();
    void ShowInFront();
    void RunExitSequence();

    // The connected account.
    void ConnectAccountCommands();
    void ActConnectExecute();
    void LoginFinished(const TLoginResult& result);
    void EndLoginWindow();
    void ConnectAccount(qint64 profileId, const QString& token, const QString& secret);
    void SetTakesInput(bool takes);
    void AuthUserUpdated(TVKUser& user);
    void LblDisconnectClick();
    void LblAuthUserNameClick();
    void SetAuthPanelFolded(bool folded);
    void LoadAuthUsers();
    void SaveAuthUsers();
    void UpdateAuthPanel();
    void ShowWhatIsMissing();
    void RetryUnreadSecrets();
    void ApiProtocolChanged();
    void CheckMessages();

    // VK ID sessions of the live API.
    bool StartVkIdSignIn();
    void VkIdSignInFinished(const QByteArray& handBack);
    bool TokenDue() const;
    void RenewToken(bool endSessionOnFailure);
    void EndVkIdSession();

    // The settings and about dialogs.
    void ConnectDialogCommands();
    void ActSettingsExecute();
    void ActAboutExecute();

    // Program updates.
    void ConnectUpdateCommands();
    void StartUpdateTimer();
    bool StartUpdateCheck();
    void CheckAppUpdateTimerTimer();
    void ActCheckProgramUpdatesExecute();
    bool EndManualCheck();
    void AppUpdateLoaded(bool updateFound);
    void AppUpdateError(const QString& message);

    // The list commands.
    void ConnectListCommands();
    void ActAddUserExecute();
    void UserAdded(const std::shared_ptr<TVKStoredUser>& user);
    void ActDeleteUserExecute();
    void ActRenameUserExecute();
    void ActGoToPageExecute();
    void ActWriteMessageExecute();
    void ActWriteMessageUpdate();
    QMenu* CreateNotifyMenu();
    void SetSelectedNotifyMode(TNotifyMode mode);
    void SaveUserFile(TVKStoredUser& user);
    void UserListClick(QPoint pos);
    void UserListDblClick(QPoint pos, Qt::KeyboardModifiers modifiers);
    void UserListContextPopup(QPoint pos);
    std::shared_ptr<TVKStoredUser> SelectedUser() const;

    // The polling cycle.
    void ActUpdateExecute();
    void StartRefresh(const TApiAccess& access);
    void UsersUpdated(const TVKUsers& users);
    void UsersUpdateError(const TVKUsers& users);
    void UsersThrottled();
    int GetOnlineCount() const;
    void UpdateTrayIcon(int count);
    void AnnouncePresence(const TVKUsers& users);
    void ShowPresenceNotice(const QString& text, const std::shared_ptr<TVKUser>& person);

    TSingleInstance& FInstance;
    std::unique_ptr<Ui::TMainForm> FUi;
    TVKUserListBox* FUserList = nullptr;
    std::unique_ptr<TVKTrayIcon> FTrayIcon;
    QMenu* FTrayMenu = nullptr;
    QMenu* FSettingsMenu = nullptr;
    QMenu* FItemMenu = nullptr;
    QMenu* FNoItemMenu = nullptr;
    QTimer FUpdateTimer;
    TSoundPlayer FMediaPlayerOnline;
    TSoundPlayer FMediaPlayerOffline;
    QImage FTrayBackground;
    std::shared_ptr<TThreadControl> FRefresh; // the whole-list refresh in flight
    std::unique_ptr<TOnlineHistory> FHistory; // none while history is off
    TPresenceClock FPresence;
    TDesktopNotices* FDesktopNotices = nullptr; // made at the first notice the desktop shows
    QTimer* FCheckAppUpdateTimer = nullptr;
    std::shared_ptr<TThreadControl> FAppUpdateThread; // the update check in flight
    TLoginWindow* FLogin = nullptr; // the login in progress
    TVkIdSignIn FVkIdSignIn;        // the VK ID sign-in in progress
    std::shared_ptr<TThreadControl> FTokenWork; // a code exchange or token renewal until delivered
    QDateTime FMessagesLastUpdate;
    bool FManualCheckUpdates = false;
    bool FCanClose = false;
    bool FExiting = false;
    bool FFirstUpdateDone = false;
    bool FAuthInfoExpanded = false;
    QString FConnectInfoText; // the account panel's text while nothing is missing
};

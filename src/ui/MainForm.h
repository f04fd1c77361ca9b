#pragma once

#include "desktop/SoundPlayer.h"
#include "desktop/VKTrayIcon.h"
#include "VKUserListBox.h"
#include "app/AccountSession.h"
#include "app/PollingCycle.h"
#include "app/ProgramUpdates.h"
#include "app/StoredPeople.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TMainForm;
}
class QLabel;
class QMenu;
class TDesktopNotices;
class TSingleInstance;

// The program's one permanent window: the list of watched people and the tray icon. It shows
// what the polling cycle, the account and program updates announce, and hands them the user's
// commands.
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

    TVKUserListBox& UserList() { return *FUserList; }
    TVKTrayIcon& TrayIcon() { return *FTrayIcon; }
    const TPollingCycle& Polling() const { return *FPolling; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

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
    void ActHistoryExecute();
    void ToggleDurations(bool shown);
    void ToggleWindow();
    void ShowInFront();
    void RunExitSequence();

    // The connected account.
    void ConnectAccountCommands();
    void SetTakesInput(bool takes);
    void ShowAuthUserName(const QString& name);
    void SetAuthPanelFolded(bool folded);
    void UpdateAuthPanel();
    void ShowWhatIsMissing();
    void CreateGuide();

    // The settings and about dialogs.
    void ConnectDialogCommands();
    // apiFirst: the dialog opens at the API's parameters.
    void ActSettingsExecute(bool apiFirst = false);
    void ActAboutExecute();

    // Program updates.
    void ConnectUpdateCommands();
    void UpdateCheckEnded(bool updateFound);
    void UpdateCheckFailed(const QString& message);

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

    // What the polling cycle announces.
    void ConnectPolling();
    void ShowDelivery(const TVKUsers& users);
    void UpdateTrayIcon(int count);
    void ShowPresence(const QString& text, const std::shared_ptr<TVKUser>& person, TPresenceSound sound);
    void ShowPresenceNotice(const QString& text, const std::shared_ptr<TVKUser>& person);

    TSingleInstance& FInstance;
    std::unique_ptr<Ui::TMainForm> FUi;
    TVKUserListBox* FUserList = nullptr;
    QLabel* FGuide = nullptr; // what today's API needs, in the list's place, while nothing is there
    std::unique_ptr<TVKTrayIcon> FTrayIcon;
    QMenu* FTrayMenu = nullptr;
    QMenu* FSettingsMenu = nullptr;
    QMenu* FItemMenu = nullptr;
    QMenu* FNoItemMenu = nullptr;
    TSoundPlayer FMediaPlayerOnline;
    TSoundPlayer FMediaPlayerOffline;
    QImage FTrayBackground;
    TDesktopNotices* FDesktopNotices = nullptr; // made at the first notice the desktop shows
    TAccountSession* FAccount = nullptr;
    TPollingCycle* FPolling = nullptr;
    TProgramUpdates* FUpdates = nullptr;
    bool FCanClose = false;
    bool FExiting = false;
    bool FAuthInfoExpanded = false;
    QString FConnectInfoText; // the account panel's text while nothing is missing
};

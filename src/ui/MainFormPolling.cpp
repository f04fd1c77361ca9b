#include "MainForm.h"

#include "ui_MainForm.h"

#include "desktop/DesktopNotices.h"
#include "desktop/LauncherCount.h"
#include "app/Notices.h"
#include "app/OnlineHistory.h"
#include "app/ProgramObjects.h"
#include "platform/Platform.h"
#include "support/Clock.h"
#include "support/NicePicture.h"
#include "support/OpenBrowser.h"
#include "support/ProgramSettings.h"
#include "vk/ApiError.h"
#include "vk/AuthInfo.h"
#include "vk/UpdateUsersThread.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

void TMainForm::ActUpdateExecute()
{
    // One whole-list refresh at a time: a tick that finds one still running starts none.
    if (Refreshing())
        return;
    RetryUnreadSecrets();
    const TApiAccess access = CurrentApiAccess();
    if (access.Live() && access.Token.isEmpty()) {
        SetStatus(tr("Нет ключа доступа: подключите аккаунт или укажите сервисный ключ в настройках"));
        return;
    }
    if (access.Live() && TokenDue()) {
        RenewToken(false);
        return;
    }
    StartRefresh(access);
}

void TMainForm::StartRefresh(const TApiAccess& access)
{
    TUpdateUsersThread refresh(FUserList->GetUsers(), access);
    refresh.OnUpdated = [this](const TVKUsers& users) { UsersUpdated(users); };
    refresh.OnError = [this](const TVKUsers& users) { UsersUpdateError(users); };
    refresh.OnThrottled = [this] { UsersThrottled(); };
    FRefresh = refresh.Start(AliveWhile(this));
}

void TMainForm::UsersUpdated(const TVKUsers& users)
{
    const int normalInterval = Settings->UpdateInterval() * 1000;
    if (FUpdateTimer.interval() != normalInterval)
        FUpdateTimer.setInterval(normalInterval);
    FUserList->SortUsers();
    ActWriteMessageUpdate();
    if (!FFirstUpdateDone && FUserList->count() > 0) {
        bool all = true;
        for (const auto& user : FUserList->GetUsers())
            all = all && std::static_pointer_cast<TVKStoredUser>(user)->HasBeenUpdated();
        FFirstUpdateDone = all;
    }
    UpdateOnlineCount();
    if (Settings->AuthInfoPanelHidden() && !FAuthInfoExpanded && !AuthInfo->Connected()) {
        for (const auto& user : users) {
            if (user->ProfileState() == psHidden) {
                FAuthInfoExpanded = true;
                SetAuthPanelFolded(false);
                break;
            }
        }
    }
    AnnouncePresence(users);
    if (FHistory)
        FHistory->Record(users, Now());
    ReturnFreeMemory();
}

void TMainForm::AnnouncePresence(const TVKUsers& users)
{
    TVKUsers cameOnline;
    TVKUsers wentOffline;
    QHash<const TVKUser*, QString> notes;
    const QDateTime now = Now();
    for (const auto& user : users) {
        auto* stored = dynamic_cast<TVKStoredUser*>(user.get());
        if (!stored)
            continue;
        const bool changeSeen = stored->StateChanged() && !stored->NotifyBlocked();
        if (changeSeen && stored->Announced(stored->Online())) {
            (stored->Online() ? cameOnline : wentOffline).Add(user);
            notes.insert(stored, FPresence.Note(*stored, now));
        }
        FPresence.Observe(*stored, changeSeen, now);
        stored->SetNotifyBlocked(false);
    }
    TNameOf nameOf;
    if (Settings->ShowDurations())
        nameOf = [&notes](const TVKUser& user) { return user.Name() + notes.value(&user); };
    const bool announceOnline = Settings->ShowOnlineNotifications() && cameOnline.Count() > 0;
    const QString text = PresenceBalloonText(cameOnline, wentOffline, Settings->ShowOnlineNotifications(),
                                             Settings->ShowOfflineNotifications(), nameOf);
    if (text.isEmpty())
        return;
    ShowPresenceNotice(text, cameOnline.Count() + wentOffline.Count() == 1
                                 ? (cameOnline.Count() ? cameOnline : wentOffline).GetUser(0)
                                 : nullptr);
    if (!Settings->AudioNotification())
        return;
    if (announceOnline)
        FMediaPlayerOnline.Play();
    else
        FMediaPlayerOffline.Play();
}

// Through the desktop's notification service when the session has one: with the face of the one
// person it names (a click opens their page), or the program's picture (a click shows the window).
void TMainForm::ShowPresenceNotice(const QString& text, const std::shared_ptr<TVKUser>& person)
{
    if (!TDesktopNotices::Available()) {
        ShowBalloon(text, bfInfo, 3);
        return;
    }
    if (!FDesktopNotices)
        FDesktopNotices = new TDesktopNotices(this);
    if (!person) {
        FDesktopNotices->Show(QStringLiteral("Peerglow"), text, ReadPictureFile(QStringLiteral(":/logo/peerglow-128.png")), 3000,
                              [this] { ShowInFront(); });
        return;
    }
    QImage face(50, 50, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    person->Avatar().Draw(painter, 0, 0, 50);
    painter.end();
    FDesktopNotices->Show(QStringLiteral("Peerglow"), text, face, 3000,
                          [this, url = person->Url()] { OpenUrlAsync(this, url); });
}

// The service asked us to slow down: ask half as often, up to five minutes apart, and keep
// everyone as they were, since nothing was learnt about them.
void TMainForm::UsersThrottled()
{
    constexpr int slowestMs = 5 * 60 * 1000;
    const int current = FUpdateTimer.interval();
    FUpdateTimer.setInterval(std::max(current, std::min(current * 2, slowestMs)));
}

void TMainForm::UsersUpdateError(const TVKUsers& users)
{
    UpdateOnlineCount();
    // A VK ID session whose token the service refused gets one chance to be renewed.
    if (!AuthInfo->RefreshToken().isEmpty() && ApiErrorCode(users.GetUser(0)->ErrorException()) == aeAuthorizationFailed)
        RenewToken(true);
}

int TMainForm::GetOnlineCount() const
{
    int online = 0;
    for (const auto& user : FUserList->GetUsers())
        online += user->Online() ? 1 : 0;
    return online;
}

void TMainForm::UpdateOnlineCount()
{
    const int online = GetOnlineCount();
    const QString phrase = OnlineCountPhrase(online, FUserList->count());
    if (FFirstUpdateDone || online > 0)
        SetStatus(phrase);
    if (online > 0)
        FTrayIcon->SetHint(OnlineTrayHint(FUserList->GetUsers()));
    UpdateTrayIcon(online);
}

void TMainForm::UpdateTrayIcon(int count)
{
    FTrayIcon->SetIcon(QIcon(QPixmap::fromImage(TrayIconWithCount(FTrayBackground, count))));
    PublishLauncherCount(count);
}

/*
 * Drives the refresh of the watched list: a timer tick, the account session's RefreshWanted or the
 * call queued in Start runs Refresh, which checks that something can be asked and then starts a
 * worker whose results come back through UsersUpdated, UsersUpdateError or UsersThrottled. A
 * delivery brings back the normal interval, marks the first update done once every listed person
 * has had a state, goes out through Delivered, becomes at most one presence notice and is recorded
 * in the history when that is on. The presence clock is given the loaded states in Start, so notes
 * measure from them.
 */
#include "PollingCycle.h"

#include "AccountSession.h"
#include "Notices.h"
#include "OnlineHistory.h"
#include "ProgramObjects.h"
#include "platform/Platform.h"
#include "support/Clock.h"
#include "support/Directories.h"
#include "support/ProgramSettings.h"
#include "vk/ApiError.h"
#include "vk/AuthInfo.h"
#include "vk/UpdateUsersThread.h"

#include <QHash>
#include <algorithm>

TPollingCycle::TPollingCycle(TPeople people, TAccountSession& account, QObject* parent)
    : QObject(parent), FPeople(std::move(people)), FAccount(account)
{
    ApplySettings();
    connect(&FUpdateTimer, &QTimer::timeout, this, &TPollingCycle::Refresh);
    connect(&FAccount, &TAccountSession::RefreshWanted, this, &TPollingCycle::Refresh);
    // A renewal made ahead of time starts a refresh at once with the access as it is now, without
    // going through the checks of Refresh.
    connect(&FAccount, &TAccountSession::RenewedAhead, this, [this] { StartRefresh(CurrentApiAccess()); });
}

// Work still in flight must not deliver to a cycle that is gone.
TPollingCycle::~TPollingCycle()
{
    if (FRefresh)
        TerminateThread(FRefresh);
}

void TPollingCycle::Start()
{
    StartHistory();
    const QDateTime now = Now();
    for (const auto& user : FPeople())
        FPresence.Observe(*user, false, now);
    // With nobody listed no delivery would ever set the flag, so it is set here.
    if (FPeople().Count() == 0)
        FFirstUpdateDone = true;
    // The first refresh (its thread, the TLS library) starts once the window is up, not before.
    QMetaObject::invokeMethod(this, &TPollingCycle::Refresh, Qt::QueuedConnection);
    FUpdateTimer.start();
}

void TPollingCycle::ApplySettings()
{
    // The setting is in seconds and the timer counts milliseconds, e.g. 30 gives 30000; this also
    // undoes any slowing by UsersThrottled.
    FUpdateTimer.setInterval(Settings->UpdateInterval() * 1000);
}

// History is kept from the first refresh on; turned off, what was kept is deleted.
void TPollingCycle::StartHistory()
{
    const QString path = UserDataDir() + QString::fromLatin1(TOnlineHistory::FileName);
    if (Settings->HistoryDays() > 0)
        FHistory = std::make_unique<TOnlineHistory>(path, Settings->HistoryDays());
    else
        TOnlineHistory::Delete(path);
}

void TPollingCycle::Forget(qint64 profileId)
{
    if (FHistory)
        FHistory->Forget(profileId);
}

void TPollingCycle::Refresh()
{
    // One whole-list refresh at a time: a tick that finds one still running starts none.
    if (Refreshing())
        return;
    if (FAccount.KeysAwaited()) {
        emit StatusChanged(TAccountSession::KeysAwaitedText());
        return;
    }
    const TApiAccess access = CurrentApiAccess();
    // Live access with no token at all: neither the account's nor the service key that
    // CurrentApiAccess falls back to.
    if (access.Live() && access.Token.isEmpty()) {
        emit StatusChanged(tr("Нет ключа доступа: подключите аккаунт или укажите сервисный ключ в настройках"));
        return;
    }
    // A due token is renewed instead, and this call starts no refresh.
    if (access.Live() && FAccount.TokenDue()) {
        FAccount.RenewToken(false);
        return;
    }
    StartRefresh(access);
}

void TPollingCycle::StartRefresh(const TApiAccess& access)
{
    TUpdateUsersThread refresh(FPeople(), access);
    refresh.OnUpdated = [this](const TVKUsers& users) { UsersUpdated(users); };
    refresh.OnError = [this](const TVKUsers& users) { UsersUpdateError(users); };
    refresh.OnThrottled = [this] { UsersThrottled(); };
    // The worker's control is kept so Refreshing can tell it is in flight and the destructor can
    // cut it off.
    FRefresh = refresh.Start(AliveWhile(this));
}

void TPollingCycle::Added(const TVKUsers& added)
{
    // Added people take the delivery path, so they reach Delivered, the presence clock and the
    // history like any refreshed person.
    UsersUpdated(added);
}

void TPollingCycle::UsersUpdated(const TVKUsers& users)
{
    // The first delivery after throttling returns to the interval of the settings.
    const int normalInterval = Settings->UpdateInterval() * 1000;
    if (FUpdateTimer.interval() != normalInterval)
        FUpdateTimer.setInterval(normalInterval);
    // Once set the flag stays set; the cast takes every listed person to be a TVKStoredUser.
    if (!FFirstUpdateDone && FPeople().Count() > 0) {
        bool all = true;
        for (const auto& user : FPeople())
            all = all && std::static_pointer_cast<TVKStoredUser>(user)->HasBeenUpdated();
        FFirstUpdateDone = all;
    }
    emit Delivered(users);
    AnnouncePresence(users);
    if (FHistory)
        FHistory->Record(users, Now());
    ReturnFreeMemory();
}

void TPollingCycle::AnnouncePresence(const TVKUsers& users)
{
    TVKUsers cameOnline;
    TVKUsers wentOffline;
    QHash<const TVKUser*, QString> notes;
    const QDateTime now = Now();
    for (const auto& user : users) {
        auto* stored = dynamic_cast<TVKStoredUser*>(user.get());
        if (!stored)
            continue;
        // The notice block is cleared below for every stored person, so it silences a single
        // delivery only.
        const bool changeSeen = stored->StateChanged() && !stored->NotifyBlocked();
        // The note is taken before Observe, while the clock still holds the previous state it
        // measures.
        if (changeSeen && stored->Announced(stored->Online())) {
            (stored->Online() ? cameOnline : wentOffline).Add(user);
            notes.insert(stored, FPresence.Note(*stored, now));
        }
        // Every stored person is observed, announced or not, so the clock follows each state.
        FPresence.Observe(*stored, changeSeen, now);
        stored->SetNotifyBlocked(false);
    }
    TNameOf nameOf;
    if (Settings->ShowDurations())
        nameOf = [&notes](const TVKUser& user) { return user.Name() + notes.value(&user); };
    const QString text = PresenceBalloonText(cameOnline, wentOffline, Settings->ShowOnlineNotifications(),
                                             Settings->ShowOfflineNotifications(), nameOf);
    if (text.isEmpty())
        return;
    // With the online notice on and someone online, the sound is Online even when others went
    // offline, e.g. two came online and one went offline gives Online.
    const bool announceOnline = Settings->ShowOnlineNotifications() && cameOnline.Count() > 0;
    TPresenceSound sound = TPresenceSound::None;
    if (Settings->AudioNotification())
        sound = announceOnline ? TPresenceSound::Online : TPresenceSound::Offline;
    // A person is passed only when exactly one changed, e.g. one who came online gives that user,
    // two give nullptr.
    const bool one = cameOnline.Count() + wentOffline.Count() == 1;
    emit Announced(text, one ? (cameOnline.Count() ? cameOnline : wentOffline).GetUser(0) : nullptr, sound);
}

// The service asked us to slow down: ask half as often, up to five minutes apart, and keep
// everyone as they were, since nothing was learnt about them.
void TPollingCycle::UsersThrottled()
{
    constexpr int slowestMs = 5 * 60 * 1000;
    const int current = FUpdateTimer.interval();
    // Doubling up to five minutes, never below the current interval: 30000 gives 60000, 200000
    // gives 300000, and 400000 from the settings stays 400000.
    FUpdateTimer.setInterval(std::max(current, std::min(current * 2, slowestMs)));
}

void TPollingCycle::UsersUpdateError(const TVKUsers& users)
{
    // The count is signalled whatever the error; the first person's error stands for the whole
    // refresh when a renewal is weighed below.
    emit CountChanged();
    // A VK ID session whose token the service refused gets one chance to be renewed.
    if (!AuthInfo->RefreshToken().isEmpty() && ApiErrorCode(users.GetUser(0)->ErrorException()) == aeAuthorizationFailed)
        FAccount.RenewToken(true);
}

// Counted from the caller's list as it is now, not from the last delivery.
int TPollingCycle::OnlineCount() const
{
    int online = 0;
    for (const auto& user : FPeople())
        online += user->Online() ? 1 : 0;
    return online;
}

#pragma once

#include "PresenceClock.h"
#include "base/Thread.h"
#include "vk/VKUsers.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class TAccountSession;
class TOnlineHistory;
struct TApiAccess;

// What a delivery's notice asks to be played.
enum class TPresenceSound { None, Online, Offline };

// The polling cycle: the update timer, the whole-list refresh in flight, what a delivery changes
// (the online count, the notice it raises, the history it hands over). The people themselves are
// the caller's, read through people whenever a refresh starts or a count is taken.
class TPollingCycle : public QObject {
    Q_OBJECT
public:
    using TPeople = std::function<const TVKUsers&()>;

    TPollingCycle(TPeople people, TAccountSession& account, QObject* parent = nullptr);
    ~TPollingCycle() override;

    // The people as loaded tell since when they have been offline; the first refresh is queued
    // and the timer started.
    void Start();
    void Stop() { FUpdateTimer.stop(); }
    // A refresh now, unless one is in flight or nothing can be asked.
    void Refresh();
    // The interval of the settings, after they changed.
    void ApplySettings();
    // People just added: their first state is taken as a delivery's, and announced as none.
    void Added(const TVKUsers& added);
    // A person no longer watched keeps no history.
    void Forget(qint64 profileId);

    // A whole-list refresh is in flight (until its worker has fully ended).
    bool Refreshing() const { return FRefresh && !FRefresh->Ended; }
    const QTimer& UpdateTimer() const { return FUpdateTimer; }
    int OnlineCount() const;
    // Every listed person has had a state from the service (or nobody is listed).
    bool FirstUpdateDone() const { return FFirstUpdateDone; }

signals:
    // The caption while nothing can be asked.
    void StatusChanged(const QString& text);
    // The online count may have changed: after a delivery or a failed refresh.
    void CountChanged();
    // A delivery was applied to these people, before it is announced.
    void Delivered(const TVKUsers& users);
    // One notice for a delivery, naming person when it is the only one.
    void Announced(const QString& text, const std::shared_ptr<TVKUser>& person, TPresenceSound sound);

private:
    void StartHistory();
    void StartRefresh(const TApiAccess& access);
    void UsersUpdated(const TVKUsers& users);
    void UsersUpdateError(const TVKUsers& users);
    void UsersThrottled();
    void AnnouncePresence(const TVKUsers& users);

    TPeople FPeople;
    TAccountSession& FAccount;
    QTimer FUpdateTimer;
    std::shared_ptr<TThreadControl> FRefresh; // the whole-list refresh in flight
    std::unique_ptr<TOnlineHistory> FHistory; // none while history is off
    TPresenceClock FPresence;
    bool FFirstUpdateDone = false;
};

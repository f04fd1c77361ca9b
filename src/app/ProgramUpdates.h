#pragma once

#include "base/Thread.h"
#include "vk/VKUsers.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

// Program updates: the automatic check every six hours, the check by hand, the download of what
// is offered and the flag that installs it at the next start. Only a check by hand is reported.
class TProgramUpdates : public QObject {
    Q_OBJECT
public:
    using TPeople = std::function<const TVKUsers&()>;

    explicit TProgramUpdates(TPeople people, QObject* parent = nullptr);
    ~TProgramUpdates() override;

    // The automatic checks, unless the settings or the installation turn them off.
    void Start();
    void Stop() { FTimer->stop(); }
    // A check by hand; during an automatic one, that one is reported instead.
    void CheckByHand();
    bool CheckingByHand() const { return FByHand; }

signals:
    void ByHandStarted();
    // The end of a check by hand: whether an update now waits for the next start.
    void ByHandEnded(bool updateFound);
    void ByHandFailed(const QString& message);
    // The settings could not keep when the check was made.
    void SaveFailed(const QString& message);

private:
    void StartCheck();
    void TimerTick();
    bool EndByHand();
    void Loaded(bool updateFound);
    void Failed(const QString& message);

    TPeople FPeople;
    QTimer* FTimer;
    std::shared_ptr<TThreadControl> FCheck; // the check in flight
    bool FByHand = false;
};

// A fixed profile (the deployment's HaveMeProfileID) is among these people.
bool HaveMe(const TVKUsers& people);

#include "ProgramUpdates.h"

#include "ProgramObjects.h"
#include "platform/Platform.h"
#include "support/Clock.h"
#include "support/Directories.h"
#include "support/DisplayVersion.h"
#include "support/ProgramSettings.h"
#include "update/CheckAppUpdateThread.h"

namespace {
constexpr int CheckAppUpdateInterval = 12000;
constexpr qint64 HoursBetweenChecks = 6;
}

TProgramUpdates::TProgramUpdates(TPeople people, QObject* parent) : QObject(parent), FPeople(std::move(people)), FTimer(new QTimer(this))
{
    FTimer->setObjectName(QStringLiteral("CheckAppUpdateTimer"));
    FTimer->setInterval(CheckAppUpdateInterval);
    connect(FTimer, &QTimer::timeout, this, &TProgramUpdates::TimerTick);
}

// A check still in flight must not deliver to what is gone.
TProgramUpdates::~TProgramUpdates()
{
    if (FCheck)
        TerminateThread(FCheck);
}

void TProgramUpdates::Start()
{
    if (!Settings->DisableUpdates() && ProgramUpdatesAllowed())
        FTimer->start();
}

// The values a check needs are taken here, on the main thread, when it starts.
void TProgramUpdates::StartCheck()
{
    if (FCheck && !FCheck->Ended)
        return;
    TUpdateRequest request;
    request.UpdateUrl = Settings->UpdateUrl();
    request.HaveMe = HaveMe(FPeople());
    request.Info = {Settings->ProgramID(), DisplayVersion(), GetOSName(), FPeople().Count()};
    request.Http = CurrentHttpOptions();
    request.UpdatesDir = UpdatesDir();
    request.PublicKey = Settings->Outside().UpdatePublicKey;
    request.RunningVersion = ProgramVersion();
    FCheck = TCheckAppUpdateThread(
                 request, [this](bool found) { Loaded(found); }, [this](const QString& message) { Failed(message); })
                 .Start(AliveWhile(this));
}

void TProgramUpdates::TimerTick()
{
    if (Settings->UpdateOnNextLoad())
        return;
    if (qAbs(Settings->LastUpdateCheck().secsTo(Now())) / 3600 >= HoursBetweenChecks)
        StartCheck();
}

void TProgramUpdates::CheckByHand()
{
    StartCheck();
    FTimer->stop();
    if (!FByHand)
        emit ByHandStarted();
    FByHand = true;
}

// Only a check the user asked for talks to the user.
bool TProgramUpdates::EndByHand()
{
    if (!FByHand)
        return false;
    FByHand = false;
    return true;
}

void TProgramUpdates::Loaded(bool updateFound)
{
    FCheck.reset();
    FTimer->stop();
    Settings->SetLastUpdateCheck(Now());
    if (updateFound)
        Settings->SetUpdateOnNextLoad(true);
    Settings->SaveLater(this, [this](const QString& message) { emit SaveFailed(message); });
    if (EndByHand())
        emit ByHandEnded(updateFound);
}

// A failed automatic check is silent; the timer, still running, tries again at its next tick.
void TProgramUpdates::Failed(const QString& message)
{
    FCheck.reset();
    if (EndByHand())
        emit ByHandFailed(message);
}

bool HaveMe(const TVKUsers& people)
{
    bool valid = false;
    const qint64 me = Deployment().HaveMeProfileID.toLongLong(&valid);
    return valid && people.IndexOfProfileID(me) >= 0;
}

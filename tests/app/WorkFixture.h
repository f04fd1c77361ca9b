#pragma once

#include "ProgramFixture.h"
#include "app/AccountSession.h"
#include "app/PollingCycle.h"
#include "app/StoredPeople.h"
#include "vk/LoginWindow.h"

// The program's work with no window: the stored people, the account and the polling cycle as the
// window has them, and what they announce, recorded.
class WorkFixture : public ProgramFixture {
protected:
    void TearDown() override
    {
        EndWork();
        ProgramFixture::TearDown();
    }
    void Start(const QString& generalSettings = "", const QString& deployment = "")
    {
        WriteSettings(generalSettings, deployment);
        StartWork();
    }
    // A new installation's first start.
    void StartFresh(const QString& deployment = "", const TVkIdApplication& builtInApp = {})
    {
        WriteFreshSettings(deployment, builtInApp);
        StartWork();
    }
    // As at the next start, over the same files.
    void Restart()
    {
        EndWork();
        RenewObjects();
        StartWork();
    }
    void EndWork()
    {
        FPolling.reset();
        FAccount.reset();
        FPeople = {};
        WaitForWorkers();
    }
    // A worker leaves the registry a moment before it has ended.
    bool WaitForRefresh()
    {
        return WaitUntil([this] { return ThreadManager->Count() == 0 && !FPolling->Refreshing(); });
    }
    void Refresh()
    {
        FPolling->Refresh();
        ASSERT_TRUE(WaitForRefresh());
    }
    QString LastNotice() const { return FNotices.isEmpty() ? QString() : FNotices.last(); }
    QString LastError() const { return FErrors.isEmpty() ? QString() : FErrors.last(); }
    std::shared_ptr<TVKUser> Listed(int index) const { return FPeople.GetUser(index); }

    TVKUsers FPeople;
    std::unique_ptr<TAccountSession> FAccount;
    std::unique_ptr<TPollingCycle> FPolling;
    QString FStatus;
    QStringList FNotices;
    QList<TPresenceSound> FSounds;
    QStringList FErrors;
    bool FTakesInput = true;

private:
    // No login without the helper program here: a login window that cannot start.
    class TNoLogin : public TLoginWindow {
    public:
        using TLoginWindow::TLoginWindow;
        bool Start(const QString&, const QString&, bool) override { return false; }
        QString ErrorText() const override { return "нет окна входа"; }
    };

    void StartWork()
    {
        PreparePeople();
        FPeople = ReadStoredPeople().Users;
        FAccount = std::make_unique<TAccountSession>([](QObject* parent) { return new TNoLogin(parent); });
        FPolling = std::make_unique<TPollingCycle>([this]() -> const TVKUsers& { return FPeople; }, *FAccount);
        QObject::connect(FAccount.get(), &TAccountSession::Error, [this](const QString& text) { FErrors << text; });
        QObject::connect(FAccount.get(), &TAccountSession::TakesInputChanged, [this](bool takes) { FTakesInput = takes; });
        QObject::connect(FPolling.get(), &TPollingCycle::StatusChanged, [this](const QString& text) { FStatus = text; });
        QObject::connect(FPolling.get(), &TPollingCycle::Announced,
                         [this](const QString& text, const std::shared_ptr<TVKUser>&, TPresenceSound sound) {
                             FNotices << text;
                             FSounds << sound;
                         });
        FAccount->Load();
        FPolling->Start();
    }
};

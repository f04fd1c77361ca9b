#include "StartUp.h"

#include "app/ProgramObjects.h"
#include "app/StoredPeople.h"
#include "base/Exception.h"
#include "base/FileWriter.h"
#include "base/Thread.h"
#include "platform/Platform.h"
#include "platform/SecretStore.h"
#include "platform/SingleInstance.h"
#include "support/Directories.h"
#include "support/ErrorBox.h"
#include "support/ProgramSettings.h"
#include "support/SecretKeeper.h"
#include "support/TextUtils.h"
#include "update/UpdateInstaller.h"
#include "ui/MainForm.h"
#include "ui/PanelAccessibility.h"
#include "ui/QtTexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <future>

namespace {
enum class TPreparation { Continue, HandedOver };

// A refused update is gone from the disk: it is not tried again.
TPreparation InstallWaitingUpdate()
{
    const TUpdateInstall install = InstallUpdates(Settings->Outside().UpdatePublicKey);
    if (install == TUpdateInstall::Refused) {
        Settings->SetUpdateOnNextLoad(false);
        Settings->Save();
    }
    return install == TUpdateInstall::HandedOver ? TPreparation::HandedOver : TPreparation::Continue;
}

TPreparation PrepareSettings()
{
    Settings->Load();
    if (Settings->ProgramID().isEmpty()) {
        Settings->SetProgramID(NewGuidString());
        Settings->Save();
    }
    if (Settings->UpdateOnNextLoad()) {
        if (HasSwitch(QStringLiteral("-afterupdate"))) {
            Settings->SetUpdateOnNextLoad(false);
            Settings->Save();
        } else if (ProgramUpdatesAllowed()) {
            return InstallWaitingUpdate();
        }
    }
    return TPreparation::Continue;
}

void ShowErrorMessage(QObject* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("StartUp", "Ошибка"), text, QMessageBox::Ok,
                    qobject_cast<QWidget*>(owner));
    box.exec();
}

// The secrets go to the system's password store while the window runs. The store is asked
// once the application exists: it answers through the event loop of a thread of its own.
class TKeptSecrets {
public:
    TKeptSecrets() : FKeeper(FStore, Settings->ProgramID())
    {
        Secrets = &FKeeper;
        Settings->TakeSecrets(&FKeeper);
    }
    ~TKeptSecrets()
    {
        Settings->TakeSecrets(nullptr);
        Secrets = nullptr;
    }
    TKeptSecrets(const TKeptSecrets&) = delete;
    TKeptSecrets& operator=(const TKeptSecrets&) = delete;

private:
    TSecretStore FStore;
    TSecretKeeper FKeeper;
};

int RunMainWindow(int argc, char** argv, TSingleInstance& instance)
{
    // A long list takes as long to read as the window system and the window take to set up:
    // read on a second thread meanwhile.
    PreparePeople();
    std::future<TStoredPeople> storedPeople = std::async(std::launch::async, ReadStoredPeople);
    const bool dark = FollowSystemDarkMode();
    QApplication application(argc, argv);
    if (dark)
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationName(QStringLiteral("Peerglow"));
    QApplication::setQuitOnLastWindowClosed(false);
    InstallQtTexts();
    InstallPanelAccessibility();
    SetErrorBoxHandler(ShowErrorMessage);
    InstallMainThreadDispatcher();
    int result = 0;
    {
        TKeptSecrets secrets;
        TMainForm form(instance, !HasSwitch(QStringLiteral("-hidden")), [&storedPeople] { return storedPeople.get(); });
        SetTerminationHandler([&form] { form.CloseForGood(); });
        // Listening tells other processes that we run: the window and the handler exist by then.
        instance.Listen();
        result = application.exec();
    }
    // The files the window queued are written before the program ends.
    FinishFileWrites();
    RemoveMainThreadDispatcher();
    return result;
}

int ReportStartFailure(int argc, char** argv, const QString& message)
{
    QApplication application(argc, argv);
    InstallQtTexts();
    ShowErrorMessage(nullptr, message);
    return 1;
}
}

int RunProgram(int argc, char** argv)
{
    ReturnLargeBlocksWhenFreed();
    TProgramObjects objects;
    TSingleInstance instance;
    if (!instance.Acquire()) {
        TSingleInstance::Send("activate");
        return 0;
    }
    ProgramInstance = &instance;
    try {
        if (PrepareSettings() == TPreparation::HandedOver)
            return 0;
    } catch (const Exception& error) {
        return ReportStartFailure(argc, argv, error.Message());
    }
    QFile::remove(ProgramFilePath() + QStringLiteral(".old"));
    const int result = RunMainWindow(argc, argv, instance);
    ProgramInstance = nullptr;
    return result;
}

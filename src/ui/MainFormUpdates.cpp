#include "MainForm.h"

#include "ui_MainForm.h"

#include "app/ProgramObjects.h"
#include "base/Exception.h"
#include "platform/Platform.h"
#include "support/CheckAppUpdateThread.h"
#include "support/Clock.h"
#include "support/Directories.h"
#include "support/DisplayVersion.h"
#include "support/ErrorBox.h"
#include "support/ProgramSettings.h"

#include <QApplication>
#include <QMessageBox>

namespace {
constexpr int CheckAppUpdateInterval = 12000;
constexpr qint64 HoursBetweenChecks = 6;
QString CheckCaption()
{
    return TMainForm::tr("Проверка обновлений");
}
}

void TMainForm::ConnectUpdateCommands()
{
    FCheckAppUpdateTimer = new QTimer(this);
    FCheckAppUpdateTimer->setObjectName(QStringLiteral("CheckAppUpdateTimer"));
    FCheckAppUpdateTimer->setInterval(CheckAppUpdateInterval);
    connect(FCheckAppUpdateTimer, &QTimer::timeout, this, &TMainForm::CheckAppUpdateTimerTimer);
    connect(FUi->actCheckProgramUpdates, &QAction::triggered, this, &TMainForm::ActCheckProgramUpdatesExecute);
    // A system-wide install is updated by the system's packages, never by itself.
    FUi->actCheckProgramUpdates->setVisible(ProgramUpdatesAllowed());
}

void TMainForm::StartUpdateTimer()
{
    if (!Settings->DisableUpdates() && ProgramUpdatesAllowed())
        FCheckAppUpdateTimer->start();
}

// The values a check needs are taken here, on the main thread, when it starts.
bool TMainForm::StartUpdateCheck()
{
    if (FAppUpdateThread && !FAppUpdateThread->Ended)
        return true;
    TUpdateRequest request;
    request.UpdateUrl = Settings->UpdateUrl();
    request.HaveMe = HaveMe();
    request.Info = {Settings->ProgramID(), DisplayVersion(), GetOSName(), FUserList->count()};
    request.Http = CurrentHttpOptions();
    request.UpdatesDir = UpdatesDir();
    request.PublicKey = Settings->Outside().UpdatePublicKey;
    request.RunningVersion = ProgramVersion();
    FAppUpdateThread = TCheckAppUpdateThread(
                           request, [this](bool found) { AppUpdateLoaded(found); },
                           [this](const QString& message) { AppUpdateError(message); })
                           .Start(AliveWhile(this));
    return true;
}

void TMainForm::CheckAppUpdateTimerTimer()
{
    if (Settings->UpdateOnNextLoad())
        return;
    if (qAbs(Settings->LastUpdateCheck().secsTo(Now())) / 3600 >= HoursBetweenChecks)
        StartUpdateCheck();
}

void TMainForm::ActCheckProgramUpdatesExecute()
{
    if (!StartUpdateCheck())
        return;
    FCheckAppUpdateTimer->stop();
    if (!FManualCheckUpdates)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    FManualCheckUpdates = true;
}

// Only a check the user asked for talks to the user.
bool TMainForm::EndManualCheck()
{
    if (!FManualCheckUpdates)
        return false;
    FManualCheckUpdates = false;
    QApplication::restoreOverrideCursor();
    return true;
}

void TMainForm::AppUpdateLoaded(bool updateFound)
{
    FAppUpdateThread.reset();
    FCheckAppUpdateTimer->stop();
    Settings->SetLastUpdateCheck(Now());
    if (updateFound)
        Settings->SetUpdateOnNextLoad(true);
    try {
        Settings->Save();
    } catch (const Exception& error) {
        ShowErrorBox(this, error.Message());
    }
    if (!EndManualCheck())
        return;
    if (!updateFound) {
        QMessageBox box(QMessageBox::Information, CheckCaption(), tr("Вы используете последнюю версию программы"),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    QMessageBox box(QMessageBox::Information, CheckCaption(),
                    tr("Новая версия программы загружена и установлена!\r\nДля применения изменений "
                                   "требуется перезапуск программы.\r\n\r\nПерезапустить программу сейчас?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() == QMessageBox::Yes)
        RestartApplication(QString());
}

// A failed automatic check is silent; the timer, still running, tries again at its next tick.
void TMainForm::AppUpdateError(const QString& message)
{
    FAppUpdateThread.reset();
    if (!EndManualCheck())
        return;
    QMessageBox box(QMessageBox::Critical, tr("Ошибка при проверке обновлений"),
                    tr("Не удалось проверить обновления программы :(\r\n%1\r\n\r\nПопробуйте повторить "
                                   "попытку позже.")
                        .arg(message),
                    QMessageBox::Ok, this);
    box.exec();
}

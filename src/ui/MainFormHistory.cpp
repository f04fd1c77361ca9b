/*
 * Runs the history dialog for the person selected in the main window's list, and saves the choice
 * of whether durations are shown.
 */
#include "MainForm.h"

#include "ui_MainForm.h"

#include "HistoryForm.h"
#include "app/OnlineHistory.h"
#include "app/ProgramObjects.h"
#include "support/Directories.h"
#include "support/ErrorBox.h"
#include "support/ProgramSettings.h"

void TMainForm::ActHistoryExecute()
{
    const std::shared_ptr<TVKStoredUser> user = SelectedUser();
    if (!user)
        return;
    // The list's own name for the person comes first; the service's name is used only while no
    // custom name is set.
    const QString name = user->CustomName().isEmpty() ? user->Name() : user->CustomName();
    THistoryForm dialog(name, user->ProfileID(), UserDataDir() + QString::fromLatin1(TOnlineHistory::FileName), this);
    dialog.OnShow = [this](QWidget& child) { SetChildFormCenter(&child); };
    dialog.exec();
}

void TMainForm::ToggleDurations(bool shown)
{
    // An unchanged choice returns early, so no save is scheduled for nothing.
    if (Settings->ShowDurations() == shown)
        return;
    Settings->SetShowDurations(shown);
    Settings->SaveLater(this, [this](const QString& message) { ShowErrorBox(this, message); });
}

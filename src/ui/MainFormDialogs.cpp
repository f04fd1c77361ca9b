/*
 * Opens the settings and about dialogs, each centred on the main window. Settings are copied into
 * the dialog, and back only on acceptance. They are then applied, saved later and followed by
 * account and panel updates.
 */
#include "MainForm.h"

#include "ui_MainForm.h"

#include "AboutForm.h"
#include "SettingsForm.h"
#include "app/ProgramObjects.h"
#include "support/ErrorBox.h"
#include "support/ProgramSettings.h"

void TMainForm::ConnectDialogCommands()
{
    connect(FUi->actSettings, &QAction::triggered, this, [this] { ActSettingsExecute(); });
    connect(FUi->actAbout, &QAction::triggered, this, &TMainForm::ActAboutExecute);
}

void TMainForm::ActSettingsExecute(bool apiFirst)
{
    TSettingsForm dialog;
    dialog.OnShow = [this](QWidget& child) { SetChildFormCenter(&child); };
    dialog.CopyFrom(*Settings);
    if (apiFirst)
        dialog.FocusApiParameters();
    // Cancel leaves the settings as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read before CopyTo, so the account is told only when the API kind has actually changed.
    const bool wasLive = TAccountSession::LiveApi();
    dialog.CopyTo(*Settings);
    // Applying keeps the window where it is now.
    Settings->SetFormHeight(height());
    Settings->SetFormLeft(x());
    Settings->SetFormTop(y());
    ApplySettings();
    // Saving happens later; a failure comes up as a message box.
    Settings->SaveLater(this, [this](const QString& message) { ShowErrorBox(this, message); });
    if (wasLive != TAccountSession::LiveApi())
        FAccount->ProtocolChanged();
    UpdateAuthPanel();
}

void TMainForm::ActAboutExecute()
{
    TAboutForm dialog;
    dialog.OnShow = [this](QWidget& child) { SetChildFormCenter(&child); };
    dialog.exec();
}

#include "MainForm.h"

#include "ui_MainForm.h"

#include "AboutForm.h"
#include "SettingsForm.h"
#include "app/ProgramObjects.h"
#include "base/Exception.h"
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
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool wasLive = TAccountSession::LiveApi();
    dialog.CopyTo(*Settings);
    // Applying keeps the window where it is now.
    Settings->SetFormHeight(height());
    Settings->SetFormLeft(x());
    Settings->SetFormTop(y());
    ApplySettings();
    try {
        Settings->Save();
    } catch (const Exception& error) {
        ShowErrorBox(this, error.Message());
    }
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

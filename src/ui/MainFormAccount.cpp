#include "MainForm.h"

#include "ui_MainForm.h"

#include "WindowLook.h"
#include "app/ProgramObjects.h"
#include "support/Deployment.h"
#include "support/ProgramSettings.h"
#include "vk/AuthInfo.h"

#include <QMenu>

namespace {
QString MissingKeyText()
{
    return TMainForm::tr(
        "Нет ключа доступа: укажите его в <a href=\"settings\">настройках</a> или подключите аккаунт.");
}
}

void TMainForm::ConnectAccountCommands()
{
    connect(FUi->actConnect, &QAction::triggered, FAccount, &TAccountSession::SignIn);
    connect(FUi->btnConnectUser, &QPushButton::clicked, FUi->actConnect, &QAction::trigger);
    connect(FUi->SpeedButton1, &QToolButton::clicked, FAccount, &TAccountSession::CheckMessages);
    connect(FUi->lblConnectInfo, &QLabel::linkActivated, this, &TMainForm::ActSettingsExecute);
    connect(FAccount, &TAccountSession::Error, this, &TMainForm::ShowError);
    connect(FAccount, &TAccountSession::TakesInputChanged, this, &TMainForm::SetTakesInput);
    connect(FAccount, &TAccountSession::SessionChanged, this, &TMainForm::UpdateAuthPanel);
    connect(FAccount, &TAccountSession::NameChanged, this, &TMainForm::ShowAuthUserName);
    connect(FAccount, &TAccountSession::MessagesArrived, this, [this](const QString& text) {
        FUi->Messages->setPlainText(text + FUi->Messages->toPlainText());
    });
    QPalette colours = FUi->lblConnectInfo->palette();
    colours.setColor(QPalette::Link, LinkColour);
    FUi->lblConnectInfo->setPalette(colours);
    FConnectInfoText = FUi->lblConnectInfo->text();
}

// While a login window is open the window takes no input.
void TMainForm::SetTakesInput(bool takes)
{
    setEnabled(takes);
    FTrayMenu->setEnabled(takes);
}

void TMainForm::ShowAuthUserName(const QString& name)
{
    FUi->lblAuthUserName->setText(name);
    FUi->lblAuthUserName->adjustSize();
    FUi->lblAuthUserName->setVisible(!name.isEmpty());
}

void TMainForm::SetAuthPanelFolded(bool folded)
{
    FUi->pnlAuthInfoMini->setVisible(folded);
    FUi->pnlAuthInfo->setVisible(!folded);
    Settings->SetAuthInfoPanelHidden(folded);
}

void TMainForm::UpdateAuthPanel()
{
    const bool connected = AuthInfo->Connected();
    FUi->pnlAuthInfo->setFixedHeight(connected ? 26 : FUi->btnConnectUser->y() + FUi->btnConnectUser->height() + 8);
    FUi->lblConnectInfo->setVisible(!connected);
    FUi->actConnect->setVisible(!connected);
    FUi->btnConnectUser->setVisible(!connected);
    ShowAuthUserName(AuthInfo->User()->Name());
    FUi->lblDisconnect->setVisible(connected);
    FUi->lblHideAuthInfo->setVisible(!connected);
    for (QWidget* panel : {FUi->pnlAuthInfo, FUi->pnlAuthInfoMini})
        panel->setToolTip(SecretsNotice());
    // Today's API gives messages to approved applications only.
    FUi->Messages->setVisible(connected && Deployment().ApiVersion.isEmpty());
    ShowWhatIsMissing();
}

// Today's API asks nothing without a token: the panel says so and points to the settings.
void TMainForm::ShowWhatIsMissing()
{
    const bool missing = FAccount->KeyMissing();
    FUi->lblConnectInfo->setText(missing ? MissingKeyText() : FConnectInfoText);
    if (missing)
        SetAuthPanelFolded(false);
}

#include "MainForm.h"

#include "ui_MainForm.h"

#include "WindowLook.h"
#include "app/ProgramObjects.h"
#include "support/ProgramSettings.h"
#include "vk/AuthInfo.h"

#include <QMenu>

namespace {
QString MissingKeyText()
{
    return TMainForm::tr(
        "Нет ключа доступа: укажите его в <a href=\"settings\">настройках</a> или подключите аккаунт.");
}

QString SignInText()
{
    return TMainForm::tr("Войдите через VK ID, чтобы видеть, кто из списка онлайн.");
}

QString GuideText()
{
    return TMainForm::tr("Чтобы следить за людьми, нужен доступ к API ВКонтакте: войдите через VK ID с ID "
                         "своего приложения или укажите сервисный ключ.<br><a href=\"settings\">Открыть параметры API</a>");
}
}

void TMainForm::ConnectAccountCommands()
{
    connect(FUi->actConnect, &QAction::triggered, FAccount, &TAccountSession::SignIn);
    connect(FUi->btnConnectUser, &QPushButton::clicked, FUi->actConnect, &QAction::trigger);
    connect(FUi->SpeedButton1, &QToolButton::clicked, FAccount, &TAccountSession::CheckMessages);
    connect(FUi->lblConnectInfo, &QLabel::linkActivated, this, [this] { ActSettingsExecute(); });
    connect(FAccount, &TAccountSession::Error, this, &TMainForm::ShowError);
    connect(FAccount, &TAccountSession::TakesInputChanged, this, &TMainForm::SetTakesInput);
    connect(FAccount, &TAccountSession::SessionChanged, this, &TMainForm::UpdateAuthPanel);
    connect(FAccount, &TAccountSession::NameChanged, this, &TMainForm::ShowAuthUserName);
    connect(FAccount, &TAccountSession::MessagesArrived, this, [this](const QString& text) {
        FUi->Messages->setPlainText(text + FUi->Messages->toPlainText());
    });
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
    FUi->btnConnectUser->setText(TAccountSession::LiveApi() ? tr("Войти через VK ID") : FUi->actConnect->text());
    // The name stands in the panel while the store is asked for the keys: it says so meanwhile.
    ShowAuthUserName(FAccount->KeysAwaited() ? TAccountSession::KeysAwaitedText() : AuthInfo->User()->Name());
    FUi->lblDisconnect->setVisible(connected);
    FUi->lblHideAuthInfo->setVisible(!connected);
    for (QWidget* panel : {FUi->pnlAuthInfo, FUi->pnlAuthInfoMini})
        panel->setToolTip(SecretsNotice());
    // Today's API gives messages to approved applications only.
    FUi->Messages->setVisible(connected && !TAccountSession::LiveApi());
    ShowWhatIsMissing();
}

// Today's API asks nothing without a token: the panel says so and points to the settings. With
// no application to sign in with either, the list's place says what is needed.
void TMainForm::ShowWhatIsMissing()
{
    const bool missing = FAccount->KeyMissing();
    const bool canSignIn = TAccountSession::AppChosen();
    FUi->lblConnectInfo->setText(
        WithReadableLinks(!missing ? FConnectInfoText : canSignIn ? SignInText() : MissingKeyText(), FUi->lblConnectInfo));
    if (missing)
        SetAuthPanelFolded(false);
    FGuide->setVisible(missing && !canSignIn);
}

// A scheme that comes late (Windows gives its dark one after the window is made) recolours the
// rich texts' links.
void TMainForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange || !FGuide || !FAccount)
        return;
    FGuide->setText(WithReadableLinks(GuideText(), FGuide));
    ShowWhatIsMissing();
}

void TMainForm::CreateGuide()
{
    FGuide = new QLabel(FUi->MainPanel);
    FGuide->setObjectName(QStringLiteral("lblGuide"));
    FGuide->setWordWrap(true);
    FGuide->setMargin(8);
    FGuide->setTextFormat(Qt::RichText);
    FGuide->setText(WithReadableLinks(GuideText(), FGuide));
    FGuide->hide();
    FUi->MainPanelLayout->insertWidget(0, FGuide);
    connect(FGuide, &QLabel::linkActivated, this, [this] { ActSettingsExecute(true); });
}

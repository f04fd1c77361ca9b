#include "MainForm.h"

#include "ui_MainForm.h"

#include "PastedLogin.h"
#include "WindowLook.h"
#include "app/ProgramObjects.h"
#include "base/Exception.h"
#include "support/Clock.h"
#include "support/Deployment.h"
#include "support/Directories.h"
#include "support/OpenBrowser.h"
#include "support/ProgramSettings.h"
#include "vk/AuthInfo.h"
#include "vk/LoginHelper.h"
#include "vk/LoginRedirect.h"

#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace {
QString MissingKeyText()
{
    return TMainForm::tr(
        "Нет ключа доступа: укажите его в <a href=\"settings\">настройках</a> или подключите аккаунт.");
}

QString AuthFilename()
{
    return UserDataDir() + QStringLiteral("Auth.ini");
}
}

void TMainForm::ConnectAccountCommands()
{
    connect(FUi->actConnect, &QAction::triggered, this, &TMainForm::ActConnectExecute);
    connect(FUi->btnConnectUser, &QPushButton::clicked, FUi->actConnect, &QAction::trigger);
    connect(FUi->SpeedButton1, &QToolButton::clicked, this, &TMainForm::CheckMessages);
    connect(FUi->lblConnectInfo, &QLabel::linkActivated, this, &TMainForm::ActSettingsExecute);
    QPalette colours = FUi->lblConnectInfo->palette();
    colours.setColor(QPalette::Link, LinkColour);
    FUi->lblConnectInfo->setPalette(colours);
    FConnectInfoText = FUi->lblConnectInfo->text();
}

// The login runs in a helper program, or where there is none in the user's browser with the
// address pasted back; while it is open the window takes no input.
void TMainForm::ActConnectExecute()
{
    if (FLogin)
        return;
    const TDeploymentValues deployment = Deployment();
    const bool appChosen = deployment.AppID != TDeploymentValues().AppID && !deployment.RedirectUri.isEmpty();
    if (!deployment.ApiVersion.isEmpty() && !appChosen) {
        ShowError(tr("Для входа через VK ID укажите ID приложения и адрес возврата в настройках"));
        return;
    }
    const QString helper = LoginHelperPath();
    if (QFileInfo(helper).isExecutable())
        FLogin = new TLoginHelper(helper, deployment.CAFile, this);
    else
        FLogin = new TPastedLogin(this);
    bool started = false;
    if (deployment.ApiVersion.isEmpty()) {
        FLogin->OnFinished = [this](const QByteArray& handBack) { LoginFinished(ReadLoginHandBack(handBack)); };
        started = FLogin->Start(AuthorizeUrl(deployment.OAuthHost, deployment.AppID),
                                BlankPageUrl(deployment.OAuthHost), false);
    } else {
        started = StartVkIdSignIn();
    }
    if (!started) {
        ShowError(tr("Не удалось открыть окно входа: ") + FLogin->ErrorText());
        delete FLogin;
        FLogin = nullptr;
        return;
    }
    SetTakesInput(false);
}

void TMainForm::LoginFinished(const TLoginResult& result)
{
    EndLoginWindow();
    SetTakesInput(true);
    if (result.ProfileID <= 0 || FExiting)
        return;
    ConnectAccount(result.ProfileID, result.Token, result.Secret);
}

void TMainForm::EndLoginWindow()
{
    FLogin->deleteLater();
    FLogin = nullptr;
}

void TMainForm::ConnectAccount(qint64 profileId, const QString& token, const QString& secret)
{
    AuthInfo->User()->SetProfileID(profileId);
    AuthInfo->SetToken(token);
    AuthInfo->SetSecret(secret);
    AuthInfo->User()->OnUpdated = [this](TVKUser& user) { AuthUserUpdated(user); };
    AuthInfo->Connect(CurrentApiAccess());
    UpdateOnlineCount();
    SaveAuthUsers();
    UpdateAuthPanel();
    ActUpdateExecute();
}

void TMainForm::SetTakesInput(bool takes)
{
    setEnabled(takes);
    FTrayMenu->setEnabled(takes);
}

void TMainForm::AuthUserUpdated(TVKUser& user)
{
    FUi->lblAuthUserName->setText(user.Name());
    FUi->lblAuthUserName->adjustSize();
    FUi->lblAuthUserName->setVisible(true);
    SaveAuthUsers();
}

// An account's token works only with the protocol it was given for.
void TMainForm::ApiProtocolChanged()
{
    if (!AuthInfo->Connected())
        return;
    AuthInfo->Disconnect();
    SaveAuthUsers();
    ShowError(tr("Аккаунт отключён: он был подключён для другого API ВКонтакте. Подключите его снова."));
}

void TMainForm::LblDisconnectClick()
{
    AuthInfo->Disconnect();
    SaveAuthUsers();
    UpdateAuthPanel();
    ActUpdateExecute();
}

void TMainForm::LblAuthUserNameClick()
{
    OpenUrlAsync(this, AuthInfo->User()->Url());
}

void TMainForm::SetAuthPanelFolded(bool folded)
{
    FUi->pnlAuthInfoMini->setVisible(folded);
    FUi->pnlAuthInfo->setVisible(!folded);
    Settings->SetAuthInfoPanelHidden(folded);
}

void TMainForm::LoadAuthUsers()
{
    try {
        AuthInfo->Load(AuthFilename(), QStringLiteral("0"), Secrets);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    UpdateAuthPanel();
}

// A session that cannot be written stays as it is in memory; the user is told.
void TMainForm::SaveAuthUsers()
{
    try {
        AuthInfo->Save(AuthFilename(), QStringLiteral("0"), Secrets);
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TMainForm::UpdateAuthPanel()
{
    const bool connected = AuthInfo->Connected();
    FUi->pnlAuthInfo->setFixedHeight(connected ? 26 : FUi->btnConnectUser->y() + FUi->btnConnectUser->height() + 8);
    FUi->lblConnectInfo->setVisible(!connected);
    FUi->actConnect->setVisible(!connected);
    FUi->btnConnectUser->setVisible(!connected);
    const QString name = AuthInfo->User()->Name();
    FUi->lblAuthUserName->setText(name);
    FUi->lblAuthUserName->adjustSize();
    FUi->lblAuthUserName->setVisible(!name.isEmpty());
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
    const TApiAccess access = CurrentApiAccess();
    const bool missing = access.Live() && access.Token.isEmpty();
    FUi->lblConnectInfo->setText(missing ? MissingKeyText() : FConnectInfoText);
    if (missing)
        SetAuthPanelFolded(false);
}

// A store that could not be read at the start is asked again at each refresh.
void TMainForm::RetryUnreadSecrets()
{
    if (!Secrets)
        return;
    Settings->RetryUnreadSecrets();
    AuthInfo->RetryUnreadSecrets(*Secrets);
}

// Each message goes on top as five lines; what the box held moves down.
void TMainForm::CheckMessages()
{
    if (!FMessagesLastUpdate.isValid())
        FMessagesLastUpdate = Now().addDays(-Settings->MaxMessagesDaysAge());
    try {
        AuthInfo->GetUnreadMessages(FMessagesLastUpdate, CurrentApiAccess());
    } catch (const Exception& error) {
        ShowError(error.Message());
        return;
    }
    FMessagesLastUpdate = Now();
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + locale.timeFormat(QLocale::LongFormat);
    QString fetched;
    for (const auto& message : AuthInfo->Messages()) {
        const QStringList block {message->Author().Name(), locale.toString(message->Date(), format),
                                 message->Title(), message->Body(), QStringLiteral("---------------")};
        fetched.prepend(block.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    FUi->Messages->setPlainText(fetched + FUi->Messages->toPlainText());
}

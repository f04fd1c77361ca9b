#include "MainForm.h"

#include "app/ProgramObjects.h"
#include "base/Worker.h"
#include "net/VKHttp.h"
#include "support/Clock.h"
#include "support/Deployment.h"
#include "vk/AuthInfo.h"
#include "vk/LoginRedirect.h"
#include "vk/LoginWindow.h"


namespace {
TVkIdApp VkIdApp()
{
    const TDeploymentValues deployment = Deployment();
    return {deployment.IdHost, deployment.AppID, deployment.RedirectUri};
}

// What a call to the token endpoint brought: tokens, or why there are none.
struct TTokenAnswer {
    TVkIdTokens Tokens;
    QString Failure;
};

TTokenAnswer Ask(const std::function<TVkIdTokens()>& call)
{
    try {
        return {call(), {}};
    } catch (const std::exception& error) {
        return {{}, GetHttpErrorText(error)};
    }
}

// A session is renewed a minute before its access token expires.
constexpr int RenewAheadSeconds = 60;
}

bool TMainForm::StartVkIdSignIn()
{
    FVkIdSignIn = NewVkIdSignIn(VkIdApp());
    FLogin->OnFinished = [this](const QByteArray& handBack) { VkIdSignInFinished(handBack); };
    return FLogin->Start(FVkIdSignIn.AuthorizeUrl, Deployment().RedirectUri, true);
}

// The code is exchanged on a worker; the window takes no input until that has ended.
void TMainForm::VkIdSignInFinished(const QByteArray& handBack)
{
    EndLoginWindow();
    const TVkIdRedirect redirect = ParseVkIdRedirect(ReadAddressHandBack(handBack));
    if (FExiting || redirect.Code.isEmpty() || redirect.State != FVkIdSignIn.State) {
        SetTakesInput(true);
        // A refusal ends quietly; a code of another sign-in (an old address pasted) is said.
        if (!FExiting && !redirect.Code.isEmpty())
            ShowError(tr("Адрес возврата не от этого входа: подключите аккаунт снова"));
        return;
    }
    const TVkIdApp app = VkIdApp();
    const TVkIdSignIn signIn = FVkIdSignIn;
    const THttpOptions http = CurrentHttpOptions();
    FTokenWork = RunThenDeliver<TTokenAnswer>(
        AliveWhile(this), [=] { return Ask([&] { return ExchangeVkIdCode(app, signIn, redirect, http); }); },
        [this, deviceId = redirect.DeviceID](TTokenAnswer& answer) {
            FTokenWork.reset();
            SetTakesInput(true);
            if (!answer.Failure.isEmpty()) {
                ShowError(tr("Не удалось войти через VK ID: ") + answer.Failure);
                return;
            }
            const TVkIdTokens& tokens = answer.Tokens;
            AuthInfo->SetVkIdSession(tokens.RefreshToken, deviceId, tokens.Expires);
            ConnectAccount(tokens.UserID, tokens.AccessToken, QString());
        });
}

bool TMainForm::TokenDue() const
{
    return AuthInfo->Connected() && !AuthInfo->RefreshToken().isEmpty()
        && Now().secsTo(AuthInfo->TokenExpires()) < RenewAheadSeconds;
}

// Renewed ahead of time, a failure leaves the session to the next try; renewed because the
// service refused the token, a failure ends it.
void TMainForm::RenewToken(bool endSessionOnFailure)
{
    if (FTokenWork)
        return;
    const TVkIdApp app = VkIdApp();
    const QString refreshToken = AuthInfo->RefreshToken();
    const QString deviceId = AuthInfo->DeviceID();
    const THttpOptions http = CurrentHttpOptions();
    FTokenWork = RunThenDeliver<TTokenAnswer>(
        AliveWhile(this), [=] { return Ask([&] { return RefreshVkIdTokens(app, refreshToken, deviceId, http); }); },
        [this, endSessionOnFailure](TTokenAnswer& answer) {
            FTokenWork.reset();
            if (!answer.Failure.isEmpty()) {
                if (endSessionOnFailure)
                    EndVkIdSession();
                else
                    StartRefresh(CurrentApiAccess());
                return;
            }
            const TVkIdTokens& tokens = answer.Tokens;
            AuthInfo->SetToken(tokens.AccessToken);
            AuthInfo->SetVkIdSession(tokens.RefreshToken.isEmpty() ? AuthInfo->RefreshToken() : tokens.RefreshToken,
                                     AuthInfo->DeviceID(), tokens.Expires);
            SaveAuthUsers();
            if (!endSessionOnFailure)
                StartRefresh(CurrentApiAccess());
        });
}

void TMainForm::EndVkIdSession()
{
    AuthInfo->Disconnect();
    SaveAuthUsers();
    UpdateAuthPanel();
    ShowError(tr("Сеанс VK ID закончился: подключите аккаунт снова"));
}

// The VK ID sessions of today's API: the code's exchange after a sign-in and the token's renewal.
#include "AccountSession.h"

#include "ProgramObjects.h"
#include "base/Worker.h"
#include "net/VKHttp.h"
#include "support/Clock.h"
#include "support/Deployment.h"
#include "vk/AuthInfo.h"
#include "vk/LoginRedirect.h"
#include "vk/LoginWindow.h"

namespace {
// The application as the deployment names it: ID host, app ID and redirect address.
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

// Ask runs on the worker and turns any std::exception into text with GetHttpErrorText, so the
// delivery only reads Failure.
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

bool TAccountSession::StartVkIdSignIn()
{
    // Each sign-in gets a fresh State, which is kept to check the redirect against.
    FVkIdSignIn = NewVkIdSignIn(VkIdApp());
    FLogin->OnFinished = [this](const QByteArray& handBack) { VkIdSignInFinished(handBack); };
    return FLogin->Start(FVkIdSignIn.AuthorizeUrl, Deployment().RedirectUri, true);
}

// The code is exchanged on a worker; the program takes no input until that has ended.
void TAccountSession::VkIdSignInFinished(const QByteArray& handBack)
{
    EndLoginWindow();
    const TVkIdRedirect redirect = ParseVkIdRedirect(ReadAddressHandBack(handBack));
    // A refusal (no code), a code whose State does not match, or anything after End exchanges
    // nothing and gives input back.
    if (FEnded || redirect.Code.isEmpty() || redirect.State != FVkIdSignIn.State) {
        emit TakesInputChanged(true);
        // A refusal ends quietly; a code of another sign-in (an old address pasted) is said.
        if (!FEnded && !redirect.Code.isEmpty())
            emit Error(tr("Адрес возврата не от этого входа: подключите аккаунт снова"));
        return;
    }
    const TVkIdApp app = VkIdApp();
    // Copies, because the worker's lambda captures them by value and runs after this returns.
    const TVkIdSignIn signIn = FVkIdSignIn;
    const THttpOptions http = CurrentHttpOptions();
    FTokenWork = RunThenDeliver<TTokenAnswer>(
        AliveWhile(this), [=] { return Ask([&] { return ExchangeVkIdCode(app, signIn, redirect, http); }); },
        [this, deviceId = redirect.DeviceID](TTokenAnswer& answer) {
            FTokenWork.reset();
            emit TakesInputChanged(true);
            if (!answer.Failure.isEmpty()) {
                emit Error(tr("Не удалось войти через VK ID: ") + answer.Failure);
                return;
            }
            const TVkIdTokens& tokens = answer.Tokens;
            // The refresh token is set before ConnectAccount so that its save writes it too.
            AuthInfo->SetVkIdSession(tokens.RefreshToken, deviceId, tokens.Expires);
            ConnectAccount(tokens.UserID, tokens.AccessToken, QString());
        });
}

bool TAccountSession::TokenDue() const
{
    // An access token expiring in 45 seconds gives 45 < 60, so it is due; a session without a
    // refresh token is never due.
    return AuthInfo->Connected() && !AuthInfo->RefreshToken().isEmpty()
        && Now().secsTo(AuthInfo->TokenExpires()) < RenewAheadSeconds;
}

void TAccountSession::RenewToken(bool endSessionOnFailure)
{
    // Only one token job at a time: a renewal asked for while an exchange or renewal runs is
    // dropped.
    if (FTokenWork)
        return;
    const TVkIdApp app = VkIdApp();
    // These are read here, on this thread; the worker gets copies.
    const QString refreshToken = AuthInfo->RefreshToken();
    const QString deviceId = AuthInfo->DeviceID();
    const THttpOptions http = CurrentHttpOptions();
    FTokenWork = RunThenDeliver<TTokenAnswer>(
        AliveWhile(this), [=] { return Ask([&] { return RefreshVkIdTokens(app, refreshToken, deviceId, http); }); },
        [this, endSessionOnFailure](TTokenAnswer& answer) {
            FTokenWork.reset();
            if (answer.Failure.isEmpty()) {
                const TVkIdTokens& tokens = answer.Tokens;
                AuthInfo->SetToken(tokens.AccessToken);
                // An answer without a new refresh token keeps the old one.
                AuthInfo->SetVkIdSession(tokens.RefreshToken.isEmpty() ? AuthInfo->RefreshToken() : tokens.RefreshToken,
                                         AuthInfo->DeviceID(), tokens.Expires);
                Save();
            } else if (endSessionOnFailure) {
                EndVkIdSession();
            }
            // An ahead-of-time renewal always announces its end, success or not.
            if (!endSessionOnFailure)
                emit RenewedAhead();
        });
}

void TAccountSession::EndVkIdSession()
{
    // Unlike Disconnect, this says why and asks for no refresh.
    AuthInfo->Disconnect();
    Save();
    emit SessionChanged();
    emit Error(tr("Сеанс VK ID закончился: подключите аккаунт снова"));
}

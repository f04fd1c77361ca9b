/*
 * Keeps the account's session in AuthInfo and turns what happens to it into signals for the rest
 * of the program. Load reads the stored session and hooks the password store's signals. SignIn
 * opens a login helper or window, and LoginFinished (or the VK ID path) ends in ConnectAccount,
 * which fills AuthInfo, saves it and asks for a refresh. Disconnect, ProtocolChanged and the
 * secret handlers change or save that same AuthInfo. CheckMessages fetches on a worker and
 * ShowMessages formats the answer; FLogin and FMessageWork each allow only one such job at a time.
 */
#include "AccountSession.h"

#include "ProgramObjects.h"
#include "base/Exception.h"
#include "base/Worker.h"
#include "support/Clock.h"
#include "support/Deployment.h"
#include "support/Directories.h"
#include "support/ProgramSettings.h"
#include "support/SecretKeeper.h"
#include "vk/AuthInfo.h"
#include "vk/LoginHelper.h"
#include "vk/LoginRedirect.h"

#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace {
QString AuthFilename()
{
    return UserDataDir() + QStringLiteral("Auth.ini");
}
}

TAccountSession::TAccountSession(TLoginMaker fallbackLogin, QObject* parent)
    : QObject(parent), FFallbackLogin(std::move(fallbackLogin))
{
}

TAccountSession::~TAccountSession()
{
    // ConnectAccount sets a callback that captures this; clearing it keeps a later update of the
    // user from calling into a destroyed session.
    AuthInfo->User()->OnUpdated = nullptr;
}

void TAccountSession::Load()
{
    if (Secrets) {
        // UniqueConnection lets Load run again without connecting a slot twice, which would handle
        // each signal twice.
        connect(Secrets, &TSecretKeeper::Arrived, this, &TAccountSession::SecretArrived, Qt::UniqueConnection);
        connect(Secrets, &TSecretKeeper::Moved, this, &TAccountSession::SecretMoved, Qt::UniqueConnection);
        connect(Secrets, &TSecretKeeper::Settled, this, &TAccountSession::KeysSettled, Qt::UniqueConnection);
        connect(Secrets, &TSecretKeeper::StoreFailedNow, this, &TAccountSession::SessionChanged, Qt::UniqueConnection);
    }
    try {
        // A failed read is only printed: the session stays as AuthInfo holds it, and
        // SessionChanged still goes out below.
        AuthInfo->Load(AuthFilename(), QStringLiteral("0"), Secrets);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    emit SessionChanged();
}

// A session that cannot be written stays as it is in memory; the user is told.
void TAccountSession::Save()
{
    // Writing errors come back through the callback as an Error signal; this object is passed as
    // the callback's context.
    AuthInfo->SaveLater(AuthFilename(), QStringLiteral("0"), Secrets, this,
                        [this](const QString& message) { emit Error(message); });
}

// The login runs in a helper program, or where there is none in the user's browser with the
// address pasted back.
void TAccountSession::SignIn()
{
    // A login already open makes a second call do nothing.
    if (FLogin)
        return;
    const TDeploymentValues deployment = Deployment();
    // Today's API without an application chosen opens no window at all.
    if (LiveApi() && !AppChosen()) {
        emit Error(tr("Для входа через VK ID укажите ID приложения и адрес возврата в настройках"));
        return;
    }
    const QString helper = LoginHelperPath();
    if (QFileInfo(helper).isExecutable())
        FLogin = new TLoginHelper(helper, deployment.CAFile, this);
    else
        FLogin = FFallbackLogin(this);
    bool started = false;
    // The old protocol reads the hand-back as a login result here; StartVkIdSignIn sets its own
    // OnFinished for VK ID.
    if (!LiveApi()) {
        FLogin->OnFinished = [this](const QByteArray& handBack) { LoginFinished(ReadLoginHandBack(handBack)); };
        started = FLogin->Start(AuthorizeUrl(deployment.OAuthHost, deployment.AppID),
                                BlankPageUrl(deployment.OAuthHost), false);
    } else {
        started = StartVkIdSignIn();
    }
    // On a failed start, the window is deleted and FLogin is cleared so a later SignIn can try
    // again; input was never taken away.
    if (!started) {
        emit Error(tr("Не удалось открыть окно входа: ") + FLogin->ErrorText());
        delete FLogin;
        FLogin = nullptr;
        return;
    }
    // Input is given back in LoginFinished or VkIdSignInFinished.
    emit TakesInputChanged(false);
}

void TAccountSession::LoginFinished(const TLoginResult& result)
{
    EndLoginWindow();
    emit TakesInputChanged(true);
    // A result without a positive profile ID, or one arriving after End, connects nothing; input
    // has been given back either way.
    if (result.ProfileID <= 0 || FEnded)
        return;
    ConnectAccount(result.ProfileID, result.Token, result.Secret);
}

void TAccountSession::EndLoginWindow()
{
    // The window is deleted later, not now, because this is reached from its own OnFinished
    // callback.
    FLogin->deleteLater();
    FLogin = nullptr;
}

void TAccountSession::ConnectAccount(qint64 profileId, const QString& token, const QString& secret)
{
    AuthInfo->User()->SetProfileID(profileId);
    AuthInfo->SetToken(token);
    AuthInfo->SetSecret(secret);
    // Each update of the user from here on renames the panel and saves the session.
    AuthInfo->User()->OnUpdated = [this](TVKUser& user) {
        emit NameChanged(user.Name());
        Save();
    };
    // Connect runs only after the ID, token and secret are set, and the save follows so the file
    // holds them.
    AuthInfo->Connect(CurrentApiAccess());
    Save();
    emit SessionChanged();
    emit RefreshWanted();
}

void TAccountSession::Disconnect()
{
    AuthInfo->Disconnect();
    Save();
    emit SessionChanged();
    emit RefreshWanted();
}

// An account's token works only with the protocol it was given for.
void TAccountSession::ProtocolChanged()
{
    // Without a connection there is nothing to drop and nothing to say.
    if (!AuthInfo->Connected())
        return;
    AuthInfo->Disconnect();
    Save();
    emit Error(tr("Аккаунт отключён: он был подключён для другого API ВКонтакте. Подключите его снова."));
}

// A session ended meanwhile takes nothing: its keys are leftovers, removed at the next start.
void TAccountSession::SecretArrived(const QString& name, const QString& value)
{
    // Only a value the current session still names is taken.
    if (AuthInfo->Connected() && AuthInfo->HasSecret(name))
        AuthInfo->SetSecretValue(name, value);
}

// The store holds the file's secret now: the file is written without it.
void TAccountSession::SecretMoved(const QString& name)
{
    // Saving again writes the file without the moved value.
    if (AuthInfo->HasSecret(name))
        Save();
}

void TAccountSession::KeysSettled()
{
    emit SessionChanged();
    emit RefreshWanted();
}

// A refresh waits for the keys it signs with, and for the proxy's password, while the store is
// asked for them; other secrets come when they come.
bool TAccountSession::KeysAwaited() const
{
    if (!Secrets)
        return false;
    const bool live = LiveApi();
    const bool connected = AuthInfo->Connected();
    // Worked cases: connected on the old protocol with Token in but Secret still awaited gives
    // true; today's API with an empty token while ServiceKey is awaited gives true even
    // unconnected; an enabled proxy whose password is awaited gives true.
    return (connected && (Secrets->Awaited(QStringLiteral("Token")) || (!live && Secrets->Awaited(QStringLiteral("Secret")))))
        || (live && AuthInfo->Token().isEmpty() && Secrets->Awaited(QStringLiteral("ServiceKey")))
        || (Settings->ProxyEnabled() && Secrets->Awaited(QStringLiteral("ProxyPassword")));
}

bool TAccountSession::LiveApi()
{
    // A deployment naming an API version means today's JSON API.
    return !Deployment().ApiVersion.isEmpty();
}

bool TAccountSession::AppChosen()
{
    const TDeploymentValues deployment = Deployment();
    // The app ID must differ from the default-constructed value, and a redirect address must be
    // given.
    return deployment.AppID != TDeploymentValues().AppID && !deployment.RedirectUri.isEmpty();
}

QString TAccountSession::KeysAwaitedText()
{
    return tr("Ожидание хранилища паролей...");
}

bool TAccountSession::KeyMissing() const
{
    const TApiAccess access = CurrentApiAccess();
    // Only when nothing is still awaited is an empty token truly missing rather than on its way.
    return access.Live() && access.Token.isEmpty() && !KeysAwaited();
}

// The messages are fetched on a worker, one check at a time.
void TAccountSession::CheckMessages()
{
    // A check still running makes this call do nothing.
    if (FMessageWork)
        return;
    // The first check looks back MaxMessagesDaysAge days; with 7, that is one week before now.
    if (!FMessagesLastUpdate.isValid())
        FMessagesLastUpdate = Now().addDays(-Settings->MaxMessagesDaysAge());
    const TApiAccess access = CurrentApiAccess();
    const QString url = AuthInfo->GetMessagesUrl(FMessagesLastUpdate, access.ApiHost);
    // Errors are turned into Failure text on the worker, so no exception crosses threads. The
    // start time is captured for the delivery, so the next check begins where this one did and
    // nothing posted during the fetch is missed.
    FMessageWork = RunThenDeliver<TFetched>(
        AliveWhile(this),
        [url, http = access.Http]() -> TFetched {
            try {
                return {TAuthInfo::FetchMessages(url, http), {}};
            } catch (const Exception& error) {
                return {{}, error.Message()};
            } catch (const std::exception& error) {
                return {{}, QString::fromLocal8Bit(error.what())};
            }
        },
        [this, asked = Now()](TFetched& fetched) {
            FMessageWork.reset();
            ShowMessages(fetched, asked);
        });
}

// Each message is five lines.
void TAccountSession::ShowMessages(const TFetched& fetched, const QDateTime& asked)
{
    try {
        // A fetch failure is thrown so it takes the same path as a parse failure.
        if (!fetched.Failure.isEmpty())
            throw Exception(fetched.Failure);
        AuthInfo->LoadMessagesFromXML(fetched.Body);
    } catch (const Exception& error) {
        emit Error(error.Message());
        return;
    }
    // Only a successful load moves the mark; after a failure, the next check asks for the same
    // span again.
    FMessagesLastUpdate = asked;
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + locale.timeFormat(QLocale::LongFormat);
    QString text;
    for (const auto& message : AuthInfo->Messages()) {
        const QStringList block {message->Author().Name(), locale.toString(message->Date(), format),
                                 message->Title(), message->Body(), QStringLiteral("---------------")};
        // Each block goes before those already added, so the last of Messages() ends up first in
        // the text.
        text.prepend(block.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    emit MessagesArrived(text);
}

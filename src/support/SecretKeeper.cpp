#include "SecretKeeper.h"

#include "platform/SecretStore.h"

#include <QCoreApplication>

TSecretKeeper::TSecretKeeper(TSecretStore& store, const QString& installationId)
    : FStore(store), FInstallation(installationId)
{
}

QString TSecretKeeper::Key(const QString& name) const
{
    return QStringLiteral("Peerglow/%1/%2").arg(FInstallation, name);
}

// Written and read back: a store that takes a value it cannot give back has not kept it.
bool TSecretKeeper::WriteChecked(const QString& name, const QString& value)
{
    if (FStore.Write(Key(name), value).Status != TSecretStatus::Ok)
        return false;
    const TSecretAnswer back = FStore.Read(Key(name));
    return back.Status == TSecretStatus::Ok && back.Value == value;
}

QString TSecretKeeper::Failed(TSecret& secret, TPlace place, const QString& value)
{
    secret.Place = place;
    FStoreFailed = true;
    return value;
}

TSecretKeeper::TTaken TSecretKeeper::Take(const QString& name, const QString& fileValue)
{
    TSecret& secret = FSecrets[name];
    if (!fileValue.isEmpty()) {
        if (!WriteChecked(name, fileValue))
            return {Failed(secret, TPlace::File, fileValue), false};
        secret = {TPlace::Store, fileValue};
        return {fileValue, true};
    }
    const TSecretAnswer answer = FStore.Read(Key(name));
    if (answer.Status == TSecretStatus::Failed)
        return {Failed(secret, TPlace::Unread, QString()), false};
    secret = {TPlace::Store, answer.Value};
    return {answer.Value, false};
}

QString TSecretKeeper::Keep(const QString& name, const QString& value)
{
    TSecret& secret = FSecrets[name];
    if (secret.Place == TPlace::File || (secret.Place == TPlace::Unread && value.isEmpty()))
        return value;
    if (secret.Place == TPlace::Store && value == secret.Stored)
        return QString();
    if (value.isEmpty()) {
        // A removal the store refuses leaves the entry; the file holds nothing either way.
        if (FStore.Remove(Key(name)).Status != TSecretStatus::Ok)
            return Failed(secret, TPlace::Store, QString());
        secret.Stored.clear();
        return QString();
    }
    if (!WriteChecked(name, value))
        return Failed(secret, TPlace::File, value);
    secret = {TPlace::Store, value};
    return QString();
}

bool TSecretKeeper::Unread(const QString& name) const
{
    const auto found = FSecrets.find(name);
    return found != FSecrets.end() && found->second.Place == TPlace::Unread;
}

QString TSecretKeeper::Notice() const
{
    if (!FStoreFailed)
        return {};
    return QCoreApplication::translate("SecretKeeper", "Ключи хранятся в файле: хранилище паролей недоступно");
}

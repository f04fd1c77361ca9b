#include "ProgramObjects.h"

#include "base/ManagedThreads.h"
#include "support/Directories.h"
#include "support/DisplayVersion.h"
#include "support/ProgramSettings.h"
#include "support/SecretKeeper.h"
#include "vk/AuthInfo.h"
#include "vk/InstanceCounter.h"

TProgramSettings* Settings = nullptr;
TAuthInfo* AuthInfo = nullptr;
TSecretKeeper* Secrets = nullptr;

namespace {
qreal ScreenScale = 1;
}

TProgramObjects::TProgramObjects()
{
    DisplayVersion();
    ThreadManager = new TThreadManager;
    Settings = new TProgramSettings(UserDataDir() + QStringLiteral("Settings.ini"));
    AuthInfo = new TAuthInfo;
    InstanceCounter = new TInstanceCounter;
}

TProgramObjects::~TProgramObjects()
{
    // Workers cut off at exit end on their own, and a stored person freed there still counts
    // itself out of the instance counter: give them a moment before it goes.
    WaitForAllThreadsEnded(2000);
    delete InstanceCounter;
    InstanceCounter = nullptr;
    // Not saved here either: the session is saved whenever it changes.
    delete AuthInfo;
    AuthInfo = nullptr;
    // Not saved here: the main window saved the settings when it closed.
    delete Settings;
    Settings = nullptr;
    // Workers still registered are left alone; the main window has already cut them off.
    delete ThreadManager;
    ThreadManager = nullptr;
}

TDeploymentValues Deployment()
{
    return Settings ? Settings->Outside() : TDeploymentValues();
}

THttpOptions CurrentHttpOptions()
{
    return {Settings ? Settings->Proxy() : TProxySettings(), Deployment().CAFile};
}

TPeopleFolders PeopleFolders()
{
    return {UsersDir(), Settings->AvatarsPath()};
}

TApiAccess CurrentApiAccess()
{
    const TDeploymentValues deployment = Deployment();
    TApiAccess access {deployment.ApiHost, QString(), QString(), CurrentHttpOptions(), deployment.ApiVersion};
    if (AuthInfo) {
        access.Token = AuthInfo->Token();
        access.Secret = AuthInfo->Secret();
    }
    if (access.Live() && access.Token.isEmpty())
        access.Token = deployment.ServiceKey;
    access.PhotoSize = TApiAccess::PhotoSizeFor(ScreenScale);
    return access;
}

void SetScreenScale(qreal devicePixelRatio)
{
    ScreenScale = devicePixelRatio;
}

QString SecretsNotice()
{
    return Secrets ? Secrets->Notice() : QString();
}

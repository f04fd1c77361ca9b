#pragma once

#include "net/HttpOptions.h"
#include "support/Deployment.h"
#include "vk/ApiAccess.h"
#include "vk/VKStoredUser.h"

class TProgramSettings;
class TAuthInfo;
class TSecretKeeper;

// The program-wide objects, made before any window in their fixed order and destroyed in the
// reverse order: the display version, the worker registry, the settings, the account session,
// the instance counter.
class TProgramObjects {
public:
    TProgramObjects();
    ~TProgramObjects();
    TProgramObjects(const TProgramObjects&) = delete;
    TProgramObjects& operator=(const TProgramObjects&) = delete;
};

// The program's one settings object and one account session. Only the program's top layers read
// them; what the layers below need is taken from them here and handed down.
extern TProgramSettings* Settings;
extern TAuthInfo* AuthInfo;
// Where the secrets are kept while the main window runs; none before and after (nor in tests
// that make their own windows): the files hold them then.
extern TSecretKeeper* Secrets;
// What the user is told of where the secrets are: nothing while the store keeps them.
QString SecretsNotice();

// The outside addresses and the live API's choices as they are now: the [Deployment] values
// of the settings with the user's [Service] choices where it fixes none (the compiled-in values
// while there are no settings).
TDeploymentValues Deployment();
// The proxy of the settings and the deployment's certificate authorities, as they are now.
THttpOptions CurrentHttpOptions();
// Where and as whom a request to the VK API goes, as things are now.
TApiAccess CurrentApiAccess();
// The device pixels a point of the screen the window is on: the pictures are asked to fit it.
void SetScreenScale(qreal devicePixelRatio);
// The folders of the listed people in the user data.
TPeopleFolders PeopleFolders();

#pragma once

#include "base/Worker.h"
#include "net/HttpOptions.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The installation report sent with an update check.
struct TUpdateInfo {
    QString Guid;
    QString Version;
    QString OS;
    int Count = 0;
};

// Everything a check needs, taken on the main thread when it starts.
struct TUpdateRequest {
    QString UpdateUrl;
    bool HaveMe = false;
    TUpdateInfo Info;
    THttpOptions Http;
    QString UpdatesDir;
    // What the offered files must be signed with, and the version they must be newer than.
    QString PublicKey;
    QString RunningVersion;
};

// The program's build number, as the update service knows it.
constexpr int ProgramBuildNumber = 2130;

QString GetInstallInfo(const TUpdateInfo& info);
QString UpdateCheckUrl(const TUpdateRequest& request);

// Asks the update service whether a newer version exists and downloads what it offers, kept only
// when signed as an update must be, on a registered worker; the result or the error's text is
// delivered on the main thread.
class TCheckAppUpdateThread {
public:
    using TUpdateResultEvent = std::function<void(bool updateFound)>;
    using TUpdateErrorEvent = std::function<void(const QString& message)>;

    TCheckAppUpdateThread(TUpdateRequest request, TUpdateResultEvent onUpdateLoaded,
                          TUpdateErrorEvent onUpdateError);

    std::shared_ptr<TThreadControl> Start(TReceiverAlive alive) const;

private:
    TUpdateRequest FRequest;
    TUpdateResultEvent FOnUpdateLoaded;
    TUpdateErrorEvent FOnUpdateError;
};

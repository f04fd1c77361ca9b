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
};

// The program's build number, as the update service knows it.
constexpr int ProgramBuildNumber = 2130;

QString GetInstallInfo(const TUpdateInfo& info);
QString UpdateCheckUrl(const TUpdateRequest& request);
// Downloads each file of an offer under targetDir, each whole or not at all; false when the
// worker was asked to stop. Raises on the first failure.
bool DownloadFiles(const QStringList& files, const QString& baseUrl, const QString& targetDir,
                   const THttpOptions& http);

// Asks the update service whether a newer version exists and downloads what it offers, on a
// registered worker; the result or the error's text is delivered on the main thread.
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

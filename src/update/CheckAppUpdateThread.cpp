#include "CheckAppUpdateThread.h"

#include "SignedUpdate.h"
#include "support/TextUtils.h"
#include "UpdateAnswer.h"
#include "base/Exception.h"
#include "net/VKHttp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString GetInstallInfo(const TUpdateInfo& info)
{
    return JoinStrings({info.Guid, info.Version, info.OS, QString::number(info.Count)}, QStringLiteral("|"));
}

QString UpdateCheckUrl(const TUpdateRequest& request)
{
    return request.UpdateUrl + QStringLiteral("?ver=") + QString::number(ProgramBuildNumber)
        + QStringLiteral("&verinfo=") + ScrambleText(GetInstallInfo(request.Info))
        + (request.HaveMe ? QStringLiteral("&hm") : QString());
}

namespace {
// Downloads each file of an offer under targetDir, each whole or not at all; false when the
// worker was asked to stop. Raises on the first failure.
bool DownloadFiles(const QStringList& files, const QString& baseUrl, const QString& targetDir,
                   const THttpOptions& http)
{
    const QString dir = targetDir.endsWith(QLatin1Char('/')) ? targetDir : targetDir + QLatin1Char('/');
    TVKHttp client(http);
    client.SetMaxBodySize(UpdateBodyLimit);
    for (const QString& line : files) {
        const QString path = dir + line;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw Exception(QCoreApplication::translate("CheckAppUpdateThread", "Не удалось создать папку для %1")
                                .arg(path));
        // Under a temporary name until the whole body has arrived.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw Exception(file.errorString());
        client.Get(baseUrl + line, file);
        if (!file.flush() || !file.commit())
            throw Exception(file.errorString());
        if (TThread::CurrentTerminated())
            return false;
    }
    return true;
}

// The signature of each file, each named when it cannot be had.
bool DownloadSignatures(const QStringList& files, const QString& baseUrl, const TUpdateRequest& request)
{
    for (const QString& line : files) {
        try {
            if (!DownloadFiles({line + SignatureSuffix}, baseUrl, request.UpdatesDir, request.Http))
                return false;
        } catch (const std::exception& error) {
            throw Exception(QCoreApplication::translate("CheckAppUpdateThread",
                                                        "Обновление отклонено: у файла %1 нет подписи (%2)")
                                .arg(line, GetHttpErrorText(error)));
        }
    }
    return true;
}

// Downloads the offered files with their signatures into the request's update folder and keeps
// them only when the signatures allow them: false when there was nothing to keep. Raises with
// the reason when the offer is refused or a download fails; the folder is then empty.
bool DownloadSignedUpdate(const QStringList& files, const QString& baseUrl, const TUpdateRequest& request)
{
    // Refused before anything is fetched: without a key no file can be trusted.
    if (request.PublicKey.isEmpty())
        throw Exception(RefusalOfUpdate(request.UpdatesDir, files, request.PublicKey, request.RunningVersion));
    // Whatever an earlier, broken download left would otherwise be installed with this one.
    ClearUpdates(request.UpdatesDir);
    try {
        if (!DownloadFiles(files, baseUrl, request.UpdatesDir, request.Http)
            || !DownloadSignatures(files, baseUrl, request)) {
            ClearUpdates(request.UpdatesDir);
            return false;
        }
        const QString refusal = RefusalOfUpdate(request.UpdatesDir, files, request.PublicKey, request.RunningVersion);
        if (!refusal.isEmpty())
            throw Exception(refusal);
    } catch (...) {
        ClearUpdates(request.UpdatesDir);
        throw;
    }
    return true;
}
}

TCheckAppUpdateThread::TCheckAppUpdateThread(TUpdateRequest request, TUpdateResultEvent onUpdateLoaded,
                                             TUpdateErrorEvent onUpdateError)
    : FRequest(std::move(request)), FOnUpdateLoaded(std::move(onUpdateLoaded)), FOnUpdateError(std::move(onUpdateError))
{
}

std::shared_ptr<TThreadControl> TCheckAppUpdateThread::Start(TReceiverAlive alive) const
{
    return RunWorker(std::move(alive), [request = FRequest, onLoaded = FOnUpdateLoaded,
                                        onError = FOnUpdateError](TWorker& worker) {
        bool updateFound = false;
        QString errorText;
        try {
            const QString body = HttpGet(UpdateCheckUrl(request), QString(), request.Http);
            if (TThread::CurrentTerminated())
                return;
            const TUpdateOffer offer = ParseUpdateAnswer(body);
            // An offer of no file has nothing to install.
            if (offer.Offered && !offer.Files.isEmpty())
                updateFound = DownloadSignedUpdate(offer.Files, offer.BaseUrl, request);
        } catch (const std::exception& error) {
            errorText = GetHttpErrorText(error);
            worker.Deliver([&] {
                if (onError)
                    onError(errorText);
            });
            return;
        }
        worker.Deliver([&] {
            if (onLoaded)
                onLoaded(updateFound);
        });
    });
}

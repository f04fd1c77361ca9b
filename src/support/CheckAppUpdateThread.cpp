/*
 * Asks an update server for a program update on a worker thread and downloads the offered files
 * into the updates folder. The check address carries the build number and the scrambled install
 * info. ParseUpdateAnswer reads the answer, and its files are fetched one by one from its base
 * address. The outcome reaches at most one of the two callbacks through worker.Deliver; a thread
 * stopped after the check reaches neither.
 */
#include "CheckAppUpdateThread.h"

#include "TextUtils.h"
#include "UpdateAnswer.h"
#include "base/Exception.h"
#include "net/VKHttp.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString GetInstallInfo(const TUpdateInfo& info)
{
    // The fields are joined in this order, with "|" between them, before ScrambleText is applied.
    return JoinStrings({info.Guid, info.Version, info.OS, QString::number(info.Count)}, QStringLiteral("|"));
}

QString UpdateCheckUrl(const TUpdateRequest& request)
{
    // The "&hm" flag carries no value and is added only when HaveMe is set.
    return request.UpdateUrl + QStringLiteral("?ver=") + QString::number(ProgramBuildNumber)
        + QStringLiteral("&verinfo=") + ScrambleText(GetInstallInfo(request.Info))
        + (request.HaveMe ? QStringLiteral("&hm") : QString());
}

bool DownloadFiles(const QStringList& files, const QString& baseUrl, const QString& targetDir,
                   const THttpOptions& http)
{
    // The trailing slash is added only when missing, so paths never get a doubled one.
    const QString dir = targetDir.endsWith(QLatin1Char('/')) ? targetDir : targetDir + QLatin1Char('/');
    TVKHttp client(http);
    client.SetMaxBodySize(UpdateBodyLimit);
    for (const QString& line : files) {
        const QString path = dir + line;
        // File names may hold subfolders, so the whole folder chain is created first.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw Exception(QStringLiteral("Не удалось создать папку для %1").arg(path));
        // Under a temporary name until the whole body has arrived.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw Exception(file.errorString());
        client.Get(baseUrl + line, file);
        // Commit moves the finished file into place. A throw before it leaves the file
        // uncommitted, which QSaveFile discards.
        if (!file.flush() || !file.commit())
            throw Exception(file.errorString());
        // The stop request is checked between files. Files already committed stay, and false leads
        // to onLoaded(false).
        if (TThread::CurrentTerminated())
            return false;
    }
    return true;
}

TCheckAppUpdateThread::TCheckAppUpdateThread(TUpdateRequest request, TUpdateResultEvent onUpdateLoaded,
                                             TUpdateErrorEvent onUpdateError)
    : FRequest(std::move(request)), FOnUpdateLoaded(std::move(onUpdateLoaded)), FOnUpdateError(std::move(onUpdateError))
{
}

std::shared_ptr<TThreadControl> TCheckAppUpdateThread::Start(TReceiverAlive alive) const
{
    // The lambda captures copies of the request and the callbacks, so the worker never reads this
    // object's members.
    return RunWorker(std::move(alive), [request = FRequest, onLoaded = FOnUpdateLoaded,
                                        onError = FOnUpdateError](TWorker& worker) {
        bool updateFound = false;
        QString errorText;
        try {
            const QString body = HttpGet(UpdateCheckUrl(request), QString(), request.Http);
            // A thread stopped after the check returns without calling either callback.
            if (TThread::CurrentTerminated())
                return;
            const TUpdateOffer offer = ParseUpdateAnswer(body);
            if (offer.Offered)
                updateFound = DownloadFiles(offer.Files, offer.BaseUrl, request.UpdatesDir, request.Http);
        } catch (const std::exception& error) {
            // Errors thrown by the check, the parsing and the downloads all end up here as one
            // error text.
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

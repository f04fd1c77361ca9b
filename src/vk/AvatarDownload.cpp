#include "AvatarDownload.h"

#include "base/FileIO.h"
#include "net/VKHttp.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {
// Once the new picture is safe (or there is none to have), the old one's file goes.
void RemoveReplaced(const TAvatarRequest& request)
{
    if (request.SaveToDisk && !request.Replaces.isEmpty())
        QFile::remove(request.Replaces);
}
}

TAvatarResult FetchAvatar(const TAvatarRequest& request, const THttpOptions& http)
{
    if (request.Url.isEmpty()) {
        RemoveReplaced(request);
        return {request.Default, nullptr};
    }
    try {
        // A "/" after the last dot is no extension: never a directory of its own in the cache.
        if (request.SaveToDisk && UrlExtension(request.Url).contains(QLatin1Char('/')))
            throw Exception(QStringLiteral("Cannot create file \"%1\"").arg(QDir::toNativeSeparators(request.Filename)));
        TVKHttp client(http);
        client.SetMaxBodySize(PictureBodyLimit);
        QByteArray body = client.Get(request.Url);
        if (request.SaveToDisk) {
            WriteFileAtomic(request.Filename, body);
            RemoveReplaced(request);
        }
        QBuffer stream(&body);
        stream.open(QIODevice::ReadOnly);
        return DecodeAvatar(request.Default, stream);
    } catch (...) {
        return {std::nullopt, std::current_exception()};
    }
}

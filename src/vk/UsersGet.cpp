#include "UsersGet.h"

#include "LiveUsersAnswer.h"
#include "SignApiUrl.h"
#include "base/Exception.h"
#include "net/VKHttp.h"

#include <QUrl>

namespace {
const QString XmlPathFormat =
    QStringLiteral("/method/users.get.xml?uids=%1&fields=online,photo_50,screen_name,last_seen,online_mobile");
const QString LiveUrlFormat = QStringLiteral(
    "https://%1/method/users.get?user_ids=%2&fields=online,online_mobile,online_info,last_seen,photo_50,screen_name&v=%3");

QString XmlPath(const QStringList& pageIds)
{
    return XmlPathFormat.arg(pageIds.join(QLatin1Char(',')));
}

QString LiveUrl(const TApiAccess& access, const QStringList& pageIds)
{
    QStringList ids;
    for (const QString& id : pageIds)
        ids.append(QString::fromLatin1(QUrl::toPercentEncoding(id)));
    return LiveUrlFormat.arg(access.ApiHost, ids.join(QLatin1Char(',')),
                             QString::fromLatin1(QUrl::toPercentEncoding(access.ApiVersion)));
}
}

TUsersGet::TUsersGet(const TApiAccess& access, const QStringList& pageIds)
    : FUrl(access.Live() ? LiveUrl(access, pageIds)
                         : ApiUrl(access.ApiHost, XmlPath(pageIds), access.Token, access.Secret)),
      FBearerToken(access.Live() ? access.Token : QString()),
      FLive(access.Live())
{
}

QByteArray TUsersGet::Fetch(const THttpOptions& http) const
{
    TVKHttp client(http);
    client.SetBearerToken(FBearerToken);
    QByteArray body = client.Get(FUrl);
    if (body.isEmpty())
        throw Exception(QStringLiteral("Empty response"));
    // The XML answer is read as text in the character set it declares.
    if (!FLive)
        body = DecodeBody(body, client.ResponseCharset()).toUtf8();
    return body;
}

std::vector<TUserInfo> TUsersGet::Read(const QByteArray& answer, bool single) const
{
    if (FLive)
        return single ? std::vector<TUserInfo> {ParseLiveOneUserAnswer(answer)} : ParseLiveUsersAnswer(answer);
    const QString xml = QString::fromUtf8(answer);
    return single ? std::vector<TUserInfo> {ParseOneUserAnswer(xml)} : ParseUsersAnswer(xml);
}

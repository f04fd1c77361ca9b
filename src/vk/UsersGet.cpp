#include "UsersGet.h"

#include "LiveUsersAnswer.h"
#include "SignApiUrl.h"
#include "base/Exception.h"
#include "net/VKHttp.h"
#include "support/TextUtils.h"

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
        ids.append(UrlEncoded(id));
    return LiveUrlFormat.arg(access.ApiHost, ids.join(QLatin1Char(',')), UrlEncoded(access.ApiVersion));
}
}

TUsersGet::TUsersGet(const TApiAccess& access, const QStringList& pageIds)
    : FUrl(access.Live() ? LiveUrl(access, pageIds)
                         : ApiUrl(access.ApiHost, XmlPath(pageIds), access.Token, access.Secret)),
      FBearerToken(access.Live() ? access.Token : QString()),
      FLive(access.Live())
{
}

TUsersAnswer TUsersGet::Fetch(const THttpOptions& http) const
{
    TVKHttp client(http);
    client.SetBearerToken(FBearerToken);
    TUsersAnswer answer {client.Get(FUrl), client.ResponseCharset()};
    if (answer.Body.isEmpty())
        throw Exception(QStringLiteral("Empty response"));
    return answer;
}

std::vector<TUserInfo> TUsersGet::Read(const TUsersAnswer& answer, bool single) const
{
    if (FLive)
        return single ? std::vector<TUserInfo> {ParseLiveOneUserAnswer(answer.Body)} : ParseLiveUsersAnswer(answer.Body);
    // The XML answer is read as text in the character set it declares.
    const QString xml = DecodeBody(answer.Body, answer.Charset);
    return single ? std::vector<TUserInfo> {ParseOneUserAnswer(xml)} : ParseUsersAnswer(xml);
}

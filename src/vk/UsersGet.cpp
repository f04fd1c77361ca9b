/*
 * Builds one users.get request in one of two protocols and reads its answer. The XML API gets a
 * signed GET address with the ids in its query. The live API gets a POST form with URL-encoded
 * ids, the version and the photo field, sent with a bearer token. Fetch performs the request and
 * rejects an empty body. Read passes the body to the JSON or XML parser, in its one-person or list
 * form.
 */
#include "UsersGet.h"

#include "LiveUsersAnswer.h"
#include "XmlUsersAnswer.h"
#include "SignApiUrl.h"
#include "base/Exception.h"
#include "net/VKHttp.h"
#include "support/TextUtils.h"

namespace {
const QString XmlPathFormat =
    QStringLiteral("/method/users.get.xml?uids=%1&fields=online,photo_50,screen_name,last_seen,online_mobile");
const QString LiveUrlFormat = QStringLiteral("https://%1/method/users.get");
const QString LiveFormFormat =
    QStringLiteral("user_ids=%1&fields=online,online_mobile,online_info,last_seen,%3,screen_name&v=%2");

QString XmlPath(const QStringList& pageIds)
{
    return XmlPathFormat.arg(pageIds.join(QLatin1Char(',')));
}

// The parameters go in a form body: a long list would pass the front servers' limit on a
// request line (they answer 414 for a few hundred page names).
QByteArray LiveForm(const TApiAccess& access, const QStringList& pageIds)
{
    QStringList ids;
    for (const QString& id : pageIds)
        ids.append(UrlEncoded(id));
    // Multi-argument arg fills markers by number, not by position in the text, so the ids go to
    // %1, the version to %2 and the photo field to %3, for example "...,last_seen,photo_50,...".
    return LiveFormFormat.arg(ids.join(QLatin1Char(',')), UrlEncoded(access.ApiVersion), QLatin1String(access.PhotoField()))
        .toLatin1();
}
}

TUsersGet::TUsersGet(const TApiAccess& access, const QStringList& pageIds)
    : FUrl(access.Live() ? LiveUrlFormat.arg(access.ApiHost)
                         : ApiUrl(access.ApiHost, XmlPath(pageIds), access.Token, access.Secret)),
      FForm(access.Live() ? LiveForm(access, pageIds) : QByteArray()),
      FBearerToken(access.Live() ? access.Token : QString()),
      FLive(access.Live()),
      FPhotoField(access.PhotoField())
{
}

TUsersAnswer TUsersGet::Fetch(const THttpOptions& http) const
{
    TVKHttp client(http);
    client.SetBearerToken(FBearerToken);
    // The charset is read from this client right after its request, so it belongs to this answer;
    // Read uses it only for XML.
    QByteArray body = FLive ? client.PostForm(FUrl, FForm) : client.Get(FUrl);
    TUsersAnswer answer {std::move(body), client.ResponseCharset()};
    if (answer.Body.isEmpty())
        throw Exception(QStringLiteral("Empty response"));
    return answer;
}

std::vector<TUserInfo> TUsersGet::Read(const TUsersAnswer& answer, bool single) const
{
    if (FLive)
        return single ? std::vector<TUserInfo> {ParseLiveOneUserAnswer(answer.Body, FPhotoField)}
                      : ParseLiveUsersAnswer(answer.Body, FPhotoField);
    // The XML answer is read as text in the character set it declares.
    const QString xml = DecodeBody(answer.Body, answer.Charset);
    return single ? std::vector<TUserInfo> {ParseOneUserAnswer(xml)} : ParseUsersAnswer(xml);
}

#pragma once

#include "ApiAccess.h"
#include "UserInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// An answer as it came, with the character set it declares (empty when none).
struct TUsersAnswer {
    QByteArray Body;
    QString Charset;
};

// One users.get request in the protocol the access speaks: the signed XML one, or today's JSON
// API with a bearer token. Everything past it reads the same plain values.
class TUsersGet {
public:
    TUsersGet(const TApiAccess& access, const QStringList& pageIds);

    // Raises what the request failed with, an empty answer included.
    TUsersAnswer Fetch(const THttpOptions& http) const;
    // The people of an answer; raises its error or a parse failure.
    std::vector<TUserInfo> Read(const TUsersAnswer& answer, bool single) const;

private:
    QString FUrl;
    QByteArray FForm; // today's API only
    QString FBearerToken;
    bool FLive;
    const char* FPhotoField;
};

#pragma once

#include "ApiAccess.h"
#include "UserInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// One users.get request in the protocol the access speaks: the signed XML one, or today's JSON
// API with a bearer token. Everything past it reads the same plain values.
class TUsersGet {
public:
    TUsersGet(const TApiAccess& access, const QStringList& pageIds);

    // The answer as it came; raises what the request failed with, an empty answer included.
    QByteArray Fetch(const THttpOptions& http) const;
    // The people of an answer; raises its error or a parse failure.
    std::vector<TUserInfo> Read(const QByteArray& answer, bool single) const;

private:
    QString FUrl;
    QString FBearerToken;
    bool FLive;
};

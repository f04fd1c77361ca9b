#pragma once

#include "vk/RefreshWork.h"
#include "vk/VKStoredUser.h"
#include "vk/VKUsers.h"

#include <functional>

// An answer parsed and applied to a small list as a refresh applies it, and as a one-person
// lookup; the files and pictures it queues are never written or fetched. Raised errors are
// what the program reports; anything else is a finding.
inline void ApplyAnswer(const std::function<std::vector<TUserInfo>()>& parseMany,
                        const std::function<TUserInfo()>& parseOne)
{
    TVKUsers list;
    for (qint64 id : {qint64(1), qint64(2), qint64(5), qint64(100), qint64(4000000001)}) {
        auto user = std::make_shared<TVKStoredUser>(TPeopleFolders {QStringLiteral("/nonexistent/"), {}});
        user->SetProfileID(id);
        list.Add(user);
    }
    TRefreshWork work({});
    try {
        list.ApplyPeople(parseMany(), work);
    } catch (const std::exception&) {
    }
    auto one = std::make_shared<TVKUser>();
    one->SetAutoLoadAvatar(false);
    try {
        one->LoadFromXMLNode(parseOne(), work);
    } catch (const std::exception&) {
    }
}

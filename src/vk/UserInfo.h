#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One person element of a users.get answer, as plain texts: read on a worker, applied to the
// shared user objects on the main thread. Absent children are empty optionals.
struct TUserInfo {
    std::optional<QString> Uid;
    std::optional<QString> FirstName;
    std::optional<QString> LastName;
    std::optional<QString> ScreenName;
    std::optional<QString> Photo; // the picture at the size asked
    std::optional<QString> Online;
    std::optional<QString> OnlineMobile;
    bool Hidden = false;
    std::optional<QString> Deactivated;
    std::optional<QString> LastSeenTime; // last_seen/time
    // The live API only: how long ago a person who hides the exact time was seen ("recently",
    // "last_week", ...), and the platform of their last visit (0: not told).
    std::optional<QString> SeenStatus;
    int Platform = 0;
};

// Conversions of the answer's numbers; a malformed or out-of-range text raises.
qint64 UidToInt(const QString& text);
QDateTime UnixTimeToLocal(const QString& text);

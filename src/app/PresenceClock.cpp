/*
 * Keeps, per profile ID, the last state seen and since when, so that Note, called before Observe
 * on a change, can tell how long the previous state lasted.
 */
#include "PresenceClock.h"

#include "support/Duration.h"
#include "vk/VKUser.h"

#include <QCoreApplication>

void TPresenceClock::Observe(const TVKUser& user, bool changeSeen, const QDateTime& now)
{
    // A profile seen for the first time gets an offline entry with no time.
    TSeen& seen = FSeen[user.ProfileID()];
    if (!user.Online())
        seen.Since = user.LastOnline(); // when they went
    else if (changeSeen)
        seen.Since = now;
    else if (!seen.Online)
        seen.Since = QDateTime(); // online since before we looked
    seen.Online = user.Online();
}

QString TPresenceClock::Note(const TVKUser& user, const QDateTime& now) const
{
    const auto seen = FSeen.find(user.ProfileID());
    // E.g. Observe saw someone online since 10:00 and at 10:25 they are offline: the note gives 25
    // minutes.
    if (seen == FSeen.end() || seen->second.Online == user.Online() || !seen->second.Since.isValid())
        return {};
    const QString duration = FormatDuration(qMax<qint64>(0, seen->second.Since.secsTo(now)));
    return (user.Online() ? QCoreApplication::translate("PresenceClock", " (не было %1)")
                          : QCoreApplication::translate("PresenceClock", " (в сети %1)"))
        .arg(duration);
}

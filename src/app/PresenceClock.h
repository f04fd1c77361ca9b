#pragma once

#include <QDateTime>
#include <QString>
#include <unordered_map>

class TVKUser;

// Since when each listed person has been online or offline, as far as this run has seen it:
// how long someone was away when they come online, and how long they stayed when they go.
class TPresenceClock {
public:
    // The person's state after a refresh; changeSeen when it changed between two refreshes of this
    // run (not at the first refresh of a person just loaded or added).
    void Observe(const TVKUser& user, bool changeSeen, const QDateTime& now);
    // " (не было 3 ч 12 мин)" for someone who came online, " (в сети 25 мин)" for someone who went
    // offline, from what was observed before; empty when it is not known.
    QString Note(const TVKUser& user, const QDateTime& now) const;

private:
    struct TSeen {
        bool Online = false;
        QDateTime Since;
    };
    std::unordered_map<qint64, TSeen> FSeen;
};

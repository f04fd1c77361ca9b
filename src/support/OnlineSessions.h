#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

// One stretch of time a person was seen online, in Unix seconds.
struct TOnlineSession {
    qint64 Start = 0;
    qint64 End = 0;
    bool Mobile = false;
    int Platform = 0; // as the service numbers it; 0 when it did not say
};
using TOnlineSessions = std::vector<TOnlineSession>;

// A calendar day (local time) of online time: its pieces, in seconds from its midnight.
struct TDayOnline {
    QDate Day;
    std::vector<TOnlineSession> Pieces;
    qint64 Total = 0;
};

// The days from `days` - 1 days before now's day up to now's day, oldest first, with the
// sessions cut at midnights.
std::vector<TDayOnline> OnlineByDay(const TOnlineSessions& sessions, const QDateTime& now, int days);
// The longest session that was online at some time on those days; Start == End == 0 when none.
TOnlineSession LongestSession(const TOnlineSessions& sessions, const QDateTime& now, int days);
// Seconds online within each hour of the day (local time), summed over those days.
std::array<qint64, 24> OnlineByHour(const TOnlineSessions& sessions, const QDateTime& now, int days);

// The sessions as CSV: a header line, then one line a session with local times.
QByteArray SessionsCsv(const TOnlineSessions& sessions);

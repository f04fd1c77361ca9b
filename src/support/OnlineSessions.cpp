/*
 * Summarises online sessions, held as start and end seconds since the epoch, over the last days
 * ending with now's date. OnlineByDay clips each session to each local day, oldest day first, and
 * keeps the pieces as offsets from that day's midnight. OnlineByHour reuses those offsets to add
 * up the time in each hour of the day, and LongestSession picks the longest session that ends
 * inside the window. SessionsCsv writes the sessions out with local times.
 */
#include "OnlineSessions.h"

#include <algorithm>

namespace {
qint64 MidnightOf(const QDate& day)
{
    return day.startOfDay().toSecsSinceEpoch();
}

// The part of session within [from, to).
bool Clip(const TOnlineSession& session, qint64 from, qint64 to, TOnlineSession& piece)
{
    // Starting from a copy keeps the session's other fields, such as Mobile and Platform.
    piece = session;
    piece.Start = std::max(session.Start, from);
    piece.End = std::min(session.End, to);
    // A session that only touches a boundary, for example one ending exactly at midnight, gives no
    // piece.
    return piece.End > piece.Start;
}

QString LocalText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}

std::vector<TDayOnline> OnlineByDay(const TOnlineSessions& sessions, const QDateTime& now, int days)
{
    std::vector<TDayOnline> result;
    // Counts down so that the first entry is the oldest day and the last is today: with days = 3
    // on 10 March, the days are 8, 9 and 10 March. Zero or fewer days gives an empty result.
    for (int back = days - 1; back >= 0; --back) {
        TDayOnline day;
        day.Day = now.date().addDays(-back);
        const qint64 from = MidnightOf(day.Day);
        const qint64 to = MidnightOf(day.Day.addDays(1));
        for (const TOnlineSession& session : sessions) {
            TOnlineSession piece;
            if (!Clip(session, from, to, piece))
                continue;
            day.Total += piece.End - piece.Start;
            // A session from 09:00 to 10:30 becomes 32400 to 37800.
            piece.Start -= from;
            piece.End -= from;
            day.Pieces.push_back(piece);
        }
        result.push_back(day);
    }
    return result;
}

TOnlineSession LongestSession(const TOnlineSessions& sessions, const QDateTime& now, int days)
{
    const qint64 from = MidnightOf(now.date().addDays(-(days - 1)));
    TOnlineSession longest;
    // The whole length is compared, including any time before the window. The strict ">" keeps the
    // first of equal lengths, and with no match the default TOnlineSession is returned.
    for (const TOnlineSession& session : sessions)
        if (session.End > from && session.End - session.Start > longest.End - longest.Start)
            longest = session;
    return longest;
}

std::array<qint64, 24> OnlineByHour(const TOnlineSessions& sessions, const QDateTime& now, int days)
{
    std::array<qint64, 24> hours {};
    // Hours counted from midnight: on a day the clocks change, one is off by the change.
    for (const TDayOnline& day : OnlineByDay(sessions, now, days))
        for (int hour = 0; hour < 24; ++hour)
            for (const TOnlineSession& piece : day.Pieces) {
                TOnlineSession part;
                // A piece from 32400 to 37800 adds 3600 to hour 9 and 1800 to hour 10.
                if (Clip(piece, hour * 3600, (hour + 1) * 3600, part))
                    hours[size_t(hour)] += part.End - part.Start;
            }
    return hours;
}

QByteArray SessionsCsv(const TOnlineSessions& sessions)
{
    QByteArray csv = "start,end,seconds,mobile,platform\r\n";
    // The first arg call fills %1 and %2; each later arg call fills the lowest placeholder still
    // left, %3 through %5.
    for (const TOnlineSession& session : sessions)
        csv += QStringLiteral("%1,%2,%3,%4,%5\r\n")
                   .arg(LocalText(session.Start), LocalText(session.End))
                   .arg(session.End - session.Start)
                   .arg(session.Mobile ? 1 : 0)
                   .arg(session.Platform)
                   .toUtf8();
    return csv;
}

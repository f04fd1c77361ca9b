#include "support/Duration.h"
#include "support/OnlineSessions.h"

#include <gtest/gtest.h>

namespace {
// Monday 7 December 2026 and the days after it, local time.
qint64 At(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, 7).addDays(day), QTime(hour, minute)).toSecsSinceEpoch();
}

// A known week: Monday at ten for an hour and a half, Tuesday night into Wednesday from a phone,
// Wednesday morning briefly, and a session long before.
const TOnlineSessions Week = {
    {At(0, 10, 0), At(0, 11, 30), false, 0},
    {At(1, 23, 30), At(2, 0, 45), true, 2},
    {At(2, 8, 0), At(2, 8, 20), false, 0},
    {At(-40, 9, 0), At(-40, 18, 0), false, 0},
};
const QDateTime Sunday(QDate(2026, 12, 13), QTime(12, 0));
}

TEST(OnlineSessions, DaysOfAKnownWeek)
{
    const std::vector<TDayOnline> days = OnlineByDay(Week, Sunday, 7);
    ASSERT_EQ(days.size(), 7u);
    const struct {
        qint64 total;
        size_t pieces;
    } expected[] = {{5400, 1}, {1800, 1}, {2700 + 1200, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(days[i].Day, QDate(2026, 12, 7).addDays(qint64(i))) << i;
        EXPECT_EQ(days[i].Total, expected[i].total) << i;
        EXPECT_EQ(days[i].Pieces.size(), expected[i].pieces) << i;
    }
    // Cut at midnight, in seconds of its own day, and still from a phone.
    EXPECT_EQ(days[1].Pieces[0].Start, 23 * 3600 + 1800);
    EXPECT_EQ(days[1].Pieces[0].End, 24 * 3600);
    EXPECT_TRUE(days[1].Pieces[0].Mobile);
    EXPECT_EQ(days[2].Pieces[0].Start, 0);
    EXPECT_EQ(days[2].Pieces[0].End, 2700);
}

TEST(OnlineSessions, LongestSessionAndUsualHours)
{
    const TOnlineSession longest = LongestSession(Week, Sunday, 7);
    EXPECT_EQ(longest.Start, At(0, 10, 0));
    EXPECT_EQ(longest.End, At(0, 11, 30));
    EXPECT_EQ(LongestSession({}, Sunday, 7).End, 0);

    const std::array<qint64, 24> hours = OnlineByHour(Week, Sunday, 30);
    std::array<qint64, 24> expected {};
    expected[10] = 3600;
    expected[11] = 1800;
    expected[23] = 1800;
    expected[0] = 2700;
    expected[8] = 1200;
    EXPECT_EQ(hours, expected); // the session of 40 days ago is not counted
}

TEST(OnlineSessions, DurationsAsTheProgramSaysThem)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "меньше минуты"}, {59, "меньше минуты"}, {60, "1 мин"}, {25 * 60 + 59, "25 мин"},
        {3 * 3600 + 12 * 60, "3 ч 12 мин"}, {2 * 86400 + 5 * 3600 + 59, "2 дн 5 ч"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatDuration(seconds), QString(text)) << seconds;
}

TEST(OnlineSessions, CsvHasOneLineASession)
{
    const QByteArray csv = SessionsCsv({Week[1]});
    EXPECT_EQ(csv, "start,end,seconds,mobile,platform\r\n2026-12-08 23:30:00,2026-12-09 00:45:00,4500,1,2\r\n");
}

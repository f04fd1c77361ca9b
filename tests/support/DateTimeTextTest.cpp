#include "support/DateTimeText.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>

TEST(DateTimeText, RoundTripsToTheSecondWhateverTheLocale)
{
    const QDateTime moment(QDate(2026, 8, 5), QTime(14, 3, 7));
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Russian), QLocale(QLocale::German), QLocale::c()}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(TextToDateTime(DateTimeToText(moment)), moment) << locale.name().toStdString();
    }
    QLocale::setDefault(QLocale::system());
}

TEST(DateTimeText, ReadsTheWindowsProgramsFormsAndIso)
{
    const QDateTime expected(QDate(2026, 8, 5), QTime(14, 3, 7));
    EXPECT_EQ(DateTimeToText(expected), "05.08.2026 14:03:07");
    for (const char* text : {"05.08.2026 14:03:07", "5.8.2026 14:03:07", " 05.08.2026 14:03:07 ",
                             "2026-08-05T14:03:07", "2026-08-05 14:03:07", "8/5/2026 2:03:07 PM"})
        EXPECT_EQ(TextToDateTime(text), expected) << text;
    EXPECT_EQ(TextToDateTime("05.08.2026"), QDateTime(QDate(2026, 8, 5), QTime(0, 0)));
}

TEST(DateTimeText, NotSetAndGarbage)
{
    EXPECT_EQ(DateTimeToText(QDateTime()), "");
    for (const char* text : {"", "abc", "32.13.2026 25:61:61", "0"})
        EXPECT_FALSE(TextToDateTime(text).isValid()) << text;
}

// The form the files hold is read by hand; it must read exactly as Qt's parser reads it, the odd
// moments included (a leap day, the hours the clocks skip and repeat), and refuse what it refuses.
TEST(DateTimeText, TheWrittenFormReadsAsTheParserReadsIt)
{
    const std::optional<QByteArray> oldZone =
        qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt;
    qputenv("TZ", "Europe/Berlin");
    for (const char* text : {"05.08.2026 14:03:07", "29.02.2028 00:00:00", "31.12.9999 23:59:59",
                             "25.10.2026 02:30:00", "01.01.1970 00:00:00"}) {
        const QDateTime parsed = QDateTime::fromString(text, "dd.MM.yyyy HH:mm:ss");
        ASSERT_TRUE(parsed.isValid()) << text;
        EXPECT_EQ(TextToDateTime(text), parsed) << text;
    }
    for (const char* text : {"29.03.2026 02:30:00", "29.02.2027 12:00:00", "05.08.2026 24:00:00", "05.13.2026 10:00:00"})
        EXPECT_FALSE(TextToDateTime(text).isValid()) << text;
    // An empty TZ would be UTC for the tests after this one, not the machine's zone.
    if (oldZone)
        qputenv("TZ", *oldZone);
    else
        qunsetenv("TZ");
}

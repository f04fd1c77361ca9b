/*
 * Turns moments into the program's fixed local text "dd.MM.yyyy HH:mm:ss" and reads such text
 * back. Reading tries a quick check of exactly that form first, then a fixed list of Qt formats in
 * order, then the system locale's short date with its long time. The first of these that gives a
 * valid moment wins. Writing gives empty text for an invalid moment.
 */
#include "DateTimeText.h"

#include <QLocale>
#include <optional>

namespace {
const QString WrittenFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// The form every file is written in, read by hand: Qt's parser costs a millisecond of start-up
// for every fifty people on the list. Anything unusual (no such day, a time the clocks skip, other
// digits) is left to the parser.
std::optional<QDateTime> WrittenDateTime(const QString& text)
{
    // Each '0' in the shape stands for one digit; every other character must match exactly, so
    // "05.03.2024 14:07:09" passes and "5.03.2024 14:07:09" does not.
    static const QString shape = QStringLiteral("00.00.0000 00:00:00");
    if (text.size() != shape.size())
        return std::nullopt;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= u'0' && text[i] <= u'9';
        if (shape[i] == u'0' ? !digit : text[i] != shape[i])
            return std::nullopt;
    }
    // Reads digits already checked above: on "05.03.2024 14:07:09", number(6, 4) gives 2024 and
    // number(0, 2) gives 5.
    const auto number = [&text](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        return value;
    };
    const QDate date(number(6, 4), number(3, 2), number(0, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    const QDateTime moment(date, time);
    // A date that does not exist gives an invalid moment, and a local time the clocks skip comes
    // back shifted; comparing both parts sends these cases to the parser.
    if (!moment.isValid() || moment.date() != date || moment.time() != time)
        return std::nullopt;
    return moment;
}
}

QString DateTimeToText(const QDateTime& moment)
{
    return moment.isValid() ? moment.toLocalTime().toString(WrittenFormat) : QString();
}

QDateTime TextToDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (const std::optional<QDateTime> written = WrittenDateTime(trimmed))
        return *written;
    // Order matters, because the first format that gives a valid moment is returned.
    static const char* const formats[] = {
        "dd.MM.yyyy HH:mm:ss", "d.M.yyyy H:mm:ss", "d.M.yyyy H:mm", "d.M.yyyy",
        "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "M/d/yyyy h:mm:ss AP",
    };
    for (const char* format : formats) {
        const QDateTime moment = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (moment.isValid())
            return moment;
    }
    // The last resort; a text it cannot read gives an invalid QDateTime.
    const QLocale system = QLocale::system();
    return system.toDateTime(trimmed, system.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ')
                                          + system.timeFormat(QLocale::LongFormat));
}

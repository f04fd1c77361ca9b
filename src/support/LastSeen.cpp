/*
 * Builds translatable texts about when, and from where, a person was last online. FormatLastSeen
 * measures the distance from Now(): under a minute, up to 59 minutes, or otherwise a day word or
 * date plus the time. The statuses for a hidden time and the platform numbers are looked up in
 * fixed tables.
 */
#include "LastSeen.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <cstdlib>
#include <iterator>

namespace {
QString DayText(const QDateTime& moment, const QDateTime& now)
{
    // Compares calendar dates, so a visit at 23:00 seen at 00:30, which is 90 minutes earlier,
    // reads "вчера в 23:00".
    const qint64 days = moment.date().daysTo(now.date());
    if (days == 0)
        return QCoreApplication::translate("LastSeen", "сегодня");
    if (days == 1)
        return QCoreApplication::translate("LastSeen", "вчера");
    const QLocale locale;
    QString text = QString::number(moment.date().day()) + QLatin1Char(' ')
        + locale.monthName(moment.date().month(), QLocale::ShortFormat);
    // The year is added only when it differs and at least three average months of 30.4375 days
    // have passed; 20 December seen on 5 January shows no year.
    const double spanDays = std::abs(moment.msecsTo(now)) / 86400000.0;
    if (moment.date().year() != now.date().year() && int(spanDays / 30.4375) >= 3)
        text += QLatin1Char(' ') + QString::number(moment.date().year());
    return text;
}
}

QString FormatLastSeen(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    const QDateTime now = Now();
    // The absolute value treats a moment slightly in the future the same way as one in the past.
    const qint64 minutes = std::abs(moment.msecsTo(now)) / 60000;
    if (minutes == 0)
        return QCoreApplication::translate("LastSeen", "только что");
    if (minutes <= 59)
        return QCoreApplication::translate("LastSeen", "%n минут назад", nullptr, int(minutes));
    const QString time = moment.toString(QStringLiteral("HH:mm"));
    return QCoreApplication::translate("LastSeen", "%1 в %2").arg(DayText(moment, now), time);
}

QString SeenStatusText(const QString& status)
{
    static const QHash<QString, const char*> texts {
        {QStringLiteral("recently"), QT_TRANSLATE_NOOP("LastSeen", "был(а) недавно")},
        {QStringLiteral("last_week"), QT_TRANSLATE_NOOP("LastSeen", "был(а) на этой неделе")},
        {QStringLiteral("last_month"), QT_TRANSLATE_NOOP("LastSeen", "был(а) в этом месяце")},
        {QStringLiteral("long_ago"), QT_TRANSLATE_NOOP("LastSeen", "был(а) давно")},
    };
    // An unknown status gives nullptr and therefore empty text.
    const char* text = texts.value(status);
    return text ? QCoreApplication::translate("LastSeen", text) : QString();
}

QString PlatformText(int platform)
{
    // The whole phrase is translated: its words agree with the place.
    static const char* const places[] = {
        QT_TRANSLATE_NOOP("LastSeen", "Заходил(а) с мобильной версии сайта"),
        QT_TRANSLATE_NOOP("LastSeen", "Заходил(а) с iPhone"),
        QT_TRANSLATE_NOOP("LastSeen", "Заходил(а) с iPad"),
        QT_TRANSLATE_NOOP("LastSeen", "Заходил(а) с Android"),
        QT_TRANSLATE_NOOP("LastSeen", "Заходил(а) с Windows Phone"),
        QT_TRANSLATE_NOOP("LastSeen", "Заходил(а) с Windows"),
        QT_TRANSLATE_NOOP("LastSeen", "Заходил(а) с полной версии сайта")};
    // Numbers 1 to 7 index the table in order; 0, negative numbers and anything above 7 give empty
    // text.
    if (platform < 1 || platform > int(std::size(places)))
        return {};
    return QCoreApplication::translate("LastSeen", places[platform - 1]);
}

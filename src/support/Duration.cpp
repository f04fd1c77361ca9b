/*
 * Shows the two largest whole units: 90061 seconds is 1501 minutes, which is 25 hours, which is 1
 * day, giving "1 дн 1 ч". Zero or negative input gives "меньше минуты".
 */
#include "Duration.h"

#include <QCoreApplication>

QString FormatDuration(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (days > 0)
        return QCoreApplication::translate("Duration", "%1 дн %2 ч").arg(days).arg(hours % 24);
    if (hours > 0)
        return QCoreApplication::translate("Duration", "%1 ч %2 мин").arg(hours).arg(minutes % 60);
    if (minutes > 0)
        return QCoreApplication::translate("Duration", "%1 мин").arg(minutes);
    return QCoreApplication::translate("Duration", "меньше минуты");
}

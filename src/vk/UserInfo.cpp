#include "UserInfo.h"

#include "base/Exception.h"

qint64 UidToInt(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text.left(64)));
    return value;
}

QDateTime UnixTimeToLocal(const QString& text)
{
    bool ok = false;
    const qint64 seconds = text.trimmed().toLongLong(&ok);
    // Years 1 to 9999 are all a date-time text can hold, counted in local time: the last second
    // of 9999 in UTC is already in 10000 east of it.
    const QDateTime local = ok ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime() : QDateTime();
    if (!local.isValid() || local.date().year() < 1 || local.date().year() > 9999)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text.left(64)));
    return local;
}

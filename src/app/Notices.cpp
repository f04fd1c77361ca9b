/*
 * Builds the texts and the tray picture of presence notices. Names are joined into one phrase,
 * counts pick translated plural forms, and the tray icon gets the online count drawn over it.
 */
#include "Notices.h"

#include "vk/VKUsers.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>

QString JoinUserNames(const TVKUsers& users, const TNameOf& nameOf)
{
    const int n = users.Count();
    QString text;
    for (int i = 0; i < n; ++i) {
        const TVKUser& user = *users.GetUser(i);
        text += nameOf ? nameOf(user) : user.Name();
        // Commas go between names, and the word before the last name: A, B, C gives "A, B и C",
        // two names give "A и B", and one gives just "A".
        if (i < n - 2)
            text += QStringLiteral(", ");
        else if (i == n - 2)
            text += QCoreApplication::translate("Notices", " и ");
    }
    return text;
}

QString OnlineCountPhrase(int online, int listed)
{
    if (listed == 0)
        return QCoreApplication::translate("Notices", "В списке нет пользователей");
    if (online == 0)
        return QCoreApplication::translate("Notices", "Онлайн никого нет");
    // %n lets the translation pick the plural form for the online count.
    return QCoreApplication::translate("Notices", "%n пользователей онлайн", nullptr, online);
}

QString OnlineTrayHint(const TVKUsers& list)
{
    int online = 0;
    QString names;
    for (const auto& user : list) {
        if (!user->Online())
            continue;
        ++online;
        names += QStringLiteral("\r\n") + user->Name();
    }
    // The count phrase and colon come first even when nobody is online.
    return OnlineCountPhrase(online, list.Count()) + QStringLiteral(":\r\n") + names;
}

QString PresenceBalloonText(const TVKUsers& cameOnline, const TVKUsers& wentOffline, bool showOnline,
                            bool showOffline, const TNameOf& nameOf)
{
    QString text;
    if (showOnline && cameOnline.Count() > 0)
        text = QCoreApplication::translate("Notices", "%1 теперь онлайн", nullptr, cameOnline.Count())
                   .arg(JoinUserNames(cameOnline, nameOf));
    if (showOffline && wentOffline.Count() > 0) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += QCoreApplication::translate("Notices", "%1 больше не онлайн", nullptr, wentOffline.Count())
                    .arg(JoinUserNames(wentOffline, nameOf));
    }
    return text;
}

QImage TrayIconWithCount(const QImage& background, int count, int scale)
{
    // Scaled for high-density screens, then converted to a format QPainter draws on.
    QImage icon = (scale > 1 ? background.scaled(background.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             : background)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A count of zero or below leaves the background bare.
    if (count <= 0)
        return icon;
    QFont font(QStringLiteral("Tahoma"));
    // 1–9 is 8 pt bold, 10–99 is 7 pt, and 100 and up is 6 pt, so wider numbers still fit.
    font.setPointSize(count < 10 ? 8 : count < 100 ? 7 : 6);
    font.setBold(count < 10);
    // Pixel sizes as on a 96-dpi screen, whatever the screen says.
    font.setPixelSize(font.pointSize() * 96 / 72 * scale);
    QPainter painter(&icon);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // A 14 by 14 box, inset by one scaled pixel, centres the number.
    painter.drawText(QRect(scale, scale, 14 * scale, 14 * scale), Qt::AlignCenter | Qt::TextSingleLine, QString::number(count));
    return icon;
}

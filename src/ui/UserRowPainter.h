#pragma once

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;
class TVKStoredUser;
class TVKUser;

// The markers a row may show.
struct TUserRowIcons {
    QImage OnlineDot; // 6 x 6
    QImage Phone;     // 16 x 16
};

// The line under the name: a page state, "Онлайн", "Обновление..." or the last-seen text.
QString UserStateText(const TVKStoredUser& user);
// The same for a person just looked up.
QString UserStateText(const TVKUser& user);

// What a row says, for a screen reader: the name as shown (the custom one when given), and the
// state line with the phone marker in words.
QString UserRowName(const TVKStoredUser& user);
QString UserRowDescription(const TVKStoredUser& user);

// Paints one row of the list: avatar, name (the custom one when given), state line, markers.
void DrawUserRow(QPainter& painter, const QRect& rect, const TVKStoredUser& user, bool selected, bool focused,
                 bool small, const TUserRowIcons& icons, const QFont& font, const QPalette& palette);

/*
 * Turns a stored person into the text and picture of one list row. The state helpers pick the line
 * under the name from the page state, the online flag and the last-seen data, and the name and
 * description helpers give a screen reader the same words. DrawUserRow paints the avatar, name,
 * state line and markers into an off-screen image at the device's pixel ratio, then copies it onto
 * the target painter in one call. The layout is one of two fixed sets, chosen on each call by the
 * small flag.
 */
#include "UserRowPainter.h"

#include "WindowLook.h"
#include "support/LastSeen.h"
#include "vk/VKStoredUser.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {
// Pixel offsets of one row and the name's point size; StateOffset is how far below the name's top
// the state line starts.
struct TRowLayout {
    int Margin;
    int AvatarSize;
    int AvatarLeft;
    int NamePointSize;
    int StateOffset;
};

const TRowLayout NormalLayout {8, 50, 22, 9, 20};
const TRowLayout SmallLayout {6, 32, 18, 8, 16};

const QColor OnlineName(43, 88, 122);
const QColor OfflineName(113, 128, 139);
const QColor StateColour(170, 183, 197);

// Draws one line cut with an ellipsis; returns where its text ends.
int DrawLine(QPainter& painter, const QRect& area, const QString& text)
{
    // Measured with the painter's current font, so the caller sets the font first; the returned x
    // lets a marker follow the visible, possibly shortened text.
    const QFontMetrics metrics(painter.font());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    return area.left() + metrics.horizontalAdvance(shown);
}
}

QString UserStateText(const TVKStoredUser& user)
{
    // A normal, offline person who has not been refreshed would otherwise show a stale last-seen
    // time, so a placeholder is shown until the first update.
    if (user.ProfileState() == psNormal && !user.Online() && !user.HasBeenUpdated())
        return QCoreApplication::translate("UserRowPainter", "Обновление...");
    // The cast picks the base overload, so the remaining rules live in one place.
    return UserStateText(static_cast<const TVKUser&>(user));
}

QString UserStateText(const TVKUser& user)
{
    switch (user.ProfileState()) {
    case psHidden: return QCoreApplication::translate("UserRowPainter", "[страница скрыта]");
    case psDeleted: return QCoreApplication::translate("UserRowPainter", "[страница удалена]");
    case psBanned: return QCoreApplication::translate("UserRowPainter", "[страница заблокирована]");
    // Hidden, deleted and banned pages say so and never show online or last-seen data; only a
    // normal page falls through.
    case psNormal: break;
    }
    if (user.Online())
        return QCoreApplication::translate("UserRowPainter", "Онлайн");
    // A non-empty seen-status text wins over the last-online time.
    const QString seen = SeenStatusText(user.SeenStatus());
    if (!seen.isEmpty())
        return seen;
    return FormatLastSeen(user.LastOnline());
}

QString UserRowName(const TVKStoredUser& user)
{
    return user.CustomName().isEmpty() ? user.Name() : user.CustomName();
}

QString UserRowDescription(const TVKStoredUser& user)
{
    const QString state = UserStateText(user);
    // The phone words are added only to a non-empty state of a person online from a phone.
    if (state.isEmpty() || !user.OnlineMobile())
        return state;
    return state + QCoreApplication::translate("UserRowPainter", ", с телефона");
}

void DrawUserRow(QPainter& painter, const QRect& rect, const TVKStoredUser& user, bool selected, bool focused,
                 bool small, const TUserRowIcons& icons, const QFont& font, const QPalette& palette)
{
    const TRowLayout& layout = small ? SmallLayout : NormalLayout;
    const int m = layout.Margin;
    // Composed off-screen and copied in one step, so a repaint never flickers; at the screen's
    // own scale, so that text stays sharp.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The size is scaled and rounded: a 300 x 66 rect at scale 1.5 gives a 450 x 99 image, and the
    // ratio set next lets the painter keep working in logical pixels.
    QImage row(rect.size() * scale, QImage::Format_ARGB32_Premultiplied);
    row.setDevicePixelRatio(scale);
    QPainter p(&row);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect r(0, 0, rect.width(), rect.height());
    const QColor base = palette.color(QPalette::Base);
    p.fillRect(r, selected ? palette.color(QPalette::Highlight) : base);
    user.Avatar().Draw(p, layout.AvatarLeft, m, layout.AvatarSize);

    // The text box starts 8 px right of the avatar and ends at the right margin; with the normal
    // layout it starts at x = 22 + 50 + 8 = 80.
    QRect text(layout.AvatarLeft + layout.AvatarSize + 8, m, 0, 0);
    text.setRight(r.width() - m - 1);
    text.setBottom(r.height() - m - 1);
    QFont nameFont(font);
    nameFont.setBold(true);
    nameFont.setPointSize(layout.NamePointSize);
    p.setFont(nameFont);
    // A selected row uses the palette's highlighted text; otherwise the designed colour is adapted
    // to the base colour.
    p.setPen(selected ? palette.color(QPalette::HighlightedText) : ReadableOn(user.Online() ? OnlineName : OfflineName, base));
    DrawLine(p, text, UserRowName(user));

    QFont stateFont(font);
    stateFont.setPointSize(8);
    p.setPen(selected ? palette.color(QPalette::HighlightedText) : ReadableOn(StateColour, base));
    // The state line moves down inside the same box, so it keeps the box's right and bottom edges.
    text.setTop(text.top() + layout.StateOffset);
    const QString state = UserStateText(user);
    // Only a normal, online person gets a bold state line and the online dot, matching the text
    // UserStateText gives that case.
    const bool onlineLine = user.ProfileState() == psNormal && user.Online();
    stateFont.setBold(onlineLine);
    p.setFont(stateFont);
    if (onlineLine)
        p.drawImage(m, 12, icons.OnlineDot);
    if (!state.isEmpty()) {
        const int end = DrawLine(p, text, state);
        // The phone icon sits 2 px after the drawn text, level with the state line's top; without
        // text there is no icon.
        if (user.OnlineMobile())
            p.drawImage(end + 2, text.top(), icons.Phone);
    }
    if (focused) {
        p.setPen(QPen(palette.color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.end();
    painter.drawImage(rect.topLeft(), row);
}

/*
 * Draws one person's online history on a fixed 560 by 380 widget: seven day rows of coloured
 * session pieces on a 24-hour bar with each day's total, an hour scale, the longest session, and a
 * 30-day profile of 24 hour columns. SetSessions works out all three summaries at once from the
 * sessions and a given now, and marks the chart loaded; before that paintEvent shows only a
 * loading text. Every x position goes through HourX, so bars, scales and profile columns line up.
 */
#include "HistoryChart.h"

#include "WindowLook.h"
#include "support/Duration.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int DayCount = 7;
constexpr int ProfileDays = 30;
constexpr int Width = 560;
constexpr int RowHeight = 24;
constexpr int BarLeft = 86;
constexpr int BarWidth = 360; // 15 a hour
constexpr int BarHeight = 14;
constexpr int ProfileHeight = 80;
const QColor Ground(0xEE, 0xF1, 0xF5);
const QColor Desktop(0x5B, 0x88, 0xBD);
const QColor Phone(0x4C, 0xAF, 0x50);
const QColor Faint(0x80, 0x80, 0x80);

int HourX(qint64 secondsOfDay)
{
    // Maps seconds from midnight onto the bar: 86400 s spans BarWidth, so 12:00 (43200 s) lands at
    // 86 + 180 = 266. Multiplying before dividing, in 64 bits, keeps the fraction.
    return BarLeft + int(secondsOfDay * BarWidth / (24 * 3600));
}

QString DayText(const QDate& day)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("HistoryChart", "пн"), QT_TRANSLATE_NOOP("HistoryChart", "вт"),
        QT_TRANSLATE_NOOP("HistoryChart", "ср"), QT_TRANSLATE_NOOP("HistoryChart", "чт"),
        QT_TRANSLATE_NOOP("HistoryChart", "пт"), QT_TRANSLATE_NOOP("HistoryChart", "сб"),
        QT_TRANSLATE_NOOP("HistoryChart", "вс")};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus one into this Monday-first
    // table; names are translated when drawn.
    const QString weekday = QCoreApplication::translate("HistoryChart", names[day.dayOfWeek() - 1]);
    return weekday + day.toString(QStringLiteral(" dd.MM"));
}

int LineHeight(const QPainter& painter)
{
    return painter.fontMetrics().height();
}
}

THistoryChart::THistoryChart(QWidget* parent) : QWidget(parent)
{
    setFixedSize(Width, 380);
    setAutoFillBackground(true);
    QPalette colours = palette();
    // The window takes the scheme's base colour; GroundColour and FaintColour are worked out
    // against it.
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    setPalette(colours);
}

// The design's light grey ground, and on a dark scheme its own alternate rows' colour.
QColor THistoryChart::GroundColour() const
{
    const QPalette& colours = palette();
    return DarkBackground(colours.color(QPalette::Window)) ? colours.color(QPalette::AlternateBase) : Ground;
}

QColor THistoryChart::FaintColour() const
{
    return ReadableOn(Faint, palette().color(QPalette::Window));
}

void THistoryChart::SetSessions(const TOnlineSessions& sessions, const QDateTime& now)
{
    FLoaded = true;
    FDays = OnlineByDay(sessions, now, DayCount);
    FLongest = LongestSession(sessions, now, DayCount);
    FHours = OnlineByHour(sessions, now, ProfileDays);
    update();
}

void THistoryChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int line = LineHeight(painter);
    // Until SetSessions has run, nothing but the loading text is drawn.
    if (!FLoaded) {
        painter.drawText(rect(), Qt::AlignCenter, QCoreApplication::translate("HistoryChart", "Загрузка..."));
        return;
    }
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(0, line, QCoreApplication::translate("HistoryChart", "Последние 7 дней"));
    painter.setFont(font());
    // The legend squares are 10 px, raised 9 px from the text baseline so they sit beside their
    // captions.
    painter.fillRect(BarLeft + 200, line - 9, 10, 10, Desktop);
    painter.drawText(BarLeft + 214, line, QCoreApplication::translate("HistoryChart", "с компьютера"));
    painter.fillRect(BarLeft + 310, line - 9, 10, 10, Phone);
    painter.drawText(BarLeft + 324, line, QCoreApplication::translate("HistoryChart", "с телефона"));
    const int daysTop = line + 10;
    DrawDays(painter, daysTop);
    // The scale sits under the last of the seven 24 px rows, 168 px below the first.
    const int scaleTop = daysTop + DayCount * RowHeight;
    DrawHourScale(painter, scaleTop);

    painter.setPen(palette().color(QPalette::WindowText));
    int y = scaleTop + 2 * line + 8;
    // A zero or negative length, as with no session at all, is shown as a dash.
    const qint64 longest = FLongest.End - FLongest.Start;
    const QString longestText = longest <= 0 ? QStringLiteral("—")
                                             : QStringLiteral("%1 (%2, %3–%4)")
                                                   .arg(FormatDuration(longest),
                                                        DayText(QDateTime::fromSecsSinceEpoch(FLongest.Start).date()),
                                                        QDateTime::fromSecsSinceEpoch(FLongest.Start).toString("HH:mm"),
                                                        QDateTime::fromSecsSinceEpoch(FLongest.End).toString("HH:mm"));
    painter.drawText(0, y, QCoreApplication::translate("HistoryChart", "Самый долгий сеанс: ") + longestText);

    y += 2 * line;
    painter.setFont(bold);
    painter.drawText(0, y, QCoreApplication::translate("HistoryChart", "Когда обычно в сети (30 дней)"));
    painter.setFont(font());
    // The profile starts 10 px under its heading, and its hour scale sits right under the 80 px
    // columns.
    DrawHours(painter, y + 10);
    DrawHourScale(painter, y + 10 + ProfileHeight);
}

void THistoryChart::DrawDays(QPainter& painter, int top) const
{
    for (size_t i = 0; i < FDays.size(); ++i) {
        const TDayOnline& day = FDays[i];
        const int y = top + int(i) * RowHeight;
        // Centres the bar in its row: (24 - 14) / 2 = 5 px from the row's top.
        const int barTop = y + (RowHeight - BarHeight) / 2;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, y, BarLeft - 8, RowHeight), Qt::AlignVCenter | Qt::AlignLeft, DayText(day.Day));
        painter.fillRect(BarLeft, barTop, BarWidth, BarHeight, GroundColour());
        for (const TOnlineSession& piece : day.Pieces) {
            const int left = HourX(piece.Start);
            // At least 1 px wide, so a piece of a few seconds still shows.
            painter.fillRect(left, barTop, std::max(1, HourX(piece.End) - left), BarHeight,
                             piece.Mobile ? Phone : Desktop);
        }
        // A day with no time online gets a dash in the faint colour.
        painter.setPen(day.Total > 0 ? palette().color(QPalette::WindowText) : FaintColour());
        painter.drawText(QRect(BarLeft + BarWidth + 8, y, Width - BarLeft - BarWidth - 8, RowHeight),
                         Qt::AlignVCenter | Qt::AlignRight, day.Total > 0 ? FormatDuration(day.Total) : "—");
    }
}

void THistoryChart::DrawHourScale(QPainter& painter, int top) const
{
    painter.setPen(FaintColour());
    // Ticks every 3 hours give nine labels, 0 to 24, each centred on its tick.
    for (int hour = 0; hour <= 24; hour += 3) {
        const int x = HourX(qint64(hour) * 3600);
        painter.drawLine(x, top, x, top + 3);
        const QString text = QString::number(hour);
        const int width = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(x - width / 2, top + 3 + painter.fontMetrics().ascent(), text);
    }
}

void THistoryChart::DrawHours(QPainter& painter, int top) const
{
    // The array always has 24 entries, so there is a maximum; zero means no data in the 30 days.
    const qint64 most = *std::max_element(FHours.begin(), FHours.end());
    painter.fillRect(BarLeft, top, BarWidth, ProfileHeight, GroundColour());
    if (most <= 0) {
        painter.setPen(FaintColour());
        painter.drawText(QRect(BarLeft, top, BarWidth, ProfileHeight), Qt::AlignCenter,
                         QCoreApplication::translate("HistoryChart", "Пока нет данных"));
        return;
    }
    // 360 / 24 gives 15 px an hour; each column is inset 1 px on both sides, so 13 px wide.
    const int slot = BarWidth / 24;
    for (int hour = 0; hour < 24; ++hour) {
        // Heights scale to the busiest hour: an hour with half of its time gets 40 of the 80 px.
        const int height = int(FHours[size_t(hour)] * ProfileHeight / most);
        painter.fillRect(BarLeft + hour * slot + 1, top + ProfileHeight - height, slot - 2, height, Desktop);
    }
}

#pragma once

#include "support/OnlineSessions.h"

#include <QWidget>

// A person's week drawn: one line a day with the time online on a 24-hour scale (from a phone in
// its own colour) and the day's total, the longest session, and when over 30 days the person is
// usually online, hour by hour.
class THistoryChart : public QWidget {
public:
    explicit THistoryChart(QWidget* parent = nullptr);

    // No sessions yet: says it is loading.
    void SetSessions(const TOnlineSessions& sessions, const QDateTime& now);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor GroundColour() const;
    QColor FaintColour() const;
    void DrawDays(QPainter& painter, int top) const;
    void DrawHourScale(QPainter& painter, int top) const;
    void DrawHours(QPainter& painter, int top) const;

    bool FLoaded = false;
    std::vector<TDayOnline> FDays;
    TOnlineSession FLongest;
    std::array<qint64, 24> FHours {};
};

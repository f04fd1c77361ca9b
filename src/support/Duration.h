#pragma once

#include <QString>

// A length of time as the program says it: "меньше минуты", "25 мин", "3 ч 12 мин", "2 дн 5 ч".
QString FormatDuration(qint64 seconds);

#pragma once

#include <QDateTime>
#include <QString>

// Times as the screens write them: in local time, by en_US date patterns.
namespace timeText {
// "MMMd" and "Hm": Dec 14 09:57
QString monthDayHm(const QDateTime &time);
// "MMMd" and "Hms": Dec 14 09:56:44
QString monthDayHms(const QDateTime &time);
// "yMMMd" and "Hm": Dec 14, 2026 09:57
QString yearMonthDayHm(const QDateTime &time);
} // namespace timeText

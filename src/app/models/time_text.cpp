#include "models/time_text.h"

#include <QLocale>

namespace {

// The en_US forms of the pattern skeletons: month names stay English whatever the system
// locale, and the hours run on the 24-hour clock.
QString format(const QDateTime &time, const QString &pattern)
{
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(time.toLocalTime(), pattern);
}

} // namespace

namespace timeText {

QString monthDayHm(const QDateTime &time)
{
    return format(time, QStringLiteral("MMM d HH:mm"));
}

QString monthDayHms(const QDateTime &time)
{
    return format(time, QStringLiteral("MMM d HH:mm:ss"));
}

QString yearMonthDayHm(const QDateTime &time)
{
    return format(time, QStringLiteral("MMM d, yyyy HH:mm"));
}

} // namespace timeText

/*
 * Implements the tolerant conversions: JSON numbers are taken by their type, and every other value
 * goes through its text to parseInt, parseDouble or parseIsoDateTime. The parsers trim ASCII
 * blanks, accept only a whole text and answer none rather than failing. The date parser checks
 * each field itself and builds UTC milliseconds from a day count and the zone offset.
 */
#include "models/conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Only texts reach the parsers directly; every other value goes through its text form, which
// for flags, lists and objects never parses but keeps the rule exact.
std::string textOf(const Json &value)
{
    return value.is_string() ? value.get_ref<const std::string &>() : toStd(textForm(value));
}

// Reads exactly `count` digits at `pos`.
bool readDigits(std::string_view s, size_t &pos, int count, int &out)
{
    // Fails without moving pos when the text is too short or a character is not a digit, so
    // "2024-1-05" fails at the month.
    if (pos + size_t(count) > s.size())
        return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char c = s[pos + size_t(i)];
        if (!isDigit(c))
            return false;
        v = v * 10 + (c - '0');
    }
    pos += size_t(count);
    out = v;
    return true;
}

bool isLeapYear(int y)
{
    // 1900 is not a leap year (divisible by 100), but 2000 is (divisible by 400).
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Needs m in 1..12; parseIsoDateTime checks the month before asking.
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
qint64 daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    // Floors the division for negative years, which plain C++ division would round toward zero.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

std::optional<qint64> parseInt(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    // Only one sign is allowed: "+-5" fails at the digit check.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !isDigit(text.front()))
        return std::nullopt;
    // Parse the magnitude as unsigned so that the most negative value still fits.
    quint64 magnitude = 0;
    // Unsigned from_chars stops at a second sign, and the end check rejects trailing text such as
    // "4.2" or "12abc". A magnitude beyond 64 bits is out of range and gives none.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr quint64 kMax = quint64(std::numeric_limits<qint64>::max());
    if (negative) {
        // A negative magnitude may reach kMax + 1, so "-9223372036854775808" parses while
        // "9223372036854775808" does not.
        if (magnitude > kMax + 1)
            return std::nullopt;
        // The unsigned subtraction wraps, and converting back yields the negative value.
        return qint64(0 - magnitude);
    }
    if (magnitude > kMax)
        return std::nullopt;
    return qint64(magnitude);
}

std::optional<double> parseDouble(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars also takes "inf" and "nan"; a reading or a threshold is never either.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    // Trailing text fails the end check, so "0x10" and "1.5kg" give none.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // The sign is applied afterwards, so "-0" gives negative zero.
    return negative ? -value : value;
}

std::optional<QDateTime> parseIsoDateTime(std::string_view s)
{
    s = trimmed(s);
    size_t pos = 0;
    int year = 0, month = 0, day = 0;
    // Needs exactly four year digits and two each for month and day: "2024-01-15" passes and
    // "24-01-15" does not.
    if (!readDigits(s, pos, 4, year) || pos >= s.size() || s[pos++] != '-' ||
        !readDigits(s, pos, 2, month) || pos >= s.size() || s[pos++] != '-' ||
        !readDigits(s, pos, 2, day))
        return std::nullopt;
    // Only real dates pass: "2023-02-29" fails and "2024-02-29" passes.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    // A date alone stands for local midnight.
    if (pos == s.size())
        return QDateTime(QDate(year, month, day), QTime(0, 0));

    const char sep = s[pos++];
    if (sep != 'T' && sep != 't' && sep != ' ')
        return std::nullopt;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (!readDigits(s, pos, 2, hour) || pos >= s.size() || s[pos++] != ':' ||
        !readDigits(s, pos, 2, minute))
        return std::nullopt;
    // Seconds are optional: "2024-01-15T10:30" gives 10:30:00.
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!readDigits(s, pos, 2, second))
            return std::nullopt;
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
            ++pos;
            // Milliseconds are all a QDateTime holds: further digits are cut off.
            int digits = 0;
            // ".123456" gives 123, and ".5" gives 5, which is scaled below to 500.
            while (pos < s.size() && isDigit(s[pos])) {
                if (digits < 3)
                    msec = msec * 10 + (s[pos] - '0');
                ++digits;
                ++pos;
            }
            if (digits == 0)
                return std::nullopt;
            for (; digits < 3; ++digits)
                msec *= 10;
        }
    }
    // A leap second such as 23:59:60 is rejected.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    // With no zone, the clock time is kept as local time.
    if (pos == s.size())
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));

    int offsetSeconds = 0;
    const char zone = s[pos++];
    if (zone == '+' || zone == '-') {
        int offHours = 0, offMinutes = 0;
        if (!readDigits(s, pos, 2, offHours))
            return std::nullopt;
        // Minutes are optional: "+05", "+0530" and "+05:30" are read, but "+05:" fails.
        if (pos < s.size()) {
            if (s[pos] == ':')
                ++pos;
            if (!readDigits(s, pos, 2, offMinutes))
                return std::nullopt;
        }
        if (offHours > 23 || offMinutes > 59)
            return std::nullopt;
        // For example, "+05:30" gives 19800 seconds, which is subtracted below to reach UTC.
        offsetSeconds = (offHours * 60 + offMinutes) * 60 * (zone == '-' ? -1 : 1);
    } else if (zone != 'Z' && zone != 'z') {
        return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;
    // Computed here rather than by QDateTime's own parser: a bulk tag list holds two per tag.
    const qint64 utcMsecs = daysFromCivil(year, month, day) * 86'400'000 +
                            ((hour * 60 + minute) * 60 + second - offsetSeconds) * qint64(1000) +
                            msec;
    // For example, "1970-01-02T00:00:00Z" gives 86400000 ms, which is then shown in local time.
    return QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::LocalTime);
}

std::optional<qint64> toInt(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return std::nullopt;
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto v = value.get<std::uint64_t>();
        // An unsigned value above the qint64 maximum gives none rather than wrapping.
        if (v > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    case Json::value_t::number_float: {
        // Truncation is toward zero: 4.9 gives 4 and -4.9 gives -4.
        const double v = std::trunc(value.get<double>());
        // Outside this range (or NaN) no integer holds it.
        if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
            return std::nullopt;
        return qint64(v);
    }
    default:
        // Covers texts, flags, arrays and objects: "42" gives 42, and true fails as "true".
        return parseInt(textOf(value));
    }
}

std::optional<qint64> toInt(const Json *value)
{
    return value ? toInt(*value) : std::nullopt;
}

std::optional<double> toDouble(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return std::nullopt;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        const double v = value.get<double>();
        // A constructed infinity or NaN gives none, just as the text parser rejects "inf".
        if (!std::isfinite(v))
            return std::nullopt;
        return v;
    }
    default:
        return parseDouble(textOf(value));
    }
}

std::optional<double> toDouble(const Json *value)
{
    return value ? toDouble(*value) : std::nullopt;
}

std::optional<QDateTime> toDate(const Json &value)
{
    if (value.is_null() || value.is_discarded())
        return std::nullopt;
    if (value.is_string())
        return parseIsoDateTime(value.get_ref<const std::string &>());
    // A number such as 2024 reads as "2024" and fails for want of the '-'.
    return parseIsoDateTime(textOf(value));
}

std::optional<QDateTime> toDate(const Json *value)
{
    return value ? toDate(*value) : std::nullopt;
}

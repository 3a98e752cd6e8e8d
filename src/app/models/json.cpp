/*
 * Renders JSON values as text. formatDecimal writes the shortest round-trip form of a double:
 * fixed for zero and for magnitudes from 1e-6 up to below 1e21, scientific otherwise. textForm
 * picks a form per value type, and the two dump helpers differ only in indentation.
 */
#include "models/json.h"

#include <charconv>
#include <cmath>

QString formatDecimal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64];
    const double magnitude = std::fabs(value);
    // Negative zero also takes the fixed form: -0.0 gives "-0" and then "-0.0".
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
    auto res = std::to_chars(buf, buf + sizeof buf, value,
                             plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buf, res.ptr);
    if (plain) {
        // Fixed form has no point for whole numbers, so 2 gives "2" and then "2.0".
        if (text.find('.') == std::string::npos)
            text += ".0";
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    // "1.5e-07" -> "1.5e-7": no padded exponent digits.
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    const char sign = exponent[0];
    std::string digits = exponent.substr(1);
    // At least one exponent digit remains and the sign stays, so "1e+21" is unchanged.
    while (digits.size() > 1 && digits[0] == '0')
        digits.erase(0, 1);
    text = mantissa + 'e' + sign + digits;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString textForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return toQString(value.get_ref<const std::string &>());
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return formatDecimal(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QStringLiteral("null");
    default:
        return toQString(compactJson(value));
    }
}

QString textForm(const Json *valueOrNull)
{
    return valueOrNull ? textForm(*valueOrNull) : QStringLiteral("null");
}

std::string compactJson(const Json &value)
{
    // Invalid UTF-8 is replaced rather than thrown on, and non-ASCII text is written as it is.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string indentedJson(const Json &value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

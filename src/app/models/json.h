#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// The one JSON value type: keeps member order, any top-level value, and 7 apart from 7.0.
using Json = nlohmann::ordered_json;

inline QString toQString(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

inline std::string toStd(const QString &s)
{
    return s.toStdString();
}

// The shortest decimal text that reads back as the same number, with ".0" after a whole
// number (2 as "2.0", 2.5 as "2.5"); very large or small magnitudes use an exponent ("1e+21").
QString formatDecimal(double value);

// The text form of a JSON value: a text unchanged, an integer as its digits, a number with a
// fraction or exponent by formatDecimal, flags as "true"/"false", null (or a missing value)
// as "null"; arrays and objects as compact JSON.
QString textForm(const Json &value);
QString textForm(const Json *valueOrNull);

// Compact JSON text (no white space between tokens), member order kept, UTF-8 unchanged.
std::string compactJson(const Json &value);
// Two-space indented JSON text, member order kept.
std::string indentedJson(const Json &value);

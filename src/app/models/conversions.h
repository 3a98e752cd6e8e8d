#pragma once

#include "models/json.h"

#include <QDateTime>

#include <optional>
#include <string_view>

// The tolerant conversions every record reader shares. Each takes any JSON value, or a missing
// one (nullptr), and never fails: what cannot be used gives none.

// A JSON number by its integer part (truncated toward zero); any other value by its text form
// read as a whole decimal number ("42"); none for missing, null, "4.2", "abc" or true.
std::optional<qint64> toInt(const Json *value);
std::optional<qint64> toInt(const Json &value);

// A JSON number as it is; any other value by its text form read as a decimal number, blanks
// around it ignored ("21.5", "1e3"); none for missing, null and what does not parse.
std::optional<double> toDouble(const Json *value);
std::optional<double> toDouble(const Json &value);

// The text form read as an ISO 8601 date or date-time (fractional seconds, "Z" or ±hh:mm
// allowed) and given in local time; a time without a zone is local already. None for missing,
// null and what does not parse ("01/15/2024").
std::optional<QDateTime> toDate(const Json *value);
std::optional<QDateTime> toDate(const Json &value);

// The text parsers behind the conversions, for callers that hold plain text.
std::optional<qint64> parseInt(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
std::optional<QDateTime> parseIsoDateTime(std::string_view text);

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

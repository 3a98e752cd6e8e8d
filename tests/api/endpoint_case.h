#pragma once

// The endpoint table of endpoints_test: one server operation per case, the request the
// server must see, and the replies it is given with what the caller must get from each.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "api/api_client.h"
#include "models/json.h"
#include "support/fake_server.h"

struct EndpointOutcome
{
    const char *name;
    FakeAnswer answer;
    QString expected; // the result as shown() gives it, or the failure's name
};

struct EndpointCase
{
    const char *name;
    QByteArray method;
    QByteArray path;        // as sent, percent-encoded
    QByteArray query;       // raw, as sent; empty for none
    QByteArray contentType; // empty for none; "*" matches any run of characters
    QByteArray body;        // as sent; "*" matches any run of characters
    std::function<Future<QString>(const ApiClient &)> call;
    QList<EndpointOutcome> outcomes;
};

// Identifiers that would address other endpoints if they reached a path unencoded.
inline const QString kOrg = QStringLiteral("o/1");
inline const QString kId = QStringLiteral("i?2");

inline const QByteArray kJson = "application/json";

inline FakeAnswer ok(const char *jsonText)
{
    return FakeAnswer::json(200, jsonText);
}

// --- Results as one line of text -----------------------------------------------------------

inline QString shown(const QString &text)
{
    return text;
}
inline QString shown(double value)
{
    return formatDecimal(value);
}
inline QString shown(qint64 value)
{
    return QString::number(value);
}
inline QString shown(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString shown(const Json &value)
{
    return toQString(compactJson(value));
}
template<class T> QString shown(const std::optional<T> &value)
{
    return value ? shown(*value) : QStringLiteral("none");
}

// A record as some of its members, separated by spaces.
template<class... Member> auto fields(Member... members)
{
    return [=](const auto &record) {
        return QStringList{shown(std::invoke(members, record))...}.join(u' ');
    };
}

// A list as its elements, each shown by `show` (a function or a member), separated by "|".
template<class Show> auto listOf(Show show)
{
    return [=](const auto &list) {
        QStringList parts;
        for (const auto &element : list)
            parts << shown(std::invoke(show, element));
        return parts.join(u'|');
    };
}

// A page as "<count>: <elements>".
template<class Show> auto pageOf(Show show)
{
    return [=](const auto &page) {
        return QString::number(page.count) + QStringLiteral(": ") + listOf(show)(page.data);
    };
}

inline const auto asText = [](const auto &value) { return shown(value); };
inline const auto done = [] { return QStringLiteral("done"); };

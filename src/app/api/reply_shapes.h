#pragma once

#include <QList>

#include <type_traits>

#include "api/reply_decoder.h"
#include "models/json.h"
#include "models/paginated.h"

// A JSON object handed on as it stands (keys in reply order).
using JsonMap = Json;

// The reply shapes by which endpoint operations read a decoded reply, each a function of the
// Reply, so an endpoint is one verb and one shape: `get(path).map(replyShape::record<Tag>)`.
// A record type T is read by `static T fromJson(const Json &)`, which throws TypeError on a
// bad member; JsonMap as T copies the element object. A reply of the wrong shape is a
// TypeError.
namespace replyShape {

[[noreturn]] void unexpected(const char *expectation);

// The reply's object, else TypeError.
const Json &object(const Reply &reply);

template<class T> T element(const Json &value)
{
    if (!value.is_object())
        unexpected("every element must be a JSON object");
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else {
        try {
            return T::fromJson(value);
        } catch (const Json::exception &) {
            // A record reader that trips over a JSON type is a shape fault, not a crash.
            unexpected("a member has an unexpected JSON type");
        }
    }
}

template<class T> QList<T> elements(const Json &array)
{
    QList<T> out;
    out.reserve(qsizetype(array.size()));
    for (const Json &value : array)
        out.append(element<T>(value));
    return out;
}

// The array of an object's "data" member: missing or null gives an empty array.
const Json &dataArray(const Json &object);

// The "count" of a page object, or `fallback` when missing or null.
qint64 countOf(const Json &object, qint64 fallback);

// record: a JSON object read into T.
template<class T> T record(const Reply &reply)
{
    return element<T>(object(reply));
}

// map: a JSON object as it stands.
JsonMap map(const Reply &reply);

// The array of the list rule: the reply itself, or an object's "data".
const Json &listArray(const Reply &reply);

// list: a JSON array, or an object whose "data" is one.
template<class T> QList<T> list(const Reply &reply)
{
    return elements<T>(listArray(reply));
}

// page, object only: {"data": [...], "count": n}.
template<class T> Paginated<T> objectPage(const Reply &reply)
{
    const Json &page = object(reply);
    Paginated<T> out;
    out.data = elements<T>(dataArray(page));
    out.count = countOf(page, out.data.size());
    return out;
}

// page, array or object: a bare array counts its own elements.
template<class T> Paginated<T> page(const Reply &reply)
{
    if (reply && reply->is_array()) {
        Paginated<T> out;
        out.data = elements<T>(*reply);
        out.count = out.data.size();
        return out;
    }
    return objectPage<T>(reply);
}

// raw: the decoded value unchanged, none for an empty body.
inline Reply raw(const Reply &reply)
{
    return reply;
}

// nothing: decoded (so a failure status still fails) and dropped.
inline void nothing(const Reply &) {}

} // namespace replyShape

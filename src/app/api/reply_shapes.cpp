/*
 * Reads a decoded Reply into the shapes endpoints expect, raising TypeError through unexpected on
 * any mismatch. object and listArray check the top level, dataArray finds a page's "data" member
 * and countOf reads its "count".
 */
#include "api/reply_shapes.h"

#include <cmath>
#include <limits>

namespace replyShape {

void unexpected(const char *expectation)
{
    throw TypeError(QStringLiteral("The server's reply has an unexpected shape: %1.")
                        .arg(QString::fromLatin1(expectation)));
}

const Json &object(const Reply &reply)
{
    if (!reply || !reply->is_object())
        unexpected("expected a JSON object");
    return *reply;
}

const Json &dataArray(const Json &object)
{
    // A static empty array lets a missing "data" be returned by reference like a present one.
    static const Json kEmpty = Json::array();
    const auto it = object.find("data");
    if (it == object.end() || it->is_null())
        return kEmpty;
    if (!it->is_array())
        unexpected("\"data\" must be a JSON array");
    return *it;
}

const Json &listArray(const Reply &reply)
{
    if (reply && reply->is_array())
        return *reply;
    if (reply && reply->is_object())
        return dataArray(*reply);
    unexpected("expected a JSON array or object");
}

qint64 countOf(const Json &object, qint64 fallback)
{
    const auto it = object.find("count");
    if (it == object.end() || it->is_null())
        return fallback;
    // An unsigned count above the qint64 maximum is clamped to it. A float is truncated, so 12.9
    // gives 12, and it is kept only below 9.2e18 in magnitude so the conversion stays in range.
    if (it->is_number_unsigned())
        return qint64(std::min<quint64>(it->get<quint64>(), std::numeric_limits<qint64>::max()));
    if (it->is_number_integer())
        return it->get<qint64>();
    if (it->is_number_float()) {
        const double value = std::trunc(it->get<double>());
        if (std::isfinite(value) && std::fabs(value) < 9.2e18)
            return qint64(value);
    }
    unexpected("\"count\" must be a JSON number");
}

JsonMap map(const Reply &reply)
{
    return object(reply);
}

} // namespace replyShape

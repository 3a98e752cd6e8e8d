/*
 * Implements the request and reply helpers and the validation errors. Body and query readers
 * either return a value or throw HttpError with status 422 and a detail array of {loc, msg, type}
 * items built by Problems. fail and notFound throw HttpError directly with a text detail.
 * Reply::json and Reply::file build the two kinds of reply the HTTP layer writes.
 */
#include "http_types.h"

#include <algorithm>
#include <cctype>

const std::string *Request::queryValue(const std::string &name) const
{
    // A repeated name returns its first value; the pointer points into query and stays valid only
    // while the request is unchanged.
    for (const auto &[key, value] : query) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

Json Request::jsonBody() const
{
    // An empty or whitespace-only body is reported as a missing field, not as a decode error.
    if (body.trimmed().isEmpty()) {
        Problems p;
        p.add(Json::array({"body"}), "Field required", "missing");
        p.throwIfAny();
    }
    // Parsing without exceptions yields a discarded value on bad JSON, which is turned into a 422
    // at loc [body, 0].
    Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (parsed.is_discarded()) {
        Problems p;
        p.add(Json::array({"body", 0}), "JSON decode error", "json_invalid");
        p.throwIfAny();
    }
    return parsed;
}

Json Request::objectBody() const
{
    Json parsed = jsonBody();
    if (!parsed.is_object()) {
        Problems p;
        p.add(Json::array({"body"}), "Input should be a valid dictionary", "dict_type");
        p.throwIfAny();
    }
    return parsed;
}

Reply Reply::json(Json body, int status)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Reply Reply::file(QByteArray bytes, QByteArray contentType, QByteArray fileName)
{
    Reply r;
    r.raw = true;
    r.bytes = std::move(bytes);
    r.contentType = std::move(contentType);
    // The file name goes into the header as given, between double quotes.
    r.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + fileName + "\"");
    return r;
}

void fail(int status, const std::string &detail)
{
    throw HttpError(status, detail);
}

void notFound(const std::string &what)
{
    throw HttpError(404, what + " not found");
}

void Problems::add(Json loc, const std::string &msg, const std::string &type)
{
    m_items.push_back({{"loc", std::move(loc)}, {"msg", msg}, {"type", type}});
}

void Problems::throwIfAny() const
{
    if (!m_items.empty())
        throw HttpError(422, m_items);
}

qint64 queryInt(const Request &req, const std::string &name, qint64 fallback, qint64 min,
                qint64 max)
{
    const std::string *text = req.queryValue(name);
    // An absent parameter returns fallback without any range check.
    if (!text)
        return fallback;
    bool ok = false;
    const qint64 value = QString::fromStdString(*text).toLongLong(&ok);
    Problems p;
    // Only the first failing check is reported: with min 0, "-1" gives greater_than_equal, while
    // "abc" and "1.5" give int_parsing.
    if (!ok)
        p.add(Json::array({"query", name}),
              "Input should be a valid integer, unable to parse string as an integer",
              "int_parsing");
    else if (value < min)
        p.add(Json::array({"query", name}),
              "Input should be greater than or equal to " + std::to_string(min),
              "greater_than_equal");
    else if (value > max)
        p.add(Json::array({"query", name}),
              "Input should be less than or equal to " + std::to_string(max), "less_than_equal");
    p.throwIfAny();
    return value;
}

bool queryFlag(const Request &req, const std::string &name, bool fallback)
{
    const std::string *text = req.queryValue(name);
    if (!text)
        return fallback;
    // Matching is case-insensitive, so TRUE and Off are accepted; any text outside the two lists,
    // such as maybe, is a 422.
    const std::string v = lowered(*text);
    if (v == "true" || v == "1" || v == "yes" || v == "on")
        return true;
    if (v == "false" || v == "0" || v == "no" || v == "off")
        return false;
    Problems p;
    p.add(Json::array({"query", name}),
          "Input should be a valid boolean, unable to interpret input", "bool_parsing");
    p.throwIfAny();
    return fallback;
}

std::string lowered(std::string s)
{
    // The cast to unsigned char keeps bytes above 127 valid input for tolower.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

/*
 * Checks request bodies against a schema of fields and keeps records in a vector-backed set.
 * validateBody gathers every problem in one Problems object and throws once at the end.
 * buildRecord and applyUpdate then copy writable fields, storing integral floats as integers.
 * RecordSet finds rows by a linear scan of their "id" text. create validates before building, and
 * update looks up the row before validating. pageOf and listOf wrap rows with a data array and a
 * total count.
 */
#include "records.h"

#include "kit.h"

#include <algorithm>

// Returns the first field with this key, or null if there is none.
const Field *Schema::field(const std::string &key) const
{
    for (const Field &f : fields) {
        if (f.key == key)
            return &f;
    }
    return nullptr;
}

namespace {

bool isOptional(Kind k)
{
    return k == Kind::OptText || k == Kind::OptNumber || k == Kind::OptInt || k == Kind::OptFlag ||
           k == Kind::OptTime || k == Kind::Any;
}

std::string numberText(double v)
{
    // Whole values print without a decimal point, for example 10.0 gives "10" and 2.5 gives "2.5".
    // The 1e15 bound keeps the qint64 conversion exact.
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return std::to_string(qint64(v));
    return Json(v).dump();
}

void checkValue(const Field &f, const Json &value, Problems &p)
{
    const Json loc = Json::array({"body", f.key});
    // Null passes for optional kinds and Any without further checks, and fails for all others.
    if (value.is_null()) {
        if (!isOptional(f.kind))
            p.add(loc, "Input should not be null", "null_type");
        return;
    }
    switch (f.kind) {
    case Kind::Text:
    case Kind::OptText:
    case Kind::OptTime: {
        if (!value.is_string()) {
            p.add(loc, "Input should be a valid string", "string_type");
            return;
        }
        const std::string &s = value.get_ref<const std::string &>();
        // Only required Text fields reject blank or whitespace-only strings. At most one problem
        // is reported per value, the first check that fails.
        if (f.kind == Kind::Text && f.required &&
            s.find_first_not_of(" \t\r\n") == std::string::npos)
            p.add(loc, "String should have at least 1 character", "string_too_short");
        else if (int(QString::fromStdString(s).size()) > f.maxLength)
            p.add(loc, "String should have at most " + std::to_string(f.maxLength) + " characters",
                  "string_too_long");
        else if (f.kind == Kind::OptTime && parseIso(s) < 0)
            p.add(loc, "Input should be a valid datetime", "datetime_parsing");
        else if (!f.choices.empty() &&
                 std::find(f.choices.begin(), f.choices.end(), s) == f.choices.end()) {
            std::string list;
            // Choices a, b and c produce "'a', 'b' or 'c'", and a single choice produces "'a'".
            for (size_t i = 0; i < f.choices.size(); ++i)
                list +=
                    (i ? (i + 1 == f.choices.size() ? " or '" : ", '") : "'") + f.choices[i] + "'";
            p.add(loc, "Input should be " + list, "enum");
        }
        return;
    }
    case Kind::Number:
    case Kind::OptNumber:
    case Kind::Int:
    case Kind::OptInt: {
        const bool wantInt = f.kind == Kind::Int || f.kind == Kind::OptInt;
        if (!value.is_number()) {
            p.add(loc,
                  wantInt ? "Input should be a valid integer" : "Input should be a valid number",
                  wantInt ? "int_type" : "float_type");
            return;
        }
        const double v = value.get<double>();
        // 7.0 passes as an integer but 7.5 does not. Both bounds are inclusive.
        if (wantInt && v != std::floor(v))
            p.add(loc, "Input should be a valid integer, got a number with a fractional part",
                  "int_from_float");
        else if (v < f.min)
            p.add(loc, "Input should be greater than or equal to " + numberText(f.min),
                  "greater_than_equal");
        else if (v > f.max)
            p.add(loc, "Input should be less than or equal to " + numberText(f.max),
                  "less_than_equal");
        return;
    }
    case Kind::Flag:
    case Kind::OptFlag:
        if (!value.is_boolean())
            p.add(loc, "Input should be a valid boolean", "bool_type");
        return;
    case Kind::Any:
        return;
    }
}

// Integers sent as 7.0 are stored as 7, as the real server's integer fields do.
Json normalised(const Field &f, const Json &value)
{
    // The cast truncates, which is harmless once validation has rejected fractional values.
    if ((f.kind == Kind::Int || f.kind == Kind::OptInt) && value.is_number_float())
        return Json(qint64(value.get<double>()));
    return value;
}

Json emptyValue(const Field &f)
{
    // Missing Flag fields become false, and every other missing field becomes null.
    return f.kind == Kind::Flag ? Json(false) : Json(nullptr);
}

} // namespace

void validateBody(const Schema &schema, const Json &body, bool creating)
{
    Problems p;
    for (const Field &f : schema.fields) {
        // Read-only fields are neither checked nor rejected when a body sends them.
        if (!f.writable)
            continue;
        auto it = body.find(f.key);
        if (it == body.end()) {
            // On update, missing fields are allowed and keep their stored values.
            if (creating && f.required)
                p.add(Json::array({"body", f.key}), "Field required", "missing");
            continue;
        }
        checkValue(f, *it, p);
    }
    p.throwIfAny();
}

Json buildRecord(const Schema &schema, const std::string &id, const Json &body, const Json &fixed)
{
    Json record = Json::object();
    record["id"] = id;
    for (const Field &f : schema.fields) {
        auto fixedIt = fixed.find(f.key);
        // Fixed values override the body for schema fields. Fixed keys outside the schema are
        // added after the loop.
        if (fixedIt != fixed.end()) {
            record[f.key] = *fixedIt;
            continue;
        }
        auto it = body.find(f.key);
        record[f.key] = (f.writable && it != body.end()) ? normalised(f, *it) : emptyValue(f);
    }
    for (auto it = fixed.begin(); it != fixed.end(); ++it) {
        if (!record.contains(it.key()))
            record[it.key()] = it.value();
    }
    return record;
}

void applyUpdate(const Schema &schema, Json &record, const Json &body)
{
    for (const Field &f : schema.fields) {
        auto it = body.find(f.key);
        // Only writable schema fields change, and everything else in the record is kept.
        if (f.writable && it != body.end())
            record[f.key] = normalised(f, *it);
    }
}

Json *RecordSet::find(const std::string &id)
{
    for (Json &row : m_rows) {
        if (textOf(row, "id") == id)
            return &row;
    }
    return nullptr;
}

Json &RecordSet::get(const std::string &id, const std::string &what)
{
    Json *row = find(id);
    // An unknown id is reported through notFound with the caller's description.
    if (!row)
        notFound(what);
    return *row;
}

Json &RecordSet::create(const Json &body, const Json &fixed, std::string id)
{
    validateBody(m_schema, body, true);
    // When no id is passed, a fresh one is generated. Pushing onto m_rows can reallocate, which
    // invalidates pointers and references returned by earlier find or get calls.
    m_rows.push_back(buildRecord(m_schema, id.empty() ? freshId() : id, body, fixed));
    return m_rows.back();
}

Json &RecordSet::update(const std::string &id, const Json &body, const std::string &what)
{
    Json &row = get(id, what);
    // Lookup runs first, so an unknown id is reported as not found even when the body is also
    // invalid.
    validateBody(m_schema, body, false);
    applyUpdate(m_schema, row, body);
    return row;
}

void RecordSet::remove(const std::string &id, const std::string &what)
{
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [&](const Json &row) { return textOf(row, "id") == id; });
    if (it == m_rows.end())
        notFound(what);
    // Erasing shifts later rows and invalidates references into the set.
    m_rows.erase(it);
}

std::string textOf(const Json &object, const std::string &key, const std::string &fallback)
{
    auto it = object.find(key);
    // A missing key or a non-string value both give the fallback.
    if (it == object.end() || !it->is_string())
        return fallback;
    return it->get<std::string>();
}

Json pageOf(const std::vector<const Json *> &rows, qint64 skip, qint64 limit)
{
    Json data = Json::array();
    // For example, 25 rows with skip 20 and limit 10 yield rows 20 to 24. The count is always the
    // total, not the page size.
    for (qint64 i = skip; i < qint64(rows.size()) && i < skip + limit; ++i)
        data.push_back(*rows[size_t(i)]);
    return {{"data", std::move(data)}, {"count", rows.size()}};
}

Json listOf(const std::vector<Json> &rows)
{
    Json data = Json::array();
    // Every row is copied into the reply.
    for (const Json &row : rows)
        data.push_back(row);
    return {{"data", std::move(data)}, {"count", rows.size()}};
}

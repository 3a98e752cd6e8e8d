#pragma once

#include "http_types.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// How a member of a record is checked when a client writes it.
enum class Kind { Text, OptText, Number, OptNumber, Int, OptInt, Flag, OptFlag, OptTime, Any };

struct Field
{
    std::string key;
    Kind kind = Kind::OptText;
    bool required = false; // must be given on create
    bool writable = true;  // clients may set it (else the server fills it)
    std::vector<std::string> choices = {};
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    int maxLength = 255;
};

// The members of one record type, in the order its JSON carries them (after "id").
struct Schema
{
    std::vector<Field> fields;
    const Field *field(const std::string &key) const;
};

// Checks the members of a create or update body; every failure is collected into one 422.
// On create, required members must be present; on update, only the given members are checked.
void validateBody(const Schema &schema, const Json &body, bool creating);

// A new record: "id", then every member of the schema from the body (null or false when not
// given), then the server's own values from `fixed`.
Json buildRecord(const Schema &schema, const std::string &id, const Json &body, const Json &fixed);

// Writes the writable members present in the body into the record (a null clears).
void applyUpdate(const Schema &schema, Json &record, const Json &body);

// An ordered, in-memory table of records keyed by their "id" text.
class RecordSet
{
public:
    RecordSet() = default;
    explicit RecordSet(Schema schema) : m_schema(std::move(schema)) {}

    const Schema &schema() const { return m_schema; }
    std::vector<Json> &all() { return m_rows; }
    const std::vector<Json> &all() const { return m_rows; }

    Json *find(const std::string &id);
    // The record or a 404 naming `what`.
    Json &get(const std::string &id, const std::string &what);
    Json &create(const Json &body, const Json &fixed, std::string id = {});
    Json &update(const std::string &id, const Json &body, const std::string &what);
    void remove(const std::string &id, const std::string &what);
    void insert(Json record) { m_rows.push_back(std::move(record)); }

private:
    Schema m_schema;
    std::vector<Json> m_rows;
};

// The text of a member, or `fallback` when it is missing or not text.
std::string textOf(const Json &object, const std::string &key, const std::string &fallback = {});
// A page of records in the shape the paged endpoints answer: {"data": [...], "count": n}.
Json pageOf(const std::vector<const Json *> &rows, qint64 skip, qint64 limit);
Json listOf(const std::vector<Json> &rows);

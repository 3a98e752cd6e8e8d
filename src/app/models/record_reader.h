#pragma once

#include "models/conversions.h"

#include <array>
#include <initializer_list>
#include <string_view>

// The keys one record reader looks at, numbered in the order given. Finding a key costs one
// hash, so a reader visits each member of its object once instead of searching the object
// (an ordered_json object is a list of pairs) once per key.
class KeyTable
{
public:
    static constexpr int kMaxKeys = 40;

    KeyTable(const char *record, std::initializer_list<std::string_view> keys);

    // The number of a key, or -1 when the reader does not look at it.
    int indexOf(std::string_view key) const;
    std::string_view key(int index) const { return m_keys[size_t(index)]; }
    int size() const { return m_size; }
    const char *record() const { return m_record; }

private:
    static constexpr size_t kSlots = 128; // a power of two, over three times kMaxKeys
    static size_t hash(std::string_view key);

    const char *m_record;
    std::array<std::string_view, kMaxKeys> m_keys{};
    std::array<signed char, kSlots> m_slots{};
    int m_size = 0;
};

// The members of one JSON object picked out by a KeyTable, with the conversion kinds that the
// records use. A member of the wrong type for its kind throws TypeError naming record and key.
class RecordReader
{
public:
    // Throws TypeError when `object` is not a JSON object.
    RecordReader(const Json &object, const KeyTable &keys);

    // The member under key number `key`, or nullptr when it is missing.
    const Json *value(int key) const { return m_values[size_t(key)]; }
    // Missing and null alike count as absent.
    bool present(int key) const;
    // The first key whose member is present, or -1; chosen before any conversion.
    int firstPresent(std::initializer_list<int> keys) const;

    // The text form; "null" when missing.
    QString text(int key) const;
    // The text form; `fallback` when missing or null.
    QString text(int key, const QString &fallback) const;
    // A JSON text, none when missing or null; any other type fails the reply.
    std::optional<QString> optionalText(int key) const;
    // JSON true or false, none when missing or null; any other type fails the reply.
    std::optional<bool> optionalFlag(int key) const;
    // True only for the JSON literal true.
    bool flag(int key) const;
    // False only for the JSON literal false.
    bool flagUnlessFalse(int key) const;
    std::optional<qint64> integer(int key) const { return toInt(value(key)); }
    std::optional<double> decimal(int key) const { return toDouble(value(key)); }
    std::optional<QDateTime> time(int key) const { return toDate(value(key)); }

    [[noreturn]] void failType(int key, const char *expected) const;

private:
    const KeyTable &m_keys;
    std::array<const Json *, KeyTable::kMaxKeys> m_values{};
};

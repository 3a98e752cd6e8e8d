/*
 * Maps JSON object members to numbered keys and converts them. A KeyTable is built once per record
 * type as an open-addressing hash table from key names to their positions. A RecordReader walks
 * its object's members once, keeping a pointer to each member the table knows, and its conversion
 * methods read those pointers by key number. The reader refers into both the JSON and the
 * KeyTable, so both must outlive it.
 */
#include "models/record_reader.h"

#include "api/failures.h"

#include <cassert>

KeyTable::KeyTable(const char *record, std::initializer_list<std::string_view> keys)
    : m_record(record)
{
    assert(keys.size() <= size_t(kMaxKeys));
    // -1 marks an empty slot, where both probe loops stop.
    m_slots.fill(-1);
    for (std::string_view key : keys) {
        m_keys[size_t(m_size)] = key;
        // Linear probing; while keys stay within kMaxKeys, far fewer than kSlots, a free slot
        // exists. A repeated name gets a second slot, and indexOf finds the earlier one first.
        size_t slot = hash(key) & (kSlots - 1);
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & (kSlots - 1);
        m_slots[slot] = static_cast<signed char>(m_size);
        ++m_size;
    }
}

size_t KeyTable::hash(std::string_view key)
{
    // FNV-1a: keys are short, so this beats std::hash.
    size_t h = 2166136261u;
    for (unsigned char c : key)
        h = (h ^ c) * 16777619u;
    return h;
}

int KeyTable::indexOf(std::string_view key) const
{
    // An unknown key's probe ends at an empty slot, which exists since at most 40 of 128 slots are
    // taken.
    size_t slot = hash(key) & (kSlots - 1);
    while (m_slots[slot] >= 0) {
        if (m_keys[size_t(m_slots[slot])] == key)
            return m_slots[slot];
        slot = (slot + 1) & (kSlots - 1);
    }
    return -1;
}

RecordReader::RecordReader(const Json &object, const KeyTable &keys) : m_keys(keys)
{
    if (!object.is_object())
        throw TypeError(QStringLiteral("Unexpected reply: a %1 is a %2, not an object")
                            .arg(QLatin1String(keys.record()), QLatin1String(object.type_name())));
    // Straight over the member pairs: items() builds a proxy per member.
    for (const auto &[key, member] : object.get_ref<const Json::object_t &>()) {
        // Members the table does not know are skipped.
        const int index = keys.indexOf(key);
        if (index >= 0)
            m_values[size_t(index)] = &member;
    }
}

bool RecordReader::present(int key) const
{
    const Json *v = value(key);
    return v && !v->is_null();
}

int RecordReader::firstPresent(std::initializer_list<int> keys) const
{
    for (int key : keys) {
        if (present(key))
            return key;
    }
    return -1;
}

QString RecordReader::text(int key) const
{
    // A missing member reaches textForm as nullptr, which gives "null".
    return textForm(value(key));
}

QString RecordReader::text(int key, const QString &fallback) const
{
    return present(key) ? textForm(*value(key)) : fallback;
}

std::optional<QString> RecordReader::optionalText(int key) const
{
    if (!present(key))
        return std::nullopt;
    const Json &v = *value(key);
    if (!v.is_string())
        failType(key, "text");
    return toQString(v.get_ref<const std::string &>());
}

std::optional<bool> RecordReader::optionalFlag(int key) const
{
    if (!present(key))
        return std::nullopt;
    const Json &v = *value(key);
    if (!v.is_boolean())
        failType(key, "true or false");
    return v.get<bool>();
}

bool RecordReader::flag(int key) const
{
    const Json *v = value(key);
    return v && v->is_boolean() && v->get<bool>();
}

bool RecordReader::flagUnlessFalse(int key) const
{
    const Json *v = value(key);
    return !(v && v->is_boolean() && !v->get<bool>());
}

void RecordReader::failType(int key, const char *expected) const
{
    const std::string_view name = m_keys.key(key);
    throw TypeError(QStringLiteral("Unexpected reply: \"%1\" of a %2 is a %3, not %4")
                        .arg(QString::fromLatin1(name.data(), qsizetype(name.size())),
                             QLatin1String(m_keys.record()), QLatin1String(value(key)->type_name()),
                             QLatin1String(expected)));
}

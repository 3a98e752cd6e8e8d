/*
 * Turns the replies of reader commands into text for display. `renderInventory` looks for the tag
 * list in whatever shape the reply takes and writes each tag through `plainForm`. It falls back to
 * `pretty` when no array of tags is found.
 */
#include "screens/reader_output.h"

#include <QStringList>

namespace {

// This caps only the lines written; the count line always gives the full number of tags.
constexpr int kListedTags = 50;

// The member when present and not null.
const Json *member(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Servers answer with the tags under "data", "tags" or "result", or as the reply itself.
const Json *tagList(const Json &reply)
{
    // A non-object reply, such as a bare array, is taken as the list itself; `renderInventory`
    // then checks that it is an array.
    if (!reply.is_object())
        return &reply;
    for (const char *key : {"data", "tags", "result"}) {
        if (const Json *found = member(reply, key))
            return found;
    }
    return nullptr;
}

const Json &tagLine(const Json &element)
{
    if (element.is_object()) {
        // An object tag is shown by the first of these keys that is present and not null.
        // Otherwise the whole element is written.
        for (const char *key : {"epc", "epcid", "EPC"}) {
            if (const Json *found = member(element, key))
                return *found;
        }
    }
    return element;
}

} // namespace

namespace readerOutput {

QString pretty(const Reply &reply)
{
    return toQString(indentedJson(reply.value_or(Json())));
}

QString plainForm(const Json &value)
{
    QStringList parts;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            parts << toQString(it.key()) + QStringLiteral(": ") + plainForm(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.is_array()) {
        for (const Json &element : value)
            parts << plainForm(element);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return textForm(value);
}

QString renderInventory(const Reply &reply)
{
    const Json whole = reply.value_or(Json());
    const Json *tags = tagList(whole);
    if (!tags || !tags->is_array())
        return pretty(reply);
    QStringList lines;
    for (const Json &element : *tags) {
        // The check runs before appending, so at most 50 lines appear. For example, 120 tags give
        // "120 tag(s) found" followed by 50 lines.
        if (lines.size() == kListedTags)
            break;
        lines << plainForm(tagLine(element));
    }
    return QString::number(tags->size()) + QStringLiteral(" tag(s) found\n\n") +
           lines.join(QLatin1Char('\n'));
}

} // namespace readerOutput

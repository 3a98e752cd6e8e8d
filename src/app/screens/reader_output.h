#pragma once

#include <QString>

#include "api/reply_decoder.h"
#include "models/json.h"

// How the reader detail page writes the replies of its commands.
namespace readerOutput {
// Two-space indented JSON in reply order; an empty reply is the literal null.
QString pretty(const Reply &reply);
// A value written for reading rather than parsing: texts without quotes, objects as
// {key: value, ...} and arrays as [a, b], nested the same way.
QString plainForm(const Json &value);
// An inventory reply: the tag count and the first 50 tags by their EPC, or the whole reply
// as indented JSON when it holds no list of tags.
QString renderInventory(const Reply &reply);
} // namespace readerOutput

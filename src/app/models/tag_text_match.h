#pragma once

#include <QString>

// The tag text match of the tag list's search and the map's located-tags panel: a tag matches
// a lower-cased query when its name, lower-cased, contains it, or else its EPC does. Callers
// decide whether the query is trimmed.
bool tagTextMatches(const QString &name, const QString &epcid, const QString &lowerQuery);

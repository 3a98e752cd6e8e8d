#pragma once

#include <QString>

// The tag text match of the tag list's search and the map's located-tags panel: a tag matches
// a lower-cased query when its name, lower-cased, contains it, or else its EPC does. Callers
// decide whether the query is trimmed.
bool tagTextMatches(const QString &name, const QString &epcid, const QString &lowerQuery);

// The same on texts already lower-cased, for lists that lower-case their records once.
inline bool lowerTagTextMatches(const QString &lowerName, const QString &lowerEpcid,
                                const QString &lowerQuery)
{
    return lowerName.contains(lowerQuery) || lowerEpcid.contains(lowerQuery);
}

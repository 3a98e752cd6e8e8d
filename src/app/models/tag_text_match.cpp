/*
 * Case-insensitive substring match of a query against a tag's name or EPC.
 */
#include "models/tag_text_match.h"

bool tagTextMatches(const QString &name, const QString &epcid, const QString &lowerQuery)
{
    return name.toLower().contains(lowerQuery) || epcid.toLower().contains(lowerQuery);
}

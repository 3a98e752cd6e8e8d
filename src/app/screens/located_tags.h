#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "api/future.h"
#include "models/models_tags.h"
#include "widgets/web_mercator.h"

class ApiClient;

// The located tags of one load with what every redraw of the map reads of them (positions,
// lower-cased texts), prepared once off the UI thread. Shared read-only once made.
struct LocatedTags
{
    QList<MapTag> tags; // in the order of the server's reply
    std::vector<GeoPosition> positions;
    std::vector<QString> lowerNames;
    std::vector<QString> lowerEpcs;

    static LocatedTags prepare(QList<MapTag> tags);
    int size() const { return int(tags.size()); }
    // The tag text match against a trimmed, lower-cased query.
    bool matches(int index, const QString &lowerQuery) const;
};

using LocatedTagsPtr = std::shared_ptr<const LocatedTags>;

// The organisation's located tags, read and prepared on pool threads; delivered on the UI
// thread.
Future<LocatedTagsPtr> fetchLocatedTags(const ApiClient &client, const QString &organisationId);

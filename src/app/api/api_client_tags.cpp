// Tags of an organisation, their events, alerts and readings.
#include "api/api_client.h"
#include "api/endpoint_support.h"
#include "api/worker_step.h"
#include "models/models_tags.h"

namespace {

QString tagsPath(const QString &org)
{
    return organizationPath(org) + QStringLiteral("/tags/");
}

// The map's rows by the list rule, read in place (the reply can hold 120,000 of them); rows
// without a usable position are dropped, a row that is not an object fails the reply.
QList<MapTag> positionedTags(const Reply &reply)
{
    const Json &rows = replyShape::listArray(reply);
    QList<MapTag> out;
    out.reserve(qsizetype(rows.size()));
    for (const Json &row : rows) {
        if (!row.is_object())
            replyShape::unexpected("every element must be a JSON object");
        try {
            if (auto tag = MapTag::fromJson(row))
                out.append(std::move(*tag));
        } catch (const Json::exception &) {
            replyShape::unexpected("a member has an unexpected JSON type");
        }
    }
    return out;
}

} // namespace

Future<Paginated<Tag>> ApiClient::tags(const QString &org, int limit, int skip) const
{
    return get(tagsPath(org) + QStringLiteral("paginated"), {{"skip", skip}, {"limit", limit}})
        .map(replyShape::objectPage<Tag>);
}

Future<Tag> ApiClient::tag(const QString &org, const QString &id) const
{
    return get(tagsPath(org) + segment(id)).map(replyShape::record<Tag>);
}

Future<Tag> ApiClient::createTag(const QString &org, const JsonMap &body) const
{
    return post(tagsPath(org), withOrganisation(body, org)).map(replyShape::record<Tag>);
}

Future<Tag> ApiClient::updateTag(const QString &org, const QString &id, const JsonMap &body) const
{
    return put(tagsPath(org) + segment(id), body).map(replyShape::record<Tag>);
}

Future<void> ApiClient::deleteTag(const QString &org, const QString &id) const
{
    return deleteRequest(tagsPath(org) + segment(id)).map(replyShape::nothing);
}

Future<void> ApiClient::bulkDeleteTags(const QString &org, const QStringList &ids) const
{
    Json body = Json::array();
    for (const QString &id : ids)
        body.push_back(toStd(id));
    return post(tagsPath(org) + QStringLiteral("bulk-delete"), body).map(replyShape::nothing);
}

Future<QList<MapTag>> ApiClient::tagsMap(const QString &org) const
{
    // Up to 120,000 rows: the reply is parsed and read on a pool thread, never on the UI one.
    return inWorker(getReceived(tagsPath(org) + QStringLiteral("map"), {{"limit", 120000}}),
                    [](const Received &received) { return positionedTags(decode(received)); });
}

Future<QList<RecentActivity>> ApiClient::recentActivity(const QString &org) const
{
    return get(tagsPath(org) + QStringLiteral("recent-activity"), {{"minutes", 60}, {"limit", 10}})
        .map(replyShape::list<RecentActivity>);
}

Future<Paginated<TagEvent>> ApiClient::events(const QString &org, const QString &search,
                                              int skip) const
{
    Query query{{"skip", skip}, {"limit", 50}};
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search}); // untrimmed: a lone space is a search
    return get(tagsPath(org) + QStringLiteral("events/paginated"), query)
        .map(replyShape::objectPage<TagEvent>);
}

Future<QList<TagEvent>> ApiClient::tagEvents(const QString &org, const QString &id) const
{
    return get(tagsPath(org) + segment(id) + QStringLiteral("/events"),
               {{"skip", 0}, {"limit", 50}})
        .map(replyShape::list<TagEvent>);
}

Future<QList<TagAlert>> ApiClient::tagAlerts(const QString &tagId) const
{
    return get(QStringLiteral("/tags/") + segment(tagId) + QStringLiteral("/alerts"))
        .map(replyShape::list<TagAlert>);
}

Future<Reply> ApiClient::acknowledgeAlert(const QString &tagId) const
{
    // The server expects an empty object here, not null.
    return post(QStringLiteral("/tags/") + segment(tagId) + QStringLiteral("/alerts/acknowledge"),
                Json::object())
        .map(replyShape::raw);
}

Future<QList<TagReading>> ApiClient::tagReadings(const QString &tagId, int limit) const
{
    return get(QStringLiteral("/tags/") + segment(tagId) + QStringLiteral("/readings"),
               {{"skip", 0}, {"limit", limit}})
        .map(replyShape::list<TagReading>);
}

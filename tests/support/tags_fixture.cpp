/*
 * Sets up a signed-in session whose fake server answers tag requests, and records them for
 * assertions. The constructor registers empty tag pages for o1 and o2, bulk delete for o1, and
 * single deletes for any organisation. It then stores a session and requires bootstrap to succeed
 * and pick a current organisation. tag() and page() build server-shaped JSON for tests,
 * servePage() registers a page answer, and tagRequests() turns the recorded tag traffic into short
 * lines.
 */
#include "support/tags_fixture.h"

TagsFixture::TagsFixture()
{
    // Both organisations start with an empty page whose total count is 0.
    servePage(QStringLiteral("o1"), page({}, 0));
    servePage(QStringLiteral("o2"), page({}, 0));
    // Bulk delete is registered for o1 only.
    session.server.on("POST", "/api/v1/organizations/o1/tags/bulk-delete", FakeAnswer::empty(204));
    session.server.onPrefix("DELETE", "/api/v1/organizations/", FakeAnswer::empty(204));
    session.storeSession();
    // Bootstrap must also leave a current organisation, not only succeed.
    if (!session.run(session.state->bootstrap()).ok() || !session.state->currentOrganisation())
        qFatal("bootstrap failed");
}

Json TagsFixture::tag(const QString &id, const QString &name, const QString &epc,
                      const std::optional<QString> &state)
{
    Json t = Json::object();
    t["id"] = toStd(id);
    t["name"] = toStd(name);
    t["epcid"] = toStd(epc);
    if (state)
        t["state"] = toStd(*state);
    return t;
}

QByteArray TagsFixture::page(const QList<Json> &tags, qint64 count)
{
    Json reply = Json::object();
    reply["data"] = Json::array();
    for (const Json &t : tags)
        reply["data"].push_back(t);
    // The count is set on its own, so a page can report a total larger than the tags it holds.
    reply["count"] = count;
    return QByteArray::fromStdString(compactJson(reply));
}

void TagsFixture::servePage(const QString &org, const QByteArray &reply, int delayMs)
{
    // The query is not part of the registered path, so this answer serves any skip and limit.
    const QByteArray path = "/api/v1/organizations/" + org.toLatin1() + "/tags/paginated";
    session.server.on("GET", path, FakeAnswer::json(200, reply).delayedBy(delayMs));
}

void TagsFixture::selectOrganisation(const QString &name)
{
    for (const Organisation &o : session.state->organisations()) {
        if (o.name == name) {
            session.run(session.state->selectOrganisation(o));
            return;
        }
    }
    qFatal("no such organisation");
}

QStringList TagsFixture::tagRequests() const
{
    QStringList out;
    for (const RecordedRequest &r : session.server.requests()) {
        QString path = QString::fromLatin1(r.path);
        const QString prefix = QStringLiteral("/api/v1/organizations/");
        if (!path.startsWith(prefix) || !path.contains(QLatin1String("/tags/")))
            continue;
        // For example, GET "/api/v1/organizations/o1/tags/paginated" with query "skip=0&limit=50"
        // becomes "o1/tags/paginated", then "o1/paginated", then "o1", giving "GET o1
        // skip=0&limit=50".
        path = path.mid(prefix.size()).replace(QLatin1String("/tags/"), QLatin1String("/"));
        path.remove(QLatin1String("/paginated"));
        QString line = QString::fromLatin1(r.method) + QLatin1Char(' ') + path;
        if (!r.query.isEmpty())
            line += QLatin1Char(' ') + QString::fromLatin1(r.query);
        // A request body, such as a bulk delete's id list, is added after the query.
        if (!r.body.isEmpty())
            line += QLatin1Char(' ') + QString::fromUtf8(r.body);
        out << line;
    }
    return out;
}

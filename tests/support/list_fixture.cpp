/*
 * Builds a test-only record list of items on the generic RecordListState and the fixture that
 * serves it. The state passes RecordListState a fetch lambda, a delete lambda and an id extractor
 * for the items of one organisation. ListFixture first registers fake-server answers for the
 * restore and for the item paths of o1 and o2. It then stores a session, runs bootstrap and only
 * then creates the list. Tests read back what was sent through itemRequests(), and switch
 * organisation by display name through select().
 */
#include "support/list_fixture.h"

#include "api/reply_shapes.h"
#include "models/json.h"

Item Item::fromJson(const Json &object)
{
    // A missing "id" or "name" member is replaced by a null Json before textForm converts it.
    return {textForm(object.value("id", Json())), textForm(object.value("name", Json()))};
}

ItemListState::ItemListState(AppState &session, Scope scope)
    : RecordListState<Item>(
          session, scope, texts(),
          {[](const ApiClient &api, const QString &org) {
               // The fixture serves o1 as a bare JSON array and o2 as an object with a "data"
               // array, so both reply forms pass through replyShape::list<Item>.
               return api
                   .get(QStringLiteral("/organizations/") + ApiClient::segment(org) +
                        QStringLiteral("/items/"))
                   .map(replyShape::list<Item>);
           },
           [](const ApiClient &api, const QString &org, const QString &id) {
               // The reply body of a delete is dropped by mapping it to void, which fits the
               // fixture's empty 204 answers.
               return api
                   .deleteRequest(QStringLiteral("/organizations/") + ApiClient::segment(org) +
                                  QStringLiteral("/items/") + ApiClient::segment(id))
                   .map([](const Reply &) {});
           },
           [](const Item &item) { return item.id; }})
{
}

ListTexts ItemListState::texts()
{
    return {QStringLiteral("item(s)"), QStringLiteral("stored item(s)"), QStringLiteral("No items"),
            QStringLiteral("New item"), QStringLiteral("Delete item")};
}

ListFixture::ListFixture()
{
    // The fake server paths carry "/api/v1" in front of the "/organizations/..." path that the
    // lambdas build.
    session.server.on("GET", "/api/v1/organizations/o1/items/",
                      FakeAnswer::json(200, R"([{"id": "a", "name": "A"}, {"id": "b", "name": "B"},
                                              {"id": "c", "name": "C"}])"));
    session.server.on("GET", "/api/v1/organizations/o2/items/",
                      FakeAnswer::json(200, R"({"data": [{"id": "x", "name": "X"}]})"));
    // One prefix rule answers every DELETE under any organisation with an empty 204, whatever the
    // item id.
    session.server.onPrefix("DELETE", "/api/v1/organizations/", FakeAnswer::empty(204));
    // The settings and token must be stored before bootstrap, so that bootstrap restores a
    // signed-in session.
    session.storeSession();
    // A failed bootstrap aborts the whole test run rather than leaving a half-built fixture.
    if (!session.run(session.state->bootstrap()).ok())
        qFatal("bootstrap failed");
    // The list is built after bootstrap, so it sees the restored organisations, and it uses the
    // default organisation scope.
    list = std::make_unique<ItemListState>(*session.state);
}

QStringList ListFixture::itemRequests() const
{
    QStringList out;
    for (const RecordedRequest &r : session.server.requests()) {
        QString path = QString::fromLatin1(r.path);
        // Restore requests go to "/api/v1/organisations/" with an s, so this prefix skips them.
        if (!path.startsWith(QLatin1String("/api/v1/organizations/")))
            continue;
        // 22 is the length of "/api/v1/organizations/". For example,
        // "/api/v1/organizations/o1/items/b" becomes "o1/items/b" and then "o1/b", and
        // "/api/v1/organizations/o1/items/" becomes "o1/" and then "o1".
        path = path.mid(22).replace(QLatin1String("/items/"), QLatin1String("/"));
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        out << QString::fromLatin1(r.method) + QLatin1Char(' ') + path;
    }
    return out;
}

void ListFixture::select(const QString &name)
{
    const QList<Organisation> &all = session.state->organisations();
    for (const Organisation &o : all) {
        // The match is by name because Two and Twin share the id o2.
        if (o.name == name) {
            // The result of the selection is not checked; only a hang is fatal, through run().
            session.run(session.state->selectOrganisation(o));
            return;
        }
    }
    qFatal("no such organisation");
}

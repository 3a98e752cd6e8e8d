#pragma once

#include <QString>

#include <memory>

#include "api/api_client.h"
#include "state/list_state.h"
#include "support/session_fixture.h"

// A record of the test lists: {"id": ..., "name": ...}.
struct Item
{
    QString id;
    QString name;
    static Item fromJson(const Json &object);
};

// A list of items of the current organisation at "/organizations/<org>/items/", deleted at
// "/organizations/<org>/items/<id>".
class ItemListState : public RecordListState<Item>
{
public:
    explicit ItemListState(AppState &session, Scope scope = Scope::organisation);
    static ListTexts texts();
};

// A signed-in session with the organisations One (o1), Two (o2) and Twin (also o2); o1 lists
// items a, b, c and o2 lists x.
struct ListFixture
{
    SessionFixture session;
    std::unique_ptr<ItemListState> list;

    ListFixture();
    // The item requests received so far, as "GET o1", "DELETE o1/b".
    QStringList itemRequests() const;
    void select(const QString &name);
};

// Organisations, users and per-organisation permissions.

#include "kit.h"
#include "router.h"
#include "schemas.h"
#include "store.h"

#include <QRegularExpression>

namespace {

// Lists every organisation the caller may see, with no paging, so "count" always equals the length
// of "data".
Json organisationList(Call &c)
{
    Json data = Json::array();
    for (const Json *o : c.store.visibleOrganisations(c.who))
        data.push_back(*o);
    const size_t n = data.size();
    return {{"data", std::move(data)}, {"count", n}};
}

Reply createOrganisation(Call &c)
{
    c.store.requireSuperuser(c.who);
    // No schema check is run on the body here. parent_id is always set to null, and the new id is
    // then registered with the store.
    Json &o = c.store.organisations.create(c.req.objectBody(), {{"parent_id", nullptr}});
    c.store.addOrganisation(o["id"]);
    return Reply::json(o);
}

Reply updateOrganisation(Call &c)
{
    // Called only for its access check on the "organisation" resource; its result is not used.
    c.store.org(c.who, c.param("id"), "organisation", kUpdate);
    return Reply::json(
        c.store.organisations.update(c.param("id"), c.req.objectBody(), "Organisation"));
}

Reply deleteOrganisation(Call &c)
{
    c.store.requireSuperuser(c.who);
    // The record is removed first. If the id is unknown, remove throws a 404 and dropOrganisation
    // never runs.
    c.store.organisations.remove(c.param("id"), "Organisation");
    c.store.dropOrganisation(c.param("id"));
    return Reply::json({{"message", "Organisation deleted successfully"}});
}

Reply permissions(Call &c)
{
    c.store.requireSuperuser(c.who);
    // Called with no resource and a permission of 0, only to look up the organisation named in the
    // path.
    c.store.org(c.who, c.param("org"), {}, 0);
    Json data = Json::array();
    for (const Json &g : c.store.grants) {
        if (textOf(g, "organisation_id") == c.param("org"))
            data.push_back(g);
    }
    return Reply::json(data);
}

Reply setupPermissions(Call &c)
{
    c.store.requireSuperuser(c.who);
    c.store.org(c.who, c.param("org"), {}, 0);
    const Json body = c.req.objectBody();
    // Both members are required texts, and role must be one of the three listed choices.
    Schema s{{Field{"user_id", Kind::Text, true},
              Field{"role", Kind::Text, true, true, {"admin", "operator", "readonly"}}}};
    validateBody(s, body, true);
    // The user is looked up only after the body passed validation, so a bad body answers 422
    // before an unknown user answers 404.
    if (!c.store.auth.byId(body["user_id"]))
        notFound("User");
    c.store.applyRole(c.param("org"), body["user_id"], body["role"]);
    return Reply::json({{"message", "Permissions updated"}, {"role", body["role"]}});
}

// Users: the account record without its secrets.
void validateUser(Call &c, const Json &body, bool creating, const std::string &selfId)
{
    // The password is required only on create and is capped at 128 characters. On update, only the
    // members given are checked.
    Schema s{{Field{"email", Kind::Text, true},
              Field{"password", Kind::Text, creating, true, {}, 0, 0, 128},
              Field{"full_name", Kind::OptText}, Field{"is_active", Kind::Flag},
              Field{"is_superuser", Kind::Flag}}};
    validateBody(s, body, creating);
    Problems p;
    static const QRegularExpression kEmail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (body.contains("email") && !kEmail.match(QString::fromStdString(body["email"])).hasMatch())
        p.add(Json::array({"body", "email"}),
              "value is not a valid email address: An email address must have an @-sign and a "
              "domain.",
              "value_error");
    // The length is counted in QString units, so "abc12345" (8) passes and "abc1234" (7) fails.
    if (body.contains("password") && QString::fromStdString(body["password"]).size() < 8)
        p.add(Json::array({"body", "password"}), "String should have at least 8 characters",
              "string_too_short");
    // Format problems are thrown together as one 422 before the store is asked about a duplicate
    // email.
    p.throwIfAny();
    if (body.contains("email")) {
        const Account *other = c.store.auth.byEmail(body["email"]);
        // The account being edited may keep its own email. On create, selfId is empty, so any
        // existing owner of the email throws 400.
        if (other && other->id() != selfId)
            fail(400, "The user with this email already exists in the system.");
    }
}

void applyUserFields(Call &c, Account &a, const Json &body)
{
    // Only these four keys are copied into the user JSON. A password goes through setPassword
    // rather than into the record.
    for (const char *key : {"email", "full_name", "is_active", "is_superuser"}) {
        if (body.contains(key))
            a.user[key] = body[key];
    }
    if (body.contains("password"))
        c.store.auth.setPassword(a, QString::fromStdString(body["password"]));
}

Reply users(Call &c)
{
    c.store.requireSuperuser(c.who);
    const qint64 skip = queryInt(c.req, "skip", 0);
    const qint64 limit = queryInt(c.req, "limit", 100, 0);
    const auto &all = c.store.auth.accounts;
    Json data = Json::array();
    // Walks from skip up to skip + limit. With 4 accounts, skip 2 and limit 3, it returns indexes
    // 2 and 3, while "count" stays 4.
    for (qint64 i = skip; i < qint64(all.size()) && i < skip + limit; ++i)
        data.push_back(all[size_t(i)]->user);
    return Reply::json({{"data", data}, {"count", all.size()}});
}

Reply createUser(Call &c)
{
    c.store.requireSuperuser(c.who);
    const Json body = c.req.objectBody();
    validateUser(c, body, true, {});
    // full_name defaults to null, is_superuser to false and is_active to true. The password is set
    // in a separate step after the account exists.
    Account &a =
        c.store.auth.addAccount(freshId(), body["email"], body.value("full_name", Json(nullptr)),
                                body.value("is_superuser", false), body.value("is_active", true));
    c.store.auth.setPassword(a, QString::fromStdString(body["password"]));
    return Reply::json(a.user);
}

Reply updateUser(Call &c)
{
    c.store.requireSuperuser(c.who);
    Account *a = c.store.auth.byId(c.param("id"));
    if (!a)
        notFound("User");
    const Json body = c.req.objectBody();
    validateUser(c, body, false, a->id());
    applyUserFields(c, *a, body);
    // Once the user is inactive after the update, all of its sessions end with the reason
    // "deactivated".
    if (!a->user["is_active"].get<bool>())
        c.store.auth.endSessions([&](const Session &s) { return s.userId == a->id(); },
                                 "deactivated", c.now);
    return Reply::json(a->user);
}

Reply deleteUser(Call &c)
{
    c.store.requireSuperuser(c.who);
    Auth &auth = c.store.auth;
    Account *a = auth.byId(c.param("id"));
    if (!a)
        notFound("User");
    if (a == c.who.account)
        fail(403, "Super users are not allowed to delete themselves");
    // The id is copied because erasing the account on the last step destroys `a`.
    const std::string id = a->id();
    // Sessions, API tokens and grants of the user are removed before the account itself.
    auth.endSessions([&](const Session &s) { return s.userId == id; }, "deleted", c.now);
    std::erase_if(auth.apiTokens, [&](const ApiToken &t) { return t.userId == id; });
    std::erase_if(c.store.grants, [&](const Json &g) { return textOf(g, "user_id") == id; });
    std::erase_if(auth.accounts, [&](const auto &acc) { return acc->id() == id; });
    return Reply::json({{"message", "User deleted successfully"}});
}

} // namespace

void addOrganisationRoutes(Router &r)
{
    r.add("GET", "/organisations", Access::SignedIn,
          [](Call &c) { return Reply::json(organisationList(c)); });
    r.add("POST", "/organisations", Access::SignedIn, createOrganisation);
    r.add("PUT", "/organisations/{id}", Access::SignedIn, updateOrganisation);
    r.add("DELETE", "/organisations/{id}", Access::SignedIn, deleteOrganisation);
    r.add("GET", "/organisations/{org}/permissions", Access::SignedIn, permissions);
    r.add("POST", "/organisations/{org}/setup-user-permissions", Access::SignedIn,
          setupPermissions);
    r.add("GET", "/users", Access::SignedIn, users);
    r.add("POST", "/users", Access::SignedIn, createUser);
    r.add("PUT", "/users/{id}", Access::SignedIn, updateUser);
    r.add("DELETE", "/users/{id}", Access::SignedIn, deleteUser);
}

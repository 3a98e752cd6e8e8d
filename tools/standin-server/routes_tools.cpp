// The database browser and the backup export and restore.

#include "archive.h"
#include "kit.h"
#include "router.h"
#include "store.h"

namespace {

// The table names the browser lists and accepts. Any other name gets a not-found reply.
const std::vector<std::string> kTables = {"organisations",    "users",
                                          "user_permissions", "tags",
                                          "tag_events",       "readers",
                                          "reader_commands",  "tag_templates",
                                          "tag_categories",   "tag_skus",
                                          "dpp_records",      "manufacturers",
                                          "representatives",  "passport_templates",
                                          "auth_events",      "sessions",
                                          "ip_bans",          "api_tokens"};

// Maps a table name to a `RecordSet` member of `OrgData`, so these tables share one generic row
// path in `orgRows` and count as org-scoped in `rows`.
const std::map<std::string, RecordSet OrgData::*> kOrgSets = {
    {"readers", &OrgData::readers},
    {"tag_templates", &OrgData::tagTemplates},
    {"tag_categories", &OrgData::categories},
    {"tag_skus", &OrgData::skus},
    {"dpp_records", &OrgData::dppRecords},
    {"manufacturers", &OrgData::manufacturers},
    {"representatives", &OrgData::representatives},
    {"passport_templates", &OrgData::passportTemplates}};

// Collects one page of rows while counting them all; rows outside the page are not built.
struct Pager
{
    qint64 offset;
    qint64 limit;
    qint64 total = 0;
    Json rows = Json::array();
    // True when the next row's index lies inside the window. For example, offset 50 and limit 50
    // accept indices 50 to 99.
    bool wants() const { return total >= offset && total < offset + limit; }
    void add(const std::function<Json()> &row)
    {
        // The row is built only inside the window, but `total` grows for every row.
        if (wants())
            rows.push_back(row());
        ++total;
    }
};

void serverRows(Call &c, const std::string &table, Pager &pager)
{
    Auth &auth = c.store.auth;
    if (table == "organisations") {
        for (const Json &o : c.store.organisations.all())
            pager.add([&] { return o; });
    } else if (table == "users") {
        for (const auto &a : auth.accounts)
            pager.add([&] {
                Json row = a->user;
                row["totp_enabled"] = !a->totpSecret.isEmpty();
                return row;
            });
    } else if (table == "auth_events") {
        for (const Json &e : auth.guard.events)
            pager.add([&] { return e; });
    } else if (table == "sessions") {
        for (const auto &s : auth.sessions)
            pager.add([&] { return Auth::sessionJson(*s, auth); });
    } else if (table == "ip_bans") {
        for (const Json &b : auth.guard.bans)
            pager.add([&] { return b; });
    } else if (table == "api_tokens") {
        for (const ApiToken &t : auth.apiTokens)
            pager.add([&] { return Auth::tokenJson(t); });
    }
}

void orgRows(OrgData &org, const std::string &table, Pager &pager)
{
    if (table == "tags") {
        org.forEachTagId([&](const std::string &id) {
            pager.add([&] { return org.tag(id); });
            return true;
        });
    } else if (table == "tag_events") {
        // Unlike the events endpoint, `reader_id` is sent as stored, even when it is empty.
        for (const TagEventRow &e : org.events)
            pager.add([&] {
                return Json{{"id", e.id},
                            {"tag_id", e.tagId},
                            {"reader_id", e.readerId},
                            {"event", e.text},
                            {"lat", e.lat},
                            {"lon", e.lon},
                            {"timestamp", isoTime(e.ms)},
                            {"data", e.data},
                            {"organisation_id", org.ctx.orgId}};
            });
    } else if (table == "reader_commands") {
        for (const Json &reader : org.readers.all()) {
            // Commands are grouped by reader, and each row starts with `reader_id`. Because the
            // command is merged afterwards, a `reader_id` key inside the command overwrites it.
            for (const Json &cmd : org.readerCommands[reader["id"]])
                pager.add([&] {
                    Json row = {{"reader_id", reader["id"]}};
                    row.update(cmd);
                    return row;
                });
        }
    } else {
        // Reached only for names in `kOrgSets`, because `rows` sends only scoped tables here.
        for (const Json &row : (org.*kOrgSets.at(table)).all())
            pager.add([&] { return row; });
    }
}

Reply rows(Call &c)
{
    c.store.requireSuperuser(c.who);
    const std::string &table = c.param("table");
    if (std::find(kTables.begin(), kTables.end(), table) == kTables.end())
        notFound("Table");
    // The limit is clamped to at least 1, so a page always asks for at least one row.
    Pager pager{queryInt(c.req, "offset", 0), queryInt(c.req, "limit", 50, 1, 1000)};
    const std::string *orgFilter = c.req.queryValue("organisation_id");
    // Scoped tables are read per organisation. The others are server-wide, and only
    // `organisations` pays attention to the filter.
    const bool scoped = table == "tags" || table == "tag_events" || table == "reader_commands" ||
                        table == "user_permissions" || kOrgSets.count(table);
    std::vector<std::string> orgIds;
    if (orgFilter) {
        // An explicit filter goes through `store.org` first, so its checks run before any rows are
        // read.
        c.store.org(c.who, *orgFilter, {}, 0);
        orgIds.push_back(*orgFilter);
    } else {
        for (const Json *o : c.store.visibleOrganisations(c.who))
            orgIds.push_back((*o)["id"]);
    }
    if (table == "user_permissions") {
        // Permission grants are kept server-wide and filtered by their `organisation_id`.
        for (const Json &g : c.store.grants) {
            if (std::find(orgIds.begin(), orgIds.end(), textOf(g, "organisation_id")) !=
                orgIds.end())
                pager.add([&] { return g; });
        }
    } else if (scoped) {
        for (const std::string &id : orgIds)
            orgRows(c.store.org(c.who, id, {}, 0), table, pager);
    } else if (orgFilter && table == "organisations") {
        // The filter has already been through `store.org` above, and only that one organisation is
        // returned.
        pager.add([&] { return *c.store.organisations.find(*orgFilter); });
    } else {
        serverRows(c, table, pager);
    }
    Json columns = Json::array();
    // Column names come from the first row's keys only, and are empty when the page is empty.
    if (!pager.rows.empty()) {
        for (auto it = pager.rows[0].begin(); it != pager.rows[0].end(); ++it)
            columns.push_back(it.key());
    }
    return Reply::json({{"table", table},
                        {"columns", columns},
                        {"rows", pager.rows},
                        {"total", pager.total},
                        {"offset", pager.offset},
                        {"limit", pager.limit}});
}

Reply exportBackup(Call &c)
{
    c.store.requireSuperuser(c.who);
    // The superuser check is followed by a second check that refuses demo visitors.
    if (c.who.visitor())
        fail(403, "Demo visitors cannot export backups");
    const bool readings = queryFlag(c.req, "include_readings", false);
    const QByteArray json = QByteArray::fromStdString(
        c.store.snapshot(readings, c.now).dump(-1, ' ', false, Json::error_handler_t::replace));
    return Reply::file(archive::zipOne("velt_backup.json", json, c.now), "application/zip",
                       "velt_backup.zip");
}

Reply restoreBackup(Call &c)
{
    c.store.requireSuperuser(c.who);
    // The upload must be a multipart form with a `file` field. If it is missing, the same problem
    // format as body validation is used.
    const auto file = archive::multipartFile(c.req.contentType, c.req.body, "file");
    if (!file) {
        Problems p;
        p.add(Json::array({"body", "file"}), "Field required", "missing");
        p.throwIfAny();
    }
    // The archive must hold an entry named `velt_backup.json`.
    const auto content = archive::unzipOne(*file, "velt_backup.json");
    if (!content)
        fail(400, "The file is not a VELT backup archive");
    const Json snapshot =
        Json::parse(content->constData(), content->constData() + content->size(), nullptr, false);
    c.store.restoreSnapshot(snapshot);
    // The organisation count is read after the restore, and `created_at` is null when the snapshot
    // has none.
    return Reply::json({{"message", "Backup restored"},
                        {"organisations", c.store.organisations.all().size()},
                        {"created_at", snapshot.value("created_at", Json(nullptr))}});
}

} // namespace

void addToolRoutes(Router &r)
{
    r.add("GET", "/admin/data-browser/tables", Access::SignedIn, [](Call &c) {
        c.store.requireSuperuser(c.who);
        // Lists the same fixed table names that the row browser accepts.
        return Reply::json({{"tables", kTables}});
    });
    r.add("GET", "/admin/data-browser/tables/{table}", Access::SignedIn, rows);
    r.add("GET", "/admin/backup/export", Access::SignedIn, exportBackup);
    r.add("POST", "/admin/backup/restore", Access::SignedIn, restoreBackup);
}

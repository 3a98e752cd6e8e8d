// Every operation of the dashboard's REST client against the stand-in server: each must be
// answered with a reply the client accepts (no 404 or 405 for a route the client uses, a shape
// its readers decode), on identifiers taken from the server's own lists.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <variant>

#include "api/api_client.h"
#include "models/models.h"
#include "support/failure_names.h"
#include "support/standin_process.h"
#include "support/totp_code.h"
#include "support/wait.h"

namespace {

// Runs every REST operation of ApiClient against a server process started with --demo, --tags 200
// and --seed 11, and gathers all refusals instead of stopping at the first one. initTestCase signs
// the administrator in and keeps the first organisation's id. Each slot then calls take or done
// for each operation; both wait for the future and add a line to m_refused when there is no answer
// or an error, and wrong adds a line for an accepted answer whose content is off. init empties
// m_refused and cleanup fails the slot with every line joined, so one slot reports all its broken
// operations together. QtTest runs the slots in declaration order, which puts backupRoundTrip
// last.
QString describe(const std::exception_ptr &error)
{
    QString name = failureName(error);
    // A null exception pointer has nothing to rethrow, so only the name from failureName is
    // returned.
    if (!error)
        return name;
    try {
        // Rethrowing is how the dynamic type is reached: an ApiException keeps just the name, any
        // other Failure gets ": " and its text appended, and anything else keeps the name as well.
        std::rethrow_exception(error);
    } catch (const ApiException &) {
    } catch (const Failure &f) {
        name += QStringLiteral(": ") + f.text();
    } catch (...) {
    }
    return name;
}

// Strings come back without JSON quotes; any other value becomes its JSON text, so the number 5
// gives "5" and a missing field that was passed in as Json() gives "null".
QString text(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

} // namespace

// Each slot covers one group of operations. Identifiers come from the server's own listings or
// from records the slot creates, and most records a slot creates are deleted again before it ends.
class StandinContractTest : public QObject
{
    Q_OBJECT

private:
    // signInAndSession relies on demo mode being on and on the server holding exactly three
    // organisations.
    StandinProcess m_server{{QStringLiteral("--demo"), QStringLiteral("--tags"),
                             QStringLiteral("200"), QStringLiteral("--seed"),
                             QStringLiteral("11")}};
    // Empty until initTestCase has the administrator's access token. If initTestCase fails, QtTest
    // skips every other slot, so admin() is not reached while this is still empty.
    std::optional<ApiClient> m_admin;
    // Id of the first organisation the administrator's listing returns; every organisation-scoped
    // call uses it.
    QString m_org;
    // What the current test function's operations were refused with, one line each.
    QStringList m_refused;

    // Builds a fresh client with no token on each call, for routes that are used before sign-in.
    ApiClient anonymous() const { return ApiClient(m_server.baseUrl()); }
    const ApiClient &admin() const { return *m_admin; }

    // The operation's value, or none after noting why the client did not accept the answer.
    template<class T> std::optional<T> take(const char *operation, const Future<T> &future)
    {
        // An empty result means the future did not finish within the 40000 limit passed to
        // waitFor, and it is recorded as "no answer".
        const auto result = waitFor(future, 40000);
        if (!result) {
            m_refused << QStringLiteral("%1: no answer").arg(QLatin1String(operation));
            return std::nullopt;
        }
        // A finished but failed future is recorded with describe's name and text, and the caller
        // gets std::nullopt so it skips any follow-up that needs the value.
        if (!result->ok()) {
            m_refused << QStringLiteral("%1: %2").arg(QLatin1String(operation),
                                                      describe(result->error()));
            return std::nullopt;
        }
        return result->value();
    }
    // Same as take for operations that return no value; the return value tells the caller whether
    // to go on.
    bool done(const char *operation, const Future<void> &future)
    {
        const auto result = waitFor(future, 40000);
        if (!result || !result->ok()) {
            m_refused << QStringLiteral("%1: %2").arg(QLatin1String(operation),
                                                      result ? describe(result->error())
                                                             : QStringLiteral("no answer"));
            return false;
        }
        return true;
    }
    // An accepted answer that still says the wrong thing.
    void wrong(const char *operation, const QString &what)
    {
        // Uses the same "operation: text" format as take and done, so cleanup prints every kind of
        // refusal in one list.
        m_refused << QStringLiteral("%1: %2").arg(QLatin1String(operation), what);
    }

private Q_SLOTS:
    // Uses QVERIFY2 rather than m_refused because every later slot needs the administrator client
    // and m_org; a failure here stops the whole run.
    void initTestCase()
    {
        const QString failure = m_server.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const auto signIn =
            waitFor(anonymous().login(QString::fromLatin1(StandinProcess::kAdminEmail),
                                      QString::fromLatin1(StandinProcess::kAdminPassword)));
        QVERIFY2(signIn && signIn->ok(),
                 signIn ? qPrintable(describe(signIn->error())) : "no answer");
        // The login result is a variant; the administrator must get LoginSuccess straight away,
        // because a LoginMfaRequired would leave no access token to build m_admin.
        const auto *success = std::get_if<LoginSuccess>(&signIn->value());
        QVERIFY2(success, "the administrator has no second step");
        m_admin.emplace(m_server.baseUrl(), success->accessToken);
        const auto organisations = waitFor(admin().organisations());
        // At least one organisation must exist, because m_org is taken from the front of the list.
        QVERIFY(organisations && organisations->ok() && !organisations->value().isEmpty());
        m_org = organisations->value().first().id;
    }

    // Clears lines left by the previous slot so a failure is reported only where it happened.
    void init() { m_refused.clear(); }
    // Runs after every slot, so a slot with any refused or wrong operation fails here even though
    // it made no QVERIFY of its own.
    void cleanup() { QVERIFY2(m_refused.isEmpty(), qPrintable(m_refused.join(QLatin1Char('\n')))); }

    // Covers the routes used before and around sign-in, plus the checks on the signed-in
    // administrator.
    void signInAndSession()
    {
        // The server runs with --demo, so a banner reporting disabled counts as a wrong answer
        // even though the client decoded it.
        if (auto banner = take("demoBanner", anonymous().demoBanner()); banner && !banner->enabled)
            wrong("demoBanner", QStringLiteral("demo mode is on but the banner says off"));
        if (auto token = take("visitorSession", anonymous().visitorSession());
            token && token->isEmpty())
            wrong("visitorSession", QStringLiteral("empty token"));

        // The operator account must stop at the second step; verify2sv is then given the current
        // TOTP code made from the secret the server process reports.
        const auto second = take(
            "login", anonymous().login(QString::fromLatin1(StandinProcess::kOperatorEmail),
                                       QString::fromLatin1(StandinProcess::kOperatorPassword)));
        if (second) {
            const auto *mfa = std::get_if<LoginMfaRequired>(&*second);
            if (!mfa)
                wrong("login", QStringLiteral("the operator was let in without the second step"));
            else
                take("verify2sv", anonymous().verify2sv(
                                      mfa->mfaToken, currentTotpCode(m_server.operatorSecret())));
        }

        if (auto me = take("me", admin().me());
            me && me->email != QLatin1String(StandinProcess::kAdminEmail))
            wrong("me", me->email);
        // version and healthy are optionals of their own, so the test checks both that the call
        // was accepted and that the inner value is set or true.
        if (auto version = take("serverVersion", admin().serverVersion()); version && !*version)
            wrong("serverVersion", QStringLiteral("no version"));
        if (auto healthy = take("healthCheck", admin().healthCheck()); healthy && !*healthy)
            wrong("healthCheck", QStringLiteral("not healthy"));
        // Three is the organisation count the --demo start is expected to seed; any other size is
        // recorded as the number received.
        if (auto orgs = take("organisations", admin().organisations()); orgs && orgs->size() != 3)
            wrong("organisations", QString::number(orgs->size()));
    }

    // Enrols the administrator's own account in two-step verification and turns it off again with
    // the first recovery code, so the account ends as it started.
    void ownTwoStepVerification()
    {
        take("twoSvStatus", admin().twoSvStatus());
        const auto setup = take("twoSvSetup", admin().twoSvSetup());
        if (!setup)
            return;
        // A setup answer with no "secret" field gives the text "null"; the code made from it is
        // then refused by twoSvEnable and recorded there.
        const QString secret = text(setup->value("secret", Json()));
        const auto enabled = take("twoSvEnable", admin().twoSvEnable(currentTotpCode(secret)));
        if (!enabled)
            return;
        // The disable step needs a recovery code, so an empty or missing list is recorded and ends
        // the slot before twoSvDisable.
        const Json codes = enabled->value("recovery_codes", Json());
        if (!codes.is_array() || codes.empty()) {
            wrong("twoSvEnable", QStringLiteral("no recovery codes"));
            return;
        }
        done("twoSvDisable", admin().twoSvDisable(text(codes[0])));
    }

    // Creates an organisation and a user, links them, changes both and deletes both, alongside the
    // read-only listings.
    void organisationsUsersAndPermissions()
    {
        take("orgPermissions", admin().orgPermissions(m_org));
        if (auto users = take("users", admin().users()); users && users->data.isEmpty())
            wrong("users", QStringLiteral("no users"));

        const auto org = take("createOrganisation",
                              admin().createOrganisation(Json{{"name", "Contract org"},
                                                              {"description", "made by a test"}}));
        const auto user =
            take("createUser", admin().createUser(Json{{"email", "contract@velt.local"},
                                                       {"password", "contract-pass"},
                                                       {"full_name", "Contract"},
                                                       {"is_active", true},
                                                       {"is_superuser", false}}));
        if (org) {
            take("updateOrganisation",
                 admin().updateOrganisation(org->id, Json{{"description", nullptr}}));
            take("updateOrganisation {}", admin().updateOrganisation(org->id, Json::object()));
        }
        // Permissions need both records, so a failed create of either one skips this step without
        // adding another refusal.
        if (org && user)
            done("setupUserPermissions",
                 admin().setupUserPermissions(org->id, user->id, QStringLiteral("operator")));
        if (user) {
            take("updateUser", admin().updateUser(user->id, Json{{"full_name", "Contract Two"}}));
            // The user is deleted before the organisation it was given permissions in.
            done("deleteUser", admin().deleteUser(user->id));
        }
        if (org)
            done("deleteOrganisation", admin().deleteOrganisation(org->id));
    }

    void tagsEventsAlertsAndReadings()
    {
        // Asks for the first 50 tags; the --tags 200 start means this page should be full.
        const auto page = take("tags", admin().tags(m_org, 50));
        if (!page || page->data.isEmpty()) {
            wrong("tags", QStringLiteral("no tags to work on"));
            return;
        }
        // The first listed tag is the sample id for every single-tag call that follows.
        const QString sample = page->data.first().id;
        take("tag", admin().tag(m_org, sample));
        // The second page, skip 50 with limit 50, checks that paging is accepted past the first
        // page.
        take("tags skip", admin().tags(m_org, 50, 50));
        if (auto map = take("tagsMap", admin().tagsMap(m_org)); map && map->isEmpty())
            wrong("tagsMap", QStringLiteral("no located tags"));
        take("recentActivity", admin().recentActivity(m_org));
        if (auto events = take("events", admin().events(m_org, QString(), 0));
            events && events->data.isEmpty())
            wrong("events", QStringLiteral("no events"));
        // A search text with a space checks that the query is encoded in a way the server accepts.
        take("events search", admin().events(m_org, QStringLiteral("a b"), 0));
        take("tagEvents", admin().tagEvents(m_org, sample));
        take("tagAlerts", admin().tagAlerts(sample));
        take("acknowledgeAlert", admin().acknowledgeAlert(sample));
        take("tagReadings", admin().tagReadings(sample, 200));

        QStringList made;
        // Three distinct EPC values so the three creates do not clash with each other.
        for (const char *epc : {"E2C0FFEE0001", "E2C0FFEE0002", "E2C0FFEE0003"}) {
            if (auto tag =
                    take("createTag", admin().createTag(m_org, Json{{"name", "Contract tag"},
                                                                    {"epcid", epc},
                                                                    {"tag_template_id", nullptr},
                                                                    {"enabled", true}})))
                made << tag->id;
        }
        // The single delete and the bulk delete together need all three tags; with fewer the slot
        // ends early and the failed create is already recorded.
        if (made.size() != 3)
            return;
        take("updateTag",
             admin().updateTag(m_org, made[0],
                               Json{{"name", "Contract tag 2"}, {"notes", "from a test"}}));
        done("deleteTag", admin().deleteTag(m_org, made[0]));
        // made.mid(1) is the second and third tag, so the bulk call removes two ids after made[0]
        // was removed on its own.
        done("bulkDeleteTags", admin().bulkDeleteTags(m_org, made.mid(1)));
    }

    void readersAndTheirCommands()
    {
        const auto page = take("readers", admin().readers(m_org, 200));
        take("allReaders", admin().allReaders());
        if (!page || page->data.isEmpty()) {
            wrong("readers", QStringLiteral("no readers to work on"));
            return;
        }
        // Commands reach only a reader that reported in lately.
        auto online = std::find_if(page->data.begin(), page->data.end(),
                                   [](const Reader &r) { return r.isOnline(); });
        // With no reader online the command calls cannot be tried, so this is recorded and the
        // slot ends.
        if (online == page->data.end()) {
            wrong("readers", QStringLiteral("no reader online"));
            return;
        }
        const QString sample = online->id;
        take("getReader", admin().getReader(m_org, sample));
        take("readerRestart", admin().readerRestart(m_org, sample));
        take("readerConfig", admin().readerConfig(m_org, sample));
        take("readerStatus", admin().readerStatus(m_org, sample));
        take("readerInventory", admin().readerInventory(m_org, sample, false));
        take("readerInventory details", admin().readerInventory(m_org, sample, true));
        take("readerCommands", admin().readerCommands(m_org, sample, 0));

        // Also reused as the base for the update, which sends the full body again with only the
        // name changed.
        const Json body{{"name", "Contract reader"},
                        {"device_model", "FX9600"},
                        {"role", "INVENTORY"},
                        {"desired_state", "STANDBY"},
                        {"mac_address", "02:00:00:00:00:01"},
                        {"lat", 52.37},
                        {"lon", 4.89}};
        const auto made = take("createReader", admin().createReader(m_org, body));
        if (!made)
            return;
        Json changed = body;
        changed["name"] = "Contract reader 2";
        take("updateReader", admin().updateReader(made->id, changed));
        // The reader is created and deleted by id alone, without m_org, matching the client's
        // signatures for these two calls.
        done("deleteReader", admin().deleteReader(made->id));
    }

    // Covers tag templates, tag categories and SKUs, each with a list, a create, updates and a
    // delete.
    void catalog()
    {
        if (auto list = take("tagTemplates", admin().tagTemplates(m_org, 200));
            list && list->isEmpty())
            wrong("tagTemplates", QStringLiteral("no templates"));
        if (auto t = take("createTagTemplate",
                          admin().createTagTemplate(m_org, Json{{"name", "Contract template"},
                                                                {"tag_type", "TEMPERATURE"},
                                                                {"min_threshold", 2.0},
                                                                {"max_threshold", 8.0},
                                                                {"alert_on_high_temperature", true},
                                                                {"alert_on_low_temperature", true},
                                                                {"alert_on_low_battery", false},
                                                                {"alert_on_tamper", false}}))) {
            take("updateTagTemplate",
                 admin().updateTagTemplate(m_org, t->id, Json{{"min_threshold", nullptr}}));
            done("deleteTagTemplate", admin().deleteTagTemplate(m_org, t->id));
        }

        take("tagCategories", admin().tagCategories(m_org));
        if (auto c = take("createTagCategory",
                          admin().createTagCategory(m_org, QStringLiteral("Contract category")))) {
            take("updateTagCategory",
                 admin().updateTagCategory(m_org, c->id, QStringLiteral("Contract category 2")));
            done("deleteTagCategory", admin().deleteTagCategory(m_org, c->id));
        }

        take("tagSkus", admin().tagSkus(m_org));
        if (auto s =
                take("createTagSku",
                     admin().createTagSku(m_org, QStringLiteral("09506000134376"), std::nullopt))) {
            // std::nullopt for the value with a new label changes only the label; the next call
            // passes std::nullopt for both, an update that changes nothing.
            take("updateTagSku", admin().updateTagSku(m_org, s->id, std::nullopt,
                                                      QStringLiteral("Contract label")));
            take("updateTagSku {}", admin().updateTagSku(m_org, s->id, std::nullopt, std::nullopt));
            done("deleteTagSku", admin().deleteTagSku(m_org, s->id));
        }
    }

    // Covers product passport records, their manufacturers and representatives, and passport
    // templates bound to a tag.
    void passports()
    {
        if (auto records = take("dppRecords", admin().dppRecords(m_org));
            records && records->isEmpty())
            wrong("dppRecords", QStringLiteral("no records"));
        take("manufacturers", admin().manufacturers(m_org));
        take("representatives", admin().representatives(m_org));
        const auto templates = take("passportTemplates", admin().passportTemplates(m_org));

        const Json party{{"name", "Contract party"}, {"email", "party@example.com"}};
        const auto maker = take("createManufacturer", admin().createManufacturer(m_org, party));
        const auto agent = take("createRepresentative", admin().createRepresentative(m_org, party));
        // A record refers to both parties by id, so it is created only when both exist, and it is
        // deleted before they are.
        if (maker && agent) {
            Json body{{"gs1_sku", "09506000134383"},
                      {"product_description", "Contract product"},
                      {"product_manufacturer_id", maker->id.toStdString()},
                      {"product_representative_id", agent->id.toStdString()},
                      {"co2e_kg", 1.5},
                      {"repairability_score", 7}};
            if (auto record = take("createDppRecord", admin().createDppRecord(m_org, body))) {
                take("updateDppRecord",
                     admin().updateDppRecord(m_org, record->id, Json{{"co2e_kg", nullptr}}));
                done("deleteDppRecord", admin().deleteDppRecord(m_org, record->id));
            }
        }
        if (maker) {
            take("updateManufacturer",
                 admin().updateManufacturer(m_org, maker->id, Json{{"phone", "+31 20 000 0000"}}));
            done("deleteManufacturer", admin().deleteManufacturer(m_org, maker->id));
        }
        if (agent) {
            take("updateRepresentative",
                 admin().updateRepresentative(m_org, agent->id, Json{{"website", nullptr}}));
            done("deleteRepresentative", admin().deleteRepresentative(m_org, agent->id));
        }

        const auto made =
            take("createPassportTemplate",
                 admin().createPassportTemplate(m_org, Json{{"name", "Contract look"},
                                                            {"primary_color", "#112233"},
                                                            {"is_default", false}}));
        // One tag is enough to bind to; the call has its own label so a refusal here is told apart
        // from the listing in tagsMap's slot.
        const auto tags = take("tags", admin().tags(m_org, 1));
        if (made && tags && !tags->data.isEmpty()) {
            const QString tag = tags->data.first().id;
            // The tag is bound to the new template and then unbound with std::nullopt, so the
            // template is free again before it is deleted.
            done("setTagPassportBinding",
                 admin().setTagPassportBinding(m_org, tag, true, made->id));
            done("setTagPassportBinding none",
                 admin().setTagPassportBinding(m_org, tag, false, std::nullopt));
        }
        if (made) {
            take("updatePassportTemplate", admin().updatePassportTemplate(
                                               m_org, made->id, Json{{"accent_color", "#445566"}}));
            done("deletePassportTemplate", admin().deletePassportTemplate(m_org, made->id));
        }
        // Checks the list fetched at the start of the slot, before this slot's own template
        // existed.
        if (templates && templates->isEmpty())
            wrong("passportTemplates", QStringLiteral("no templates"));
    }

    // Covers audit events, administrator sessions and the demo-mode controls.
    void auditSessionsAndDemoMode()
    {
        if (auto events = take("authEvents", admin().authEvents(0)); events && events->isEmpty())
            wrong("authEvents", QStringLiteral("no events"));
        take("authEvents skip", admin().authEvents(50));
        take("adminSessions all", admin().adminSessions(false, 0));
        const auto sessions = take("adminSessions", admin().adminSessions(true, 0));
        if (sessions) {
            // Any session but this test's own administrator's.
            auto other = std::find_if(sessions->begin(), sessions->end(), [](const JsonMap &s) {
                // initTestCase's sign-in belongs to the administrator, so the session revoked here
                // is one whose email differs, leaving this test's own token in use.
                return s.value("email", std::string()) != StandinProcess::kAdminEmail;
            });
            if (other == sessions->end())
                wrong("adminSessions", QStringLiteral("no other active session"));
            else
                done("revokeSession", admin().revokeSession(text((*other)["id"])));
        }

        const auto demo = take("demoSettings", admin().demoSettings());
        // Writes back the value just read, so the update is tried without changing the server's
        // demo settings.
        if (demo && demo->contains("visitor_cap"))
            take("updateDemoSettings",
                 admin().updateDemoSettings(Json{{"visitor_cap", (*demo)["visitor_cap"]}}));
        take("demoPurgeLog", admin().demoPurgeLog());
        // Purge runs first, then demo mode is switched off and back on, so the server ends this
        // slot in demo mode again.
        done("demoPurgeNow", admin().demoPurgeNow());
        done("demoDisable", admin().demoDisable());
        done("demoEnable", admin().demoEnable());
    }

    // Covers IP bans, the two-step policy, per-user 2SV reset, API tokens, the data browser and
    // the raw request route.
    void bansPolicyTokensAndBrowser()
    {
        // Writes back the ban length just read, so only the update route is tried and the setting
        // stays the same.
        if (auto settings = take("ipBanSettings", admin().ipBanSettings());
            settings && settings->contains("ban_seconds"))
            take("updateIpBanSettings",
                 admin().updateIpBanSettings(Json{{"ban_seconds", (*settings)["ban_seconds"]}}));
        take("banIp",
             admin().banIp(
                 Json{{"ip", "203.0.113.77"}, {"reason", "contract test"}, {"ban_seconds", 600}}));
        // The new ban is looked up by its address in the listing, and only a listed ban can be
        // lifted by its id.
        if (auto bans = take("ipBans", admin().ipBans())) {
            auto ban = std::find_if(bans->begin(), bans->end(), [](const JsonMap &b) {
                return b.value("ip", std::string()) == "203.0.113.77";
            });
            if (ban == bans->end())
                wrong("ipBans", QStringLiteral("the new ban is not listed"));
            else
                done("unbanIp", admin().unbanIp(text((*ban)["id"])));
        }

        // The current policy is sent back unchanged; a missing "enabled" field falls back to true
        // and a missing "enforcement" to "optional".
        if (auto policy = take("twoSvSettings", admin().twoSvSettings()))
            take("updateTwoSvSettings",
                 admin().updateTwoSvSettings(policy->value("enabled", true),
                                             text(policy->value("enforcement", Json("optional")))));
        if (auto users = take("twoSvUsers", admin().twoSvUsers()); users && users->isEmpty())
            wrong("twoSvUsers", QStringLiteral("no users"));
        // A separate user is made just to be reset and is deleted in the same slot.
        if (auto user = take("createUser", admin().createUser(Json{{"email", "reset@velt.local"},
                                                                   {"password", "reset-pass"},
                                                                   {"is_active", true},
                                                                   {"is_superuser", false}}))) {
            done("resetUserTwoSv", admin().resetUserTwoSv(user->id));
            done("deleteUser", admin().deleteUser(user->id));
        }

        take("apiTokens", admin().apiTokens());
        const Json scopes = Json::array({Json{{"resource_type", "tag"}, {"permission", 1}}});
        if (auto token = take("createApiToken",
                              admin().createApiToken(Json{{"name", "Contract token"},
                                                          {"organisation_id", m_org.toStdString()},
                                                          {"expires_in_days", nullptr},
                                                          {"scopes", scopes}}))) {
            // The token's text must be non-empty; the token is revoked by id either way, so none
            // is left behind.
            if (text(token->value("token", Json())).isEmpty())
                wrong("createApiToken", QStringLiteral("no token text"));
            done("revokeApiToken", admin().revokeApiToken(text(token->value("id", Json()))));
        }

        const auto tables = take("dataBrowserTables", admin().dataBrowserTables());
        if (tables && !tables->isEmpty()) {
            // The first table is read twice: at offset 0 without an organisation, and at offset 50
            // limited to m_org.
            take("dataBrowserRows", admin().dataBrowserRows(tables->first(), 0, std::nullopt));
            take("dataBrowserRows org", admin().dataBrowserRows(tables->first(), 50, m_org));
        } else if (tables) {
            wrong("dataBrowserTables", QStringLiteral("no tables"));
        }
        // Passes a lower-case method and a path with no leading slash; the answer must come back
        // with status 200.
        if (auto raw = take("rawRequest",
                            admin().rawRequest(QStringLiteral("get"), QStringLiteral("users/me")));
            raw && raw->statusCode != 200)
            wrong("rawRequest", QString::number(raw->statusCode));
    }

    // Last: the restore puts back what the export held.
    void backupRoundTrip()
    {
        // An empty archive is recorded but the steps go on, so export with true and restore are
        // still tried.
        const auto archive = take("exportBackup", admin().exportBackup(false));
        if (!archive)
            return;
        if (archive->isEmpty())
            wrong("exportBackup", QStringLiteral("empty archive"));
        take("exportBackup readings", admin().exportBackup(true));
        // The archive is written to a temporary directory that is removed when dir goes out of
        // scope at the end of the slot.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("velt-backup.zip")));
        // Checks that the whole archive was written before restoreBackup reads the file by name.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*archive) == archive->size());
        file.close();
        take("restoreBackup", admin().restoreBackup(file.fileName()));
        // Checks that the administrator's token is still accepted once the restore has replaced
        // the server's data.
        take("me after restore", admin().me());
    }
};

// Builds a QCoreApplication without a GUI and runs the slots in declaration order.
QTEST_GUILESS_MAIN(StandinContractTest)
#include "standin_contract_test.moc"

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <concepts>
#include <optional>
#include <variant>

#include "api/exchange.h"
#include "api/future.h"
#include "api/reply_decoder.h"
#include "api/reply_shapes.h"
#include "models/json.h"
#include "models/paginated.h"

struct Tag;
struct Reader;
struct TagEvent;
struct TagAlert;
struct TagReading;
struct MapTag;
struct RecentActivity;
struct UserPublic;
struct Organisation;
struct DemoBanner;
struct TagTemplate;
struct TagCategory;
struct TagSku;
struct DppRecord;
struct PassportTemplate;
struct Manufacturer;
struct Representative;

// One query value as the server reads it: integers in decimal digits, flags as "true" or
// "false", texts as they are.
class QueryValue
{
public:
    template<std::integral I>
    requires(!std::same_as<I, bool>) QueryValue(I value) : m_text(QString::number(value)) {}
    QueryValue(bool value) : m_text(value ? QStringLiteral("true") : QStringLiteral("false")) {}
    QueryValue(const QString &value) : m_text(value) {}
    QueryValue(const char *value) : m_text(QString::fromUtf8(value)) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Query values in the order the server lists them: `{{"skip", 0}, {"limit", 50}}`.
using Query = QList<QPair<QString, QueryValue>>;

struct LoginSuccess
{
    QString accessToken;
};
struct LoginMfaRequired
{
    QString mfaToken; // exchanged with the user's code by the second step
};
using LoginResult = std::variant<LoginSuccess, LoginMfaRequired>;

// What the API explorer shows: the status and the body as none, a JSON value, or the text
// of a body that is not JSON.
struct RawResponse
{
    std::variant<std::monostate, Json, QString> body;
    int statusCode = 0;
};

// The REST client: a cheap immutable value made from a server address and an optional bearer
// token, used for one request and dropped. Every operation returns at once and completes on
// the UI thread; each exchange runs on a connection of its own with a whole-exchange
// deadline. Failures are the types of api/failures.h.
//
// Endpoint operations are one building block and one reply shape, with every identifier put
// through segment():
//   Future<Tag> tag(org, id) const
//   { return get("/organizations/" + segment(org) + "/tags/" + segment(id))
//         .map(replyShape::record<Tag>); }
class ApiClient
{
public:
    struct Deadlines
    {
        std::chrono::milliseconds request{30000};
        std::chrono::milliseconds backup{120000}; // export download; restore until the head
    };
    // For tests, which cannot wait 30 seconds: applies to every request started afterwards.
    static void setDeadlines(Deadlines deadlines);
    static Deadlines deadlines();

    explicit ApiClient(QString baseUrl, std::optional<QString> token = std::nullopt);

    const QString &baseUrl() const { return m_baseUrl; }
    const std::optional<QString> &token() const { return m_token; }

    // The one encoder of identifiers in paths: the text as exactly one path segment, so an
    // identifier such as "a/b?c#d" or "%2F" can never address another endpoint. Ordinary
    // identifiers (digits, letters, "-", "_", ".", "~") are unchanged. A request whose path
    // holds "." or ".." as a segment fails with AddressError, since URL parsing would resolve
    // them even when encoded.
    static QString segment(const QString &identifier);

    // The text "access_token" of a sign-in reply; TypeError when it is missing or not text,
    // so a session is never opened with the token "null".
    static QString accessTokenOf(const Json &reply);

    // Building blocks of the endpoint operations.
    QUrl uri(const QString &path, const Query &query = {}) const;
    HeaderSet headers() const;
    HeaderSet jsonHeaders() const;
    Future<Reply> get(const QString &path, const Query &query = {}) const;
    // The reply as received, not yet decoded: for bulk replies read off the UI thread
    // (api/worker_step.h), through decode() and a reply shape as get() would.
    Future<Received> getReceived(const QString &path, const Query &query = {}) const;
    // A none body is sent as the JSON text null. A request that asks the server to wait gives
    // its own, longer deadline.
    Future<Reply> post(const QString &path, const Reply &body = std::nullopt,
                       const Query &query = {},
                       std::optional<std::chrono::milliseconds> deadline = std::nullopt) const;
    Future<Reply> put(const QString &path, const Json &body) const;
    Future<Reply> deleteRequest(const QString &path) const;
    static Reply decode(const Received &received);
    // The page rule, array or object, for reader records.
    static Paginated<Reader> paginatedReaders(const Reply &reply);

    // Operations with a wire form of their own.
    Future<LoginResult> login(const QString &email, const QString &password) const;
    Future<QString> visitorSession() const;
    Future<QByteArray> exportBackup(bool includeReadings) const;
    Future<Reply> restoreBackup(const QString &filePath) const;
    // Never fails on the status; a GET for any method other than POST, PUT, PATCH, DELETE.
    Future<RawResponse> rawRequest(const QString &method, const QString &path,
                                   const Reply &body = std::nullopt) const;

    // Sign-in and session. demoBanner, serverVersion and healthCheck never fail: they give the
    // disabled banner, none and false instead.
    Future<QString> verify2sv(const QString &mfaToken, const QString &code) const;
    Future<DemoBanner> demoBanner() const;
    Future<UserPublic> me() const;
    Future<std::optional<QString>> serverVersion() const;
    Future<bool> healthCheck() const;
    Future<QList<Organisation>> organisations() const;

    // The signed-in user's own two-step verification. twoSvDisable sends the code as null when
    // the caller has none.
    Future<JsonMap> twoSvStatus() const;
    Future<JsonMap> twoSvSetup() const;
    Future<JsonMap> twoSvEnable(const QString &code) const;
    Future<void> twoSvDisable(const std::optional<QString> &code) const;

    // Organisations, their permissions, and users. Bodies go as the caller built them.
    Future<Organisation> createOrganisation(const JsonMap &body) const;
    Future<Organisation> updateOrganisation(const QString &id, const JsonMap &body) const;
    Future<void> deleteOrganisation(const QString &id) const;
    Future<QList<JsonMap>> orgPermissions(const QString &org) const;
    Future<void> setupUserPermissions(const QString &org, const QString &userId,
                                      const QString &role) const;
    // The first 200 users.
    Future<Paginated<UserPublic>> users() const;
    Future<UserPublic> createUser(const JsonMap &body) const;
    Future<UserPublic> updateUser(const QString &id, const JsonMap &body) const;
    Future<void> deleteUser(const QString &id) const;

    // Tags, their events, alerts and readings. Creation adds "organisation_id" to a copy of
    // the caller's map; updates send the map unchanged. Alerts and readings carry no
    // organisation.
    Future<Paginated<Tag>> tags(const QString &org, int limit, int skip = 0) const;
    Future<Tag> tag(const QString &org, const QString &id) const;
    Future<Tag> createTag(const QString &org, const JsonMap &body) const;
    Future<Tag> updateTag(const QString &org, const QString &id, const JsonMap &body) const;
    Future<void> deleteTag(const QString &org, const QString &id) const;
    Future<void> bulkDeleteTags(const QString &org, const QStringList &ids) const;
    // Tags without a usable position are left out.
    Future<QList<MapTag>> tagsMap(const QString &org) const;
    Future<QList<RecentActivity>> recentActivity(const QString &org) const;
    // Pages of 50; an empty search text is not sent.
    Future<Paginated<TagEvent>> events(const QString &org, const QString &search, int skip) const;
    Future<QList<TagEvent>> tagEvents(const QString &org, const QString &id) const;
    Future<QList<TagAlert>> tagAlerts(const QString &tagId) const;
    Future<Reply> acknowledgeAlert(const QString &tagId) const;
    Future<QList<TagReading>> tagReadings(const QString &tagId, int limit) const;

    // Readers and their remote commands. Creation, change, deletion and the page of all
    // readers carry no organisation in the path.
    Future<Paginated<Reader>> readers(const QString &org, int limit) const;
    Future<Paginated<Reader>> allReaders() const;
    Future<Reader> getReader(const QString &org, const QString &id) const;
    Future<Reader> createReader(const QString &org, const JsonMap &body) const;
    Future<Reader> updateReader(const QString &id, const JsonMap &body) const;
    Future<void> deleteReader(const QString &id) const;
    Future<Reply> readerRestart(const QString &org, const QString &id) const;
    Future<Reply> readerConfig(const QString &org, const QString &id) const;
    Future<Reply> readerStatus(const QString &org, const QString &id) const;
    // The server is asked to spend up to 30 seconds; the request's own deadline is longer.
    Future<Reply> readerInventory(const QString &org, const QString &id, bool details) const;

    // The asset catalog: tag templates, categories and GS1 SKUs.
    Future<QList<TagTemplate>> tagTemplates(const QString &org, int limit) const;
    Future<TagTemplate> createTagTemplate(const QString &org, const JsonMap &body) const;
    Future<TagTemplate> updateTagTemplate(const QString &org, const QString &id,
                                          const JsonMap &body) const;
    Future<void> deleteTagTemplate(const QString &org, const QString &id) const;
    Future<QList<TagCategory>> tagCategories(const QString &org) const;
    Future<TagCategory> createTagCategory(const QString &org, const QString &name) const;
    Future<TagCategory> updateTagCategory(const QString &org, const QString &id,
                                          const QString &name) const;
    Future<void> deleteTagCategory(const QString &org, const QString &id) const;
    Future<QList<TagSku>> tagSkus(const QString &org) const;
    Future<TagSku> createTagSku(const QString &org, const QString &value,
                                const std::optional<QString> &label) const;
    // Only the members given are sent; neither gives the body {}.
    Future<TagSku> updateTagSku(const QString &org, const QString &id,
                                const std::optional<QString> &value,
                                const std::optional<QString> &label) const;
    Future<void> deleteTagSku(const QString &org, const QString &id) const;

    // Digital Product Passport data. The lists are whole, without a query.
    Future<QList<DppRecord>> dppRecords(const QString &org) const;
    Future<DppRecord> createDppRecord(const QString &org, const JsonMap &body) const;
    Future<DppRecord> updateDppRecord(const QString &org, const QString &id,
                                      const JsonMap &body) const;
    Future<void> deleteDppRecord(const QString &org, const QString &id) const;
    Future<QList<PassportTemplate>> passportTemplates(const QString &org) const;
    Future<PassportTemplate> createPassportTemplate(const QString &org, const JsonMap &body) const;
    Future<PassportTemplate> updatePassportTemplate(const QString &org, const QString &id,
                                                    const JsonMap &body) const;
    Future<void> deletePassportTemplate(const QString &org, const QString &id) const;
    // No template removes the binding.
    Future<void> setTagPassportBinding(const QString &org, const QString &tagId, bool locked,
                                       const std::optional<QString> &templateId) const;
    Future<QList<Manufacturer>> manufacturers(const QString &org) const;
    Future<Manufacturer> createManufacturer(const QString &org, const JsonMap &body) const;
    Future<Manufacturer> updateManufacturer(const QString &org, const QString &id,
                                            const JsonMap &body) const;
    Future<void> deleteManufacturer(const QString &org, const QString &id) const;
    Future<QList<Representative>> representatives(const QString &org) const;
    Future<Representative> createRepresentative(const QString &org, const JsonMap &body) const;
    Future<Representative> updateRepresentative(const QString &org, const QString &id,
                                                const JsonMap &body) const;
    Future<void> deleteRepresentative(const QString &org, const QString &id) const;

    // System tools. The paged lists give no total: the next page starts at the number of
    // items shown.
    Future<QList<JsonMap>> authEvents(int skip) const;
    Future<QList<JsonMap>> adminSessions(bool activeOnly, int skip) const;
    Future<void> revokeSession(const QString &id) const;
    Future<JsonMap> demoSettings() const;
    Future<JsonMap> updateDemoSettings(const JsonMap &changes) const;
    Future<QList<JsonMap>> demoPurgeLog() const;
    Future<void> demoPurgeNow() const;
    Future<void> demoEnable() const;
    Future<void> demoDisable() const;
    Future<JsonMap> ipBanSettings() const;
    Future<JsonMap> updateIpBanSettings(const JsonMap &changes) const;
    Future<QList<JsonMap>> ipBans() const;
    Future<JsonMap> banIp(const JsonMap &body) const;
    // By the ban record's identifier, never by the address.
    Future<void> unbanIp(const QString &banId) const;
    Future<JsonMap> twoSvSettings() const;
    Future<JsonMap> updateTwoSvSettings(bool enabled, const QString &enforcement) const;
    Future<QList<JsonMap>> twoSvUsers() const;
    Future<void> resetUserTwoSv(const QString &userId) const;
    Future<QList<JsonMap>> apiTokens() const;
    // The reply's "token" is the new token's text.
    Future<JsonMap> createApiToken(const JsonMap &body) const;
    Future<void> revokeApiToken(const QString &id) const;
    // Table names as texts, from a bare array or an object's "tables" or "data".
    Future<QStringList> dataBrowserTables() const;
    Future<Reply> dataBrowserRows(const QString &table, int offset,
                                  const std::optional<QString> &org) const;
    Future<QList<JsonMap>> readerCommands(const QString &org, const QString &readerId,
                                          int skip) const;

private:
    Future<Received> send(QByteArray method, const QUrl &url, HeaderSet headers, RequestBody body,
                          std::chrono::milliseconds deadline,
                          DeadlineScope scope = DeadlineScope::WholeExchange) const;
    Future<Received> send(QByteArray method, const QString &path, const Query &query,
                          HeaderSet headers, RequestBody body,
                          std::optional<std::chrono::milliseconds> deadline = std::nullopt) const;
    QString trimmedBase() const;

    QString m_baseUrl;
    std::optional<QString> m_token;
};

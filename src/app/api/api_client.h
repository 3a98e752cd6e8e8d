#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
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

struct Reader;
struct UserPublic;
struct Organisation;
struct DemoBanner;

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
    // A none body is sent as the JSON text null.
    Future<Reply> post(const QString &path, const Reply &body = std::nullopt,
                       const Query &query = {}) const;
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

private:
    Future<Received> send(QByteArray method, const QUrl &url, HeaderSet headers, RequestBody body,
                          std::chrono::milliseconds deadline,
                          DeadlineScope scope = DeadlineScope::WholeExchange) const;
    Future<Received> send(QByteArray method, const QString &path, const Query &query,
                          HeaderSet headers, RequestBody body) const;
    QString trimmedBase() const;

    QString m_baseUrl;
    std::optional<QString> m_token;
};

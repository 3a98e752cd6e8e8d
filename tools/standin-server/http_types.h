#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

// One parsed request: the method, the decoded path segments below /api/v1, the query and body.
struct Request
{
    std::string method;
    std::vector<std::string> segments;
    std::vector<std::pair<std::string, std::string>> query;
    QByteArray body;
    QByteArray contentType;
    QByteArray authorization;
    QByteArray userAgent;
    std::string remoteIp;

    const std::string *queryValue(const std::string &name) const;
    // The body as JSON; a body that is not JSON is a 422 like a schema failure.
    Json jsonBody() const;
    // The body as a JSON object (422 otherwise).
    Json objectBody() const;
};

// What a handler answers: a status and a JSON body, or raw bytes with their type.
struct Reply
{
    int status = 200;
    Json body;
    bool raw = false;
    QByteArray bytes;
    QByteArray contentType = "application/json";
    std::vector<std::pair<QByteArray, QByteArray>> headers;

    static Reply json(Json body, int status = 200);
    static Reply file(QByteArray bytes, QByteArray contentType, QByteArray fileName);
};

// A refusal: the status and the `detail` member of the reply body.
class HttpError : public std::runtime_error
{
public:
    HttpError(int status, Json detail)
        : std::runtime_error("http error"), status(status), detail(std::move(detail))
    {
    }
    int status;
    Json detail;
};

[[noreturn]] void fail(int status, const std::string &detail);
[[noreturn]] void notFound(const std::string &what);

// Collects validation failures in the FastAPI form and throws them as one 422.
class Problems
{
public:
    void add(Json loc, const std::string &msg, const std::string &type);
    bool empty() const { return m_items.empty(); }
    void throwIfAny() const;

private:
    Json m_items = Json::array();
};

// Query parameters read as the real server does, with 422 for values it cannot take.
qint64 queryInt(const Request &req, const std::string &name, qint64 fallback, qint64 min = 0,
                qint64 max = 1'000'000);
bool queryFlag(const Request &req, const std::string &name, bool fallback);

// Lower-case, for the case-insensitive searches.
std::string lowered(std::string s);

/*
 * Adapts the Qt HTTP server to the router. handleRequest turns each exchange into a Request
 * (method, caller address, decoded query and the path segments below /api/v1) and dispatches it.
 * It optionally logs one line, then writes the Reply at once or after the configured latency.
 * Paths outside /api/v1, and requests Qt sends to missingHandler, get the same 404 JSON body.
 * writeReply sends JSON bodies serialised on the spot or raw bytes as they are, each with an exact
 * Content-Length.
 */
#include "http_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

std::string methodText(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    default:
        return "OTHER";
    }
}

// Decodes the path segment by segment, so an identifier holding an encoded "/" stays one
// segment. Returns false when the path is not under /api/v1.
bool pathSegments(const QUrl &url, std::vector<std::string> &out)
{
    // Splitting before decoding keeps segments apart: /api/v1/tags/a%2Fb gives the segments tags
    // and a/b. Empty parts from doubled or trailing slashes are dropped.
    const QList<QByteArray> raw = url.path(QUrl::FullyEncoded).toLatin1().split('/');
    std::vector<std::string> all;
    for (const QByteArray &part : raw) {
        if (!part.isEmpty())
            all.push_back(QByteArray::fromPercentEncoding(part).toStdString());
    }
    if (all.size() < 2 || all[0] != "api" || all[1] != "v1")
        return false;
    out.assign(all.begin() + 2, all.end());
    return true;
}

Request toRequest(const QHttpServerRequest &r)
{
    Request req;
    req.method = methodText(r.method());
    req.body = r.body();
    req.contentType = r.value("Content-Type");
    req.authorization = r.value("Authorization");
    req.userAgent = r.value("User-Agent");
    req.remoteIp = r.remoteAddress().toString().toStdString();
    if (req.remoteIp.rfind("::ffff:", 0) == 0)
        req.remoteIp = req.remoteIp.substr(7);
    return req;
}

QHttpServerResponder::StatusCode statusCode(int status)
{
    return static_cast<QHttpServerResponder::StatusCode>(status);
}

void writeReply(QHttpServerResponder &responder, const Reply &reply)
{
    // The replace error handler substitutes invalid UTF-8 instead of throwing while serialising.
    const QByteArray body = reply.raw ? reply.bytes
                                      : QByteArray::fromStdString(reply.body.dump(
                                            -1, ' ', false, Json::error_handler_t::replace));
    responder.writeStatusLine(statusCode(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    // The length is taken from the bytes actually sent, after serialisation.
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeBody(body);
}

} // namespace

bool StandinServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request req = toRequest(request);
    // "+" in a form-encoded query means a space; QUrlQuery keeps it as it is.
    const QString rawQuery = request.url().query(QUrl::FullyEncoded);
    // Each pair is decoded on its own: q=a+b&flag gives (q, "a b") and (flag, empty). Because +
    // becomes a space before percent-decoding, %2B still yields a literal +.
    for (const QString &pair : rawQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        auto decode = [](QString s) {
            return QByteArray::fromPercentEncoding(
                       s.replace(QLatin1Char('+'), QLatin1Char(' ')).toLatin1())
                .toStdString();
        };
        req.query.emplace_back(decode(pair.left(eq < 0 ? pair.size() : eq)),
                               eq < 0 ? std::string() : decode(pair.mid(eq + 1)));
    }
    Reply reply;
    // A path outside /api/v1 never reaches the router.
    if (!pathSegments(request.url(), req.segments))
        reply = Reply::json({{"detail", "Not Found"}}, 404);
    else
        reply = m_router.dispatch(req);
    // Never the headers or the body: they carry tokens and passwords.
    if (m_logRequests) {
        std::printf("%s %s %d\n", req.method.c_str(),
                    request.url()
                        .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority |
                                  QUrl::RemoveFragment | QUrl::FullyEncoded)
                        .toLatin1()
                        .constData(),
                    reply.status);
        std::fflush(stdout);
    }

    // The responder is shared so the delayed lambda can hold it. Returning true marks the request
    // as handled, so missingHandler is not called for it.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (m_latencyMs <= 0) {
        writeReply(*responder, reply);
        return true;
    }
    // The reply waits on a timer tied to the socket: a client that gives up early just drops it.
    QTimer::singleShot(m_latencyMs, socket,
                       [responder, reply = std::move(reply)] { writeReply(*responder, reply); });
    return true;
}

void StandinServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto responder = makeResponder(request, socket);
    // Same body and status as a path outside /api/v1.
    writeReply(responder, Reply::json({{"detail", "Not Found"}}, 404));
}

#include "support/fake_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

struct FakeServer::Route
{
    QByteArray method;
    QByteArray path;
    bool prefix = false;
    bool once = false;
    Handler handler;

    // The path excludes the query; a prefix route compares the start of the path, any other route
    // the whole path.
    bool matches(const RecordedRequest &r) const
    {
        if (method != "*" && method != r.method)
            return false;
        return prefix ? r.path.startsWith(path) : r.path == path;
    }
};

struct FakeServer::Connection
{
    QTcpSocket *socket = nullptr;
    int number = 0;
    QByteArray received;
    bool answering = false; // later requests on this connection wait for the answer
    QByteArray toSend;
    // 0 sends whatever remains in one write.
    int dripBytes = 0;
    qint64 burst = 0; // bytes that go before the drip starts
    // Set when the answer, or the client's own Connection: close, asks to close once the reply is
    // out.
    bool closeWhenSent = false;
};

namespace {

// The decoded length of a chunked body that is complete in `data` from `start`, and where
// it ends; nothing while chunks are still missing.
std::optional<std::pair<QByteArray, qsizetype>> dechunk(const QByteArray &data, qsizetype start)
{
    QByteArray body;
    qsizetype pos = start;
    for (;;) {
        // Each chunk starts with a hex size line; any ";" extension after the size is ignored.
        const qsizetype lineEnd = data.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qsizetype size =
            data.mid(pos, lineEnd - pos).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
        pos = lineEnd + 2;
        if (size == 0) {
            // The search starts two bytes back so that the size line's own CRLF and an empty
            // trailer's CRLF form the final blank line: for "3\r\nabc\r\n0\r\n\r\n", it finds them
            // at index 9 and the request ends at 13.
            const qsizetype trailerEnd = data.indexOf("\r\n\r\n", pos - 2);
            if (trailerEnd < 0)
                return std::nullopt;
            return std::make_pair(body, trailerEnd + 4);
        }
        // The data and the CRLF after it must both have arrived before the chunk is taken.
        if (data.size() < pos + size + 2)
            return std::nullopt;
        body += data.mid(pos, size);
        pos += size + 2;
    }
}

// One complete request at the start of `data`, and how many bytes it took.
std::optional<std::pair<RecordedRequest, qsizetype>> parseRequest(const QByteArray &data)
{
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Lines are split on "\n" and trimmed, which also strips the "\r".
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    RecordedRequest r;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    r.method = requestLine.value(0);
    r.target = requestLine.value(1);
    const qsizetype question = r.target.indexOf('?');
    // True even for a target ending in a bare "?".
    r.hasQuery = question >= 0;
    r.path = r.hasQuery ? r.target.left(question) : r.target;
    r.query = r.hasQuery ? r.target.mid(question + 1) : QByteArray();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no name before its colon is skipped.
        if (colon > 0)
            r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    const qsizetype bodyStart = headEnd + 4;
    // A chunked request is decoded even if it also carries a Content-Length.
    if (r.header("transfer-encoding").toLower().contains("chunked")) {
        const auto chunked = dechunk(data, bodyStart);
        if (!chunked)
            return std::nullopt;
        r.body = chunked->first;
        return std::make_pair(r, chunked->second);
    }
    // Without a Content-Length, the length is 0 and the request has no body.
    const qsizetype length = r.header("content-length").toLongLong();
    // Waits until the whole body has arrived.
    if (data.size() < bodyStart + length)
        return std::nullopt;
    r.body = data.mid(bodyStart, length);
    return std::make_pair(r, bodyStart + length);
}

template<class Condition> bool spinUntil(Condition condition, int ms)
{
    QDeadlineTimer deadline(ms);
    // Each pass waits up to 10 ms for events instead of spinning; the condition is checked once
    // more after the deadline, so success at the last moment still counts.
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return condition();
}

} // namespace

FakeServer::FakeServer(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)),
      m_defaultAnswer(FakeAnswer::json(404, R"({"detail":"Not Found"})"))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeServer::accept);
    // Port 0 lets the system pick a free port, which port() reports.
    m_server->listen(QHostAddress::LocalHost, 0);
}

FakeServer::~FakeServer()
{
    for (const auto &c : m_connections) {
        // Disconnecting first keeps abort() from running forget(), which would remove entries from
        // the list being iterated.
        disconnect(c->socket, nullptr, this, nullptr);
        c->socket->abort();
    }
    m_connections.clear();
}

bool FakeServer::isListening() const
{
    return m_server->isListening();
}
quint16 FakeServer::port() const
{
    return m_server->serverPort();
}
QString FakeServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeServer::on(const QByteArray &method, const QByteArray &path, const FakeAnswer &answer)
{
    on(method, path, [answer](const RecordedRequest &) { return answer; });
}

void FakeServer::on(const QByteArray &method, const QByteArray &path, Handler handler)
{
    // Prepended, so the newest route is the first that answerFor() tries.
    m_routes.prepend({method, path, false, false, std::move(handler)});
}

void FakeServer::onPrefix(const QByteArray &method, const QByteArray &prefix,
                          const FakeAnswer &answer)
{
    onPrefix(method, prefix, [answer](const RecordedRequest &) { return answer; });
}

void FakeServer::onPrefix(const QByteArray &method, const QByteArray &prefix, Handler handler)
{
    m_routes.prepend({method, prefix, true, false, std::move(handler)});
}

void FakeServer::once(const QByteArray &method, const QByteArray &path, const FakeAnswer &answer)
{
    // Once-routes queue up in order, ahead of every lasting route.
    qsizetype at = 0;
    // Skips past the once-routes already queued, so they answer in the order they were added.
    while (at < m_routes.size() && m_routes[at].once)
        ++at;
    m_routes.insert(
        at, {method, path, false, true, [answer](const RecordedRequest &) { return answer; }});
}

void FakeServer::setDefaultAnswer(const FakeAnswer &answer)
{
    m_defaultAnswer = answer;
}
void FakeServer::clearRoutes()
{
    m_routes.clear();
}
const QList<RecordedRequest> &FakeServer::requests() const
{
    return m_requests;
}
RecordedRequest FakeServer::lastRequest() const
{
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
}
void FakeServer::clear()
{
    m_requests.clear();
}

bool FakeServer::waitForRequests(int count, int ms)
{
    return spinUntil([&] { return m_requests.size() >= count; }, ms);
}

int FakeServer::openConnections() const
{
    return int(m_connections.size());
}

bool FakeServer::waitForClosedConnections(int ms)
{
    return spinUntil([&] { return m_connections.isEmpty(); }, ms);
}

quint16 FakeServer::unusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

FakeAnswer FakeServer::answerFor(const RecordedRequest &request)
{
    for (qsizetype i = 0; i < m_routes.size(); ++i) {
        if (!m_routes[i].matches(request))
            continue;
        // The handler is copied first because removing a once-route destroys its own handler.
        Handler handler = m_routes[i].handler;
        if (m_routes[i].once)
            m_routes.removeAt(i);
        return handler(request);
    }
    return m_defaultAnswer;
}

void FakeServer::accept()
{
    // Drains every pending connection; the numbers start at 1.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        connection->number = ++m_connectionCount;
        m_connections.append(connection);
        Connection *c = connection.get();
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { readFrom(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { forget(c); });
        // Steps bound to the socket may still run after it is forgotten: the connection's
        // state lives as long as the socket.
        connect(socket, &QObject::destroyed, [keep = connection] {});
        // Reads at once in case bytes arrived with the connection.
        readFrom(c);
    }
}

void FakeServer::readFrom(Connection *c)
{
    c->received += c->socket->readAll();
    // One request is answered at a time; requests that arrive behind it stay in received until
    // finishAnswer() clears answering.
    while (!c->answering) {
        auto parsed = parseRequest(c->received);
        if (!parsed)
            return;
        // The parsed bytes are removed before answering, so the next parse starts at the next
        // request.
        c->received.remove(0, parsed->second);
        RecordedRequest &request = parsed->first;
        request.connection = c->number;
        m_requests.append(request);
        answer(c, request);
    }
}

void FakeServer::answer(Connection *c, const RecordedRequest &request)
{
    const FakeAnswer a = answerFor(request);
    c->answering = true;
    // A silent answer leaves answering set, so nothing more is read on this connection.
    if (a.silent)
        return;
    c->toSend = a.wireBytes();
    c->closeWhenSent =
        a.closeAfter || a.dropAfter >= 0 || request.header("connection").toLower() == "close";
    // dropAfter 0 leaves nothing to send; the connection then just closes.
    if (a.dropAfter >= 0)
        c->toSend.truncate(a.dropAfter);
    c->dripBytes = a.dripBytes;
    c->burst = a.dripBytes > 0 ? a.dripAfter : 0;
    // Every later step is bound to the socket, so nothing runs once it is gone.
    QTimer *pace = new QTimer(c->socket);
    // Without a drip, the interval is 0: the first tick sends whatever is left, and the next finds
    // it empty and finishes.
    pace->setInterval(a.dripBytes > 0 ? a.dripIntervalMs : 0);
    connect(pace, &QTimer::timeout, c->socket, [this, c, pace] {
        if (c->toSend.isEmpty()) {
            pace->deleteLater();
            finishAnswer(c);
            return;
        }
        sendNext(c);
    });
    // Bound to the socket, so the first slice is cancelled if the socket goes first; pacing starts
    // only after the delay.
    QTimer::singleShot(a.delayMs, c->socket, [this, c, pace] {
        sendNext(c);
        pace->start();
    });
}

void FakeServer::sendNext(Connection *c)
{
    qsizetype n = c->toSend.size();
    // With 100 bytes, a 60-byte burst and 10-byte drips, the writes are 60, then 10 at a time.
    if (c->burst > 0)
        n = qMin<qsizetype>(c->burst, n);
    else if (c->dripBytes > 0)
        n = qMin<qsizetype>(c->dripBytes, n);
    // The burst applies to the first write only.
    c->burst = 0;
    c->socket->write(c->toSend.left(n));
    c->toSend.remove(0, n);
}

void FakeServer::finishAnswer(Connection *c)
{
    if (c->closeWhenSent) {
        // Qt sends pending data before closing; the disconnected signal then leads to forget().
        c->socket->disconnectFromHost();
        return;
    }
    c->answering = false;
    // Deferred to the next event-loop pass, so queued requests are read after this timer slot has
    // returned.
    QTimer::singleShot(0, c->socket, [this, c] { readFrom(c); });
}

void FakeServer::forget(Connection *c)
{
    for (qsizetype i = 0; i < m_connections.size(); ++i) {
        if (m_connections[i].get() == c) {
            // deleteLater because this runs inside the socket's own disconnected signal; the
            // Connection itself lives on until the socket is destroyed.
            c->socket->deleteLater();
            m_connections.removeAt(i);
            return;
        }
    }
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

#include "models/json.h"

class QTcpServer;
class QTcpSocket;

// Header name and value pairs in the order they travel.
using FakeHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request exactly as the client sent it: nothing is decoded, so a test sees the bytes
// that went on the wire.
struct RecordedRequest
{
    int connection = 0;    // number of the TCP connection it came on, from 1
    QByteArray method;     // "GET"
    QByteArray target;     // the request target as sent: "/api/v1/tags/a%2Fb?skip=0"
    QByteArray path;       // the target before "?", still percent-encoded
    QByteArray query;      // the raw text after "?"; empty when there is none
    bool hasQuery = false; // a "?" was sent (perhaps with nothing after it)
    FakeHeaders headers;   // in the order sent, names as spelled by the client
    QByteArray body;       // de-chunked when the client sent it chunked

    // The first header of that name, compared without regard to case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// How the server answers one request. Build with the factories and refine with the with...
// steps, each of which returns a changed copy:
//   FakeAnswer::json(200, R"({"id": 1})").delayedBy(50)
// The reply always goes out as HTTP/1.1 with a Content-Length unless `raw` is set.
struct FakeAnswer
{
    int status = 200;
    FakeHeaders headers; // after the status line, before Content-Length
    QByteArray body;
    QByteArray raw;          // when set: these bytes are the whole reply, sent as they stand
    int delayMs = 0;         // pause before the first byte
    int dripBytes = 0;       // when > 0 the reply goes out this many bytes ...
    int dripIntervalMs = 0;  // ... every this many milliseconds,
    qint64 dripAfter = 0;    // after sending this many bytes at once
    bool silent = false;     // read the request, never answer, keep the connection open
    qint64 dropAfter = -1;   // close the connection after this many bytes of the reply
                             // (0: close without answering); -1: send it all
    bool closeAfter = false; // send "Connection: close" and close once the reply is out

    // A body with Content-Type "application/json" (no charset).
    static FakeAnswer json(int status, const QByteArray &jsonText);
    static FakeAnswer jsonValue(int status, const Json &value);
    // A body with the given Content-Type, which may carry a charset; empty: no Content-Type.
    static FakeAnswer text(int status, const QByteArray &contentType, const QByteArray &body);
    // No body and no Content-Type.
    static FakeAnswer empty(int status);
    static FakeAnswer silence();
    static FakeAnswer dropConnection();
    static FakeAnswer rawBytes(const QByteArray &bytes);

    FakeAnswer withHeader(const QByteArray &name, const QByteArray &value) const;
    FakeAnswer delayedBy(int ms) const;
    FakeAnswer drippedBy(int bytes, int intervalMs, qint64 afterBytes = 0) const;
    // The head at once, then the body `bytes` at a time (not for `raw` answers).
    FakeAnswer bodyDrippedBy(int bytes, int intervalMs) const;
    FakeAnswer droppedAfter(qint64 bytes) const;
    FakeAnswer closing() const;

    // The reply's bytes as they go on the wire.
    QByteArray wireBytes() const;
};
Q_DECLARE_METATYPE(FakeAnswer) // for QTest tables

// An HTTP/1.1 server on 127.0.0.1 at a free port, for tests that cross the network. It records
// every request and answers by route; connections are kept alive unless the client or the
// answer closes them, so a test can tell whether the client opened a fresh one.
//
// Routes match the method ("*" for any) and the path as sent, without the query. The newest
// matching route wins; once() routes answer a single request and are tried first. A request
// no route matches gets the default answer: 404 {"detail":"Not Found"}.
//
//   FakeServer server;
//   server.on("GET", "/api/v1/users/me", FakeAnswer::json(200, R"({"id": 7})"));
//   auto r = waitFor(ApiClient(server.url(), "t").get("/users/me"));
//   QCOMPARE(server.lastRequest().header("authorization"), "Bearer t");
class FakeServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<FakeAnswer(const RecordedRequest &)>;

    explicit FakeServer(QObject *parent = nullptr);
    ~FakeServer() override;

    bool isListening() const;
    quint16 port() const;
    QString url() const; // "http://127.0.0.1:<port>"

    void on(const QByteArray &method, const QByteArray &path, const FakeAnswer &answer);
    void on(const QByteArray &method, const QByteArray &path, Handler handler);
    void onPrefix(const QByteArray &method, const QByteArray &prefix, const FakeAnswer &answer);
    void onPrefix(const QByteArray &method, const QByteArray &prefix, Handler handler);
    void once(const QByteArray &method, const QByteArray &path, const FakeAnswer &answer);
    void setDefaultAnswer(const FakeAnswer &answer);
    void clearRoutes();

    const QList<RecordedRequest> &requests() const;
    RecordedRequest lastRequest() const; // a default-made request when none came
    void clear();                        // forgets the recorded requests; routes stay

    // Spins the event loop until `count` requests have arrived in all; false on time-out.
    bool waitForRequests(int count, int ms = 5000);
    // Connections that the client has not closed yet.
    int openConnections() const;
    // Spins the event loop until every connection is closed; false on time-out.
    bool waitForClosedConnections(int ms = 5000);

    // A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
    static quint16 unusedPort();

private:
    struct Route;
    struct Connection;

    void accept();
    void readFrom(Connection *connection);
    void answer(Connection *connection, const RecordedRequest &request);
    void sendNext(Connection *connection);
    void finishAnswer(Connection *connection);
    void forget(Connection *connection);
    FakeAnswer answerFor(const RecordedRequest &request);

    QTcpServer *m_server = nullptr;
    QList<Route> m_routes;
    FakeAnswer m_defaultAnswer;
    QList<RecordedRequest> m_requests;
    QList<std::shared_ptr<Connection>> m_connections;
    int m_connectionCount = 0;
};

/*
 * Checks ApiClient against a FakeServer that each test gets new in init and loses in cleanup, so
 * requests() holds only that test's traffic. The tests cover how addresses and path segments are
 * encoded, the headers and bodies each verb sends, how replies and their charsets are decoded,
 * deadlines, broken connections, connection reuse and redirects. describe folds a result into one
 * string, so that a whole data table can compare successes and failures alike. cleanup also clears
 * the static deadlines, because some tests shorten them and the next test must not inherit that.
 */
#include <QElapsedTimer>
#include <QTest>

#include <memory>

#include "api/api_client.h"
#include "models/models_tags.h"
#include "support/failure_names.h"
#include "support/fake_server.h"
#include "support/wait.h"

using namespace std::chrono_literals;

// Lets Query be used as a QTest data column with addColumn and QFETCH.
Q_DECLARE_METATYPE(Query)
namespace {

// A decoded reply as one line: "none", the compact JSON, or the failure.
QString describe(const std::optional<Result<Reply>> &r)
{
    // An empty optional reads "no result" and a failure reads as its name. A success with no value
    // (an empty body or 204) reads "none"; any other success is compact JSON with its members in
    // the order they arrived, as the "object" row expects.
    if (!r)
        return QStringLiteral("no result");
    if (!r->ok())
        return failureName(r->error());
    return r->value() ? toQString(compactJson(*r->value())) : QStringLiteral("none");
}

} // namespace

class ApiClientTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    // Built afresh for the current server each time; the token "tok" is the one the header checks
    // expect as "Bearer tok".
    ApiClient client() const { return ApiClient(server->url(), QStringLiteral("tok")); }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<FakeServer>();
        QVERIFY(server->isListening());
    }
    void cleanup()
    {
        server.reset();
        // Deadlines are set on the class, not on one client, so a short deadline left here would
        // carry into the following tests.
        ApiClient::setDeadlines({});
    }

    // --- Request addresses -------------------------------------------------------------

    void uri_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QString>("expected");

        // All three trailing slashes of the base give way to the single join before "/api/v1".
        QTest::newRow("three trailing slashes")
            << "http://h:8000///"
            << "/users/me" << Query{} << "http://h:8000/api/v1/users/me";
        QTest::newRow("leading path kept")
            << "https://h/velt/"
            << "/users/me" << Query{} << "https://h/velt/api/v1/users/me";
        QTest::newRow("query in the listed order")
            << "http://h"
            << "/t" << Query{{"skip", 0}, {"limit", 50}} << "http://h/api/v1/t?skip=0&limit=50";
        // A space becomes "+", and a literal "+" becomes %2B so that the server does not read it
        // back as a space.
        QTest::newRow("space as plus, plus encoded")
            << "http://h"
            << "/t" << Query{{"search", "a b+c"}} << "http://h/api/v1/t?search=a+b%2Bc";
        QTest::newRow("flags") << "http://h"
                               << "/t" << Query{{"a", true}, {"b", false}}
                               << "http://h/api/v1/t?a=true&b=false";
        // é is sent as its UTF-8 bytes C3 A9, and &, = and / are escaped so they cannot split the
        // query; "~" is left as it is, while "*" is escaped.
        QTest::newRow("reserved and unicode bytes")
            << "http://h"
            << "/t" << Query{{"q", QString::fromUtf8("é&=/~*")}}
            << "http://h/api/v1/t?q=%C3%A9%26%3D%2F~%2A";
        QTest::newRow("names encoded too")
            << "http://h"
            << "/t" << Query{{"a b", 1}} << "http://h/api/v1/t?a+b=1";
        QTest::newRow("empty query adds nothing") << "http://h"
                                                  << "/t/" << Query{} << "http://h/api/v1/t/";
        // uri leaves the path text alone; it is the URL parser that writes the space as %20.
        QTest::newRow("space in path encoded by the parser")
            << "http://h"
            << "/a b" << Query{} << "http://h/api/v1/a%20b";
    }
    void uri()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(Query, query);
        QFETCH(QString, expected);
        // FullyEncoded makes the comparison see the form that goes on the wire.
        QCOMPARE(ApiClient(base).uri(path, query).toString(QUrl::FullyEncoded), expected);
    }

    // An identifier travels as exactly one segment, whatever it holds.
    void segment_hostileIdentifier_arrivesAsOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("wire");
        // segment escapes "/", "?" and "#", so an identifier can add no path level, query or
        // fragment.
        QTest::newRow("slash, query, fragment") << "a/b?c#d" << QByteArray("a%2Fb%3Fc%23d");
        // "%" is escaped as %25, so an identifier that already looks encoded cannot be decoded
        // into a slash on the server.
        QTest::newRow("encoded slash") << "%2F" << QByteArray("%252F");
        QTest::newRow("space") << "a b" << QByteArray("a%20b");
        QTest::newRow("plus") << "a+b" << QByteArray("a%2Bb");
        QTest::newRow("unicode") << QString::fromUtf8("é✓") << QByteArray("%C3%A9%E2%9C%93");
        QTest::newRow("uuid unchanged") << "3f2a-11ee_b.x~" << QByteArray("3f2a-11ee_b.x~");
        // Three dots are an ordinary segment; only "." and ".." are refused, as the next test
        // shows.
        QTest::newRow("three dots") << "..." << QByteArray("...");
    }
    void segment_hostileIdentifier_arrivesAsOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, wire);
        const auto r = waitFor(client().get("/tags/" + ApiClient::segment(id) + "/alerts"));
        QVERIFY(r);
        // Exactly one request must go out, to the escaped target.
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->lastRequest().target, "/api/v1/tags/" + wire + "/alerts");
    }

    void segment_dotIdentifier_failsBeforeSending_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent") << "..";
        QTest::newRow("self") << ".";
    }
    void segment_dotIdentifier_failsBeforeSending()
    {
        QFETCH(QString, id);
        // "." and ".." would act as path steps, so the client fails with AddressError instead of
        // sending them.
        const auto r = waitFor(client().deleteRequest("/tags/" + ApiClient::segment(id)));
        QVERIFY(r);
        QCOMPARE(failureName(r->error()), QStringLiteral("AddressError"));
        // Gives a stray request time to reach the server before the check that none arrived.
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 0);
    }

    void paginatedReaders_readsArraysAndObjects()
    {
        // With a bare array the count is the array's length; a missing name defaults to "Reader",
        // and an id may be a number or a string.
        const auto bare = ApiClient::paginatedReaders(Json::parse(R"([{"id":1},{"id":"r2"}])"));
        QCOMPARE(bare.count, 2);
        QCOMPARE(bare.data.at(1).id, QStringLiteral("r2"));
        QCOMPARE(bare.data.at(0).name, QStringLiteral("Reader"));
        const auto page =
            ApiClient::paginatedReaders(Json::parse(R"({"data":[{"id":1}],"count":9})"));
        QCOMPARE(page.count, 9);
        QCOMPARE(page.data.size(), 1);
    }

    // --- Headers and bodies ------------------------------------------------------------

    void verbs_sendTheirHeadersAndBodies_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("get") << "get" << QByteArray("GET") << QByteArray() << QByteArray();
        // A POST with no body still sends the JSON text "null" under the JSON content type.
        QTest::newRow("post without body") << "post-none" << QByteArray("POST")
                                           << QByteArray("application/json") << QByteArray("null");
        QTest::newRow("post keeps member order and UTF-8")
            << "post" << QByteArray("POST") << QByteArray("application/json")
            << QByteArray(R"({"z":"é","a":[1,2.5]})");
        QTest::newRow("put") << "put" << QByteArray("PUT") << QByteArray("application/json")
                             << QByteArray("{}");
        // DELETE carries the content type even though its body is empty.
        QTest::newRow("delete has the content type, no body")
            << "delete" << QByteArray("DELETE") << QByteArray("application/json") << QByteArray();
    }
    void verbs_sendTheirHeadersAndBodies()
    {
        QFETCH(QString, verb);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        const ApiClient c = client();
        // The verb column picks the call, and any other value falls through to deleteRequest.
        Future<Reply> f = verb == u"get"         ? c.get("/x")
                          : verb == u"post-none" ? c.post("/x")
                          : verb == u"post" ? c.post("/x", Json::parse(R"({"z":"é","a":[1,2.5]})"))
                          : verb == u"put"  ? c.put("/x", Json::object())
                                            : c.deleteRequest("/x");
        QVERIFY(waitFor(f));
        const RecordedRequest req = server->lastRequest();
        QCOMPARE(req.method, method);
        QCOMPARE(req.target, QByteArray("/api/v1/x"));
        QCOMPARE(req.header("accept"), QByteArray("application/json"));
        QCOMPARE(req.header("authorization"), QByteArray("Bearer tok"));
        // hasHeader is checked on its own because header() of a missing header is empty, which
        // would equal GET's empty expected content type.
        QCOMPARE(req.hasHeader("content-type"), !contentType.isEmpty());
        QCOMPARE(req.header("content-type"), contentType);
        QCOMPARE(req.body, body);
        // For GET there is no content-length header; its empty value converts to 0, which matches
        // the empty body.
        QVERIFY(req.header("content-length").toInt() == body.size());
    }

    void headers_withoutToken_noAuthorization()
    {
        // A client built without a token; the third argument of post is the query, which shows up
        // in the target.
        QVERIFY(waitFor(ApiClient(server->url()).post("/x", Json(1), {{"a", 1}})));
        const RecordedRequest req = server->lastRequest();
        QVERIFY(!req.hasHeader("authorization"));
        QCOMPARE(req.target, QByteArray("/api/v1/x?a=1"));
    }

    // --- Reply decoding ----------------------------------------------------------------

    void decode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray json = "application/json";

        QTest::newRow("object") << 200 << json << QByteArray(R"({"b":1,"a":2})")
                                << R"({"b":1,"a":2})";
        // An empty 200 body reads "none", while a body of JSON null is a value and reads "null".
        QTest::newRow("empty body is none") << 200 << json << QByteArray() << "none";
        QTest::newRow("204") << 204 << QByteArray() << QByteArray() << "none";
        QTest::newRow("null is a value") << 200 << json << QByteArray("null") << "null";
        // A success body that is not JSON is a FormatError. So is a 500 with an HTML page: a
        // failure status with a non-empty body that is not JSON does not become an ApiException.
        QTest::newRow("2xx not JSON") << 200 << json << QByteArray("ok") << "FormatError";
        QTest::newRow("500 HTML page")
            << 500 << QByteArray("text/html") << QByteArray("<html><body>Bad gateway</body></html>")
            << "FormatError";
        // A list or object detail is shown as compact JSON, a string detail as its text and a
        // number as its digits.
        QTest::newRow("422 list detail")
            << 422 << json << QByteArray(R"({"detail": [{"loc": ["body", "name"], "msg": "x"}]})")
            << R"(ApiException 422 [{"loc":["body","name"],"msg":"x"}])";
        QTest::newRow("text detail")
            << 400 << json << QByteArray(R"({"detail":"Incorrect password"})")
            << "ApiException 400 Incorrect password";
        QTest::newRow("object detail")
            << 409 << json << QByteArray(R"({"detail":{"b":1,"a":true}})")
            << R"(ApiException 409 {"b":1,"a":true})";
        QTest::newRow("number detail")
            << 418 << json << QByteArray(R"({"detail":5})") << "ApiException 418 5";
        // An empty body, a null detail, an array reply or a missing detail member all fall back to
        // "Request failed (status)".
        QTest::newRow("502 empty")
            << 502 << QByteArray() << QByteArray() << "ApiException 502 Request failed (502)";
        QTest::newRow("502 null detail") << 502 << json << QByteArray(R"({"detail":null})")
                                         << "ApiException 502 Request failed (502)";
        QTest::newRow("array reply")
            << 404 << json << QByteArray("[1]") << "ApiException 404 Request failed (404)";
        QTest::newRow("no detail member") << 401 << json << QByteArray(R"({"error":"x"})")
                                          << "ApiException 401 Request failed (401)";
        // A 3xx without Location is not followed; it ends as an ApiException like any other
        // failure status.
        QTest::newRow("3xx without location")
            << 304 << json << QByteArray() << "ApiException 304 Request failed (304)";
    }
    void decode()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The "*" method pattern lets one rule answer this GET for every row.
        server->on("*", "/api/v1/x", FakeAnswer::text(status, contentType, body));
        QCOMPARE(describe(waitFor(client().get("/x"))), expected);
    }

    void decode_charset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The quoted UTF-8 bytes of "café". Read as Latin-1, each byte becomes one character,
        // which gives "cafÃ©".
        const QByteArray utf8 = "\"caf\xC3\xA9\"";
        const QString cafe = QString::fromUtf8("\"café\"");

        QTest::newRow("json without charset is UTF-8")
            << QByteArray("application/json") << utf8 << cafe;
        QTest::newRow("plain text without charset is Latin-1")
            << QByteArray("text/plain") << utf8 << QString::fromUtf8("\"cafÃ©\"");
        QTest::newRow("no content type is Latin-1")
            << QByteArray() << utf8 << QString::fromUtf8("\"cafÃ©\"");
        QTest::newRow("ISO-8859-1") << QByteArray("application/json; charset=ISO-8859-1")
                                    << QByteArray("\"caf\xE9\"") << cafe;
        QTest::newRow("latin1 alias")
            << QByteArray("text/plain;charset=latin1") << QByteArray("\"caf\xE9\"") << cafe;
        // An unknown charset falls back to Latin-1, so the byte E9 reads as é.
        QTest::newRow("unknown charset is Latin-1")
            << QByteArray("application/json; charset=koi8-r") << QByteArray("\"caf\xE9\"") << cafe;
        // Both the parameter name and its value are matched without regard to case, and the quotes
        // around the value are stripped.
        QTest::newRow("quoted upper-case UTF-8")
            << QByteArray("text/plain; Charset=\"UTF-8\"") << utf8 << cafe;
        QTest::newRow("csUTF8 alias") << QByteArray("text/plain; charset=csUTF8") << utf8 << cafe;
        QTest::newRow("US-ASCII") << QByteArray("application/json; charset=us-ascii")
                                  << QByteArray("\"cafe\"") << "\"cafe\"";
        // US-ASCII rejects bytes above 127 rather than passing them through.
        QTest::newRow("US-ASCII byte above 127") << QByteArray("application/json; charset=US-ASCII")
                                                 << QByteArray("\"caf\xE9\"") << "FormatError";
        QTest::newRow("ASCII alias byte above 127")
            << QByteArray("text/plain; charset=ANSI_X3.4-1968") << utf8 << "FormatError";
        // C3 28 is a lead byte followed by a non-continuation byte, E2 9C is a sequence cut short,
        // C0 AF is an overlong encoding and ED A0 80 encodes a UTF-16 surrogate; UTF-8 allows none
        // of them.
        QTest::newRow("invalid UTF-8")
            << QByteArray("application/json") << QByteArray("\"\xC3\x28\"") << "FormatError";
        QTest::newRow("cut UTF-8 sequence")
            << QByteArray("application/json") << QByteArray("\"ab\xE2\x9C") << "FormatError";
        QTest::newRow("overlong UTF-8")
            << QByteArray("application/json") << QByteArray("\"\xC0\xAF\"") << "FormatError";
        QTest::newRow("UTF-8 surrogate")
            << QByteArray("application/json") << QByteArray("\"\xED\xA0\x80\"") << "FormatError";
    }
    void decode_charset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        server->on("GET", "/api/v1/x", FakeAnswer::text(200, contentType, body));
        const auto r = waitFor(client().get("/x"));
        // A success's text form is wrapped in quotes to match the quoted expected strings, while
        // failures go through describe.
        QCOMPARE(r && r->ok() ? textForm(*r->value()).prepend(u'"').append(u'"') : describe(r),
                 expected);
    }

    void decode_invalidCharsetOnFailureStatus_isFormatError()
    {
        // Even under a failure status, an invalid UTF-8 byte in the detail gives FormatError
        // rather than an ApiException.
        server->on("GET", "/api/v1/x", FakeAnswer::json(500, QByteArray("{\"detail\":\"\xFF\"}")));
        QCOMPARE(describe(waitFor(client().get("/x"))), QStringLiteral("FormatError"));
    }

    // --- Failures of the exchange ------------------------------------------------------

    void deadline_drippingServer_failsAtTheDeadline()
    {
        ApiClient::setDeadlines({1000ms, 1000ms});
        const QByteArray body(200, ' ');
        // The body keeps arriving a little at a time, so a deadline that restarted with each piece
        // of data would not fire. The window of 950 to 2500 ms checks that the exchange fails
        // close to the 1 s deadline.
        server->on("GET", "/api/v1/x", FakeAnswer::json(200, body + "1").drippedBy(1, 250));
        QElapsedTimer clock;
        clock.start();
        const auto r = waitFor(client().get("/x"));
        QVERIFY(r);
        QCOMPARE(failureName(r->error()), QStringLiteral("TimeoutError"));
        // The message gives the deadline in seconds: 1000 ms reads "1 second" and 300 ms reads
        // "0.3 seconds".
        QCOMPARE(failureText(r->error()),
                 QStringLiteral("The server did not answer within 1 second."));
        QVERIFY2(clock.elapsed() >= 950 && clock.elapsed() < 2500,
                 qPrintable(QString::number(clock.elapsed())));
    }

    void deadline_silentServer_timesOutAndDropsTheConnection()
    {
        ApiClient::setDeadlines({300ms, 300ms});
        server->on("GET", "/api/v1/x", FakeAnswer::silence());
        const auto r = waitFor(client().get("/x"));
        QVERIFY(r);
        QCOMPARE(failureText(r->error()),
                 QStringLiteral("The server did not answer within 0.3 seconds."));
        // After a timeout the client must close its socket; the server must see the connection
        // closed within 2 s.
        QVERIFY2(server->waitForClosedConnections(2000), "the timed-out connection stays open");
    }

    void deadline_lateReply_isIgnored()
    {
        ApiClient::setDeadlines({200ms, 200ms});
        // The reply is delayed 400 ms, past the 200 ms deadline. Waiting 700 ms lets it arrive
        // late, and the count must stay at 1: only the timeout is delivered.
        server->on("GET", "/api/v1/x", FakeAnswer::json(200, "1").delayedBy(400));
        int deliveries = 0;
        QObject context;
        // The context object ties the callback to this test frame.
        client().get("/x").then(&context, [&](const Result<Reply> &r) {
            ++deliveries;
            QCOMPARE(failureName(r.error()), QStringLiteral("TimeoutError"));
        });
        QTest::qWait(700);
        QCOMPARE(deliveries, 1);
    }

    void connection_failures_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::newRow("dropped before answering") << FakeAnswer::dropConnection();
        // A connection closed early, a body cut after 80 bytes and bytes that are not HTTP all
        // count as ConnectionError, not FormatError.
        QTest::newRow("torn body")
            << FakeAnswer::json(200, R"({"a":"0123456789"})").droppedAfter(80);
        QTest::newRow("garbage instead of HTTP") << FakeAnswer::rawBytes("hello\r\n\r\n").closing();
    }
    void connection_failures()
    {
        QFETCH(FakeAnswer, answer);
        server->on("GET", "/api/v1/x", answer);
        QCOMPARE(describe(waitFor(client().get("/x"))), QStringLiteral("ConnectionError"));
    }

    void connection_refusedPort_isConnectionError()
    {
        // Nothing listens on this port; the fixed prefix of the message is followed by text from
        // the socket layer.
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(FakeServer::unusedPort());
        const auto r = waitFor(ApiClient(url).get("/x"));
        QVERIFY(r);
        QCOMPARE(failureName(r->error()), QStringLiteral("ConnectionError"));
        QVERIFY(failureText(r->error())
                    .startsWith(QStringLiteral("Could not connect to the server: ")));
    }

    void address_invalid_failsLaterWithoutSending_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("empty") << "";
        QTest::newRow("no scheme") << "localhost:8000";
        QTest::newRow("other scheme") << "ftp://h";
        QTest::newRow("no host") << "http://";
        QTest::newRow("path only") << "http:///srv";
        QTest::newRow("words") << "not a server";
    }
    // A bad base is reported through the future, not thrown by the constructor.
    void address_invalid_failsLaterWithoutSending()
    {
        QFETCH(QString, base);
        bool delivered = false;
        QObject context;
        Future<Reply> f = ApiClient(base).get("/x");
        f.then(&context, [&](const Result<Reply> &r) {
            delivered = true;
            QCOMPARE(failureName(r.error()), QStringLiteral("AddressError"));
        });
        // The failure must not arrive while then() is still being attached; QTRY_VERIFY runs the
        // event loop until it does arrive, so a caller that attaches then() after get() returns
        // still sees the result.
        QVERIFY2(!delivered, "delivered inside the caller's frame");
        QTRY_VERIFY(delivered);
    }

    // --- Connections and redirects -----------------------------------------------------

    void exchange_usesAFreshConnectionClosedAfterTheReply()
    {
        server->on("GET", "/api/v1/x", FakeAnswer::json(200, "1"));
        QVERIFY(waitFor(client().get("/x")));
        // Each exchange must close its connection once the reply is in, and the second request
        // must arrive on a different connection.
        QVERIFY2(server->waitForClosedConnections(2000), "connection kept after the reply");
        QVERIFY(waitFor(client().get("/x")));
        QCOMPARE(server->requests().size(), 2);
        QVERIFY(server->requests()[0].connection != server->requests()[1].connection);
    }

    void exchange_largeBody_arrivesWhole_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("with a length") << true;
        QTest::newRow("chunked, no length") << false;
    }

    // The body is taken in slices as it arrives; every slice must land in order.
    void exchange_largeBody_arrivesWhole()
    {
        QFETCH(bool, announced);
        // 3 MiB plus 17 bytes is not a multiple of the 100000-byte chunks, so the last chunk is
        // short; the varying letter pattern makes any slice lost, repeated or out of order show up
        // in the comparison.
        QByteArray body(3 * 1024 * 1024 + 17, '\0');
        for (qsizetype i = 0; i < body.size(); ++i)
            body[i] = char('a' + (i * 7919) % 26);
        QByteArray chunked;
        for (qsizetype at = 0; at < body.size(); at += 100000) {
            const QByteArray part = body.mid(at, 100000);
            // Each chunk is its size in hex, CRLF, the data and CRLF; the "0" chunk that follows
            // ends the body.
            chunked += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
        }
        chunked += "0\r\n\r\n";
        const FakeAnswer answer =
            announced ? FakeAnswer::text(200, "application/octet-stream", body)
                      : FakeAnswer::rawBytes("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                             "Connection: close\r\n\r\n" +
                                             chunked);
        server->on("GET", "/api/v1/x", answer);
        // getReceived hands back the raw body bytes, so a body that is not JSON can be compared
        // byte for byte.
        const auto r = waitFor(client().getReceived("/x"));
        QVERIFY(r && r->ok());
        QCOMPARE(r->value().body.size(), body.size());
        QVERIFY(r->value().body == body);
    }

    void exchange_requestsInFlight_completeInAnyOrder()
    {
        // The slow request is sent first; the fast one must still finish first, so requests in
        // flight do not wait for one another.
        server->on("GET", "/api/v1/slow", FakeAnswer::json(200, "1").delayedBy(300));
        server->on("GET", "/api/v1/fast", FakeAnswer::json(200, "2"));
        QStringList order;
        QObject context;
        const ApiClient c = client();
        c.get("/slow").then(&context, [&](const Result<Reply> &) { order << "slow"; });
        c.get("/fast").then(&context, [&](const Result<Reply> &) { order << "fast"; });
        QTRY_COMPARE(order, (QStringList{"fast", "slow"}));
    }

    void redirect_sameOrigin_isFollowedWithTheToken()
    {
        // A relative Location stays on the same origin, so the client follows it and sends the
        // token again.
        server->on("GET", "/api/v1/x", FakeAnswer::empty(307).withHeader("Location", "/api/v1/x/"));
        server->on("GET", "/api/v1/x/", FakeAnswer::json(200, "7"));
        QCOMPARE(describe(waitFor(client().get("/x"))), QStringLiteral("7"));
        QCOMPARE(server->lastRequest().header("authorization"), QByteArray("Bearer tok"));
    }

    void redirect_otherOrigin_isNotFollowed()
    {
        FakeServer other;
        other.on("*", "/steal", FakeAnswer::json(200, "1"));
        // The Location points at another server. The client refuses with ConnectionError and never
        // contacts it, so the token does not reach that host.
        server->on("GET", "/api/v1/x",
                   FakeAnswer::empty(302).withHeader("Location", other.url().toUtf8() + "/steal"));
        const auto r = waitFor(client().get("/x"));
        QCOMPARE(describe(r), QStringLiteral("ConnectionError"));
        QTest::qWait(50);
        QCOMPARE(other.requests().size(), 0);
    }
};

// Runs the tests with a core event loop and no widgets.
QTEST_GUILESS_MAIN(ApiClientTest)
#include "api_client_test.moc"

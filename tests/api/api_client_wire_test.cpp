/*
 * Runs ApiClient against a local FakeServer and checks two things for each call: the exact request
 * that reaches the wire (method, target, headers, body) and how the canned reply becomes a value
 * or a named failure. Every test registers an answer for a method and path with server->on, starts
 * a client call, blocks on its future with waitFor, then reads server->lastRequest(). init gives
 * each test a fresh server. cleanup destroys it and restores the default deadlines, which
 * setDeadlines changes for the whole class, so a shortened limit never leaks into the next test.
 * The _data slots feed rows to their matching slots through QFETCH.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "api/api_client.h"
#include "support/failure_names.h"
#include "support/fake_server.h"
#include "support/wait.h"

using namespace std::chrono_literals;

namespace {

// Names the failure of a finished call. An empty optional reads as "no result", so the comparison
// fails with readable text instead of dereferencing nothing.
template<class T> QString failureOf(const std::optional<Result<T>> &r)
{
    return r ? failureName(r->error()) : QStringLiteral("no result");
}

// One part of a multipart/form-data body: its header lines and its bytes.
struct FormPart
{
    // The part's header lines, without the CRLF that ends the delimiter line and without the blank
    // line that ends the headers.
    QByteArray headers;
    // The part's content, without the CRLF that comes before the next delimiter.
    QByteArray body;
};

// Splits a well-formed multipart body by the boundary named in its content type. Trace with
// boundary B and body "--B\r\nH: v\r\n\r\nDATA\r\n--B--": the first delimiter ends at 3, and the
// headers run from 5 to the blank line at 9, giving "H: v". The content runs from 13 to the CRLF
// at 17, giving "DATA". pos moves to 19, and the "--" after that delimiter ends the loop with one
// part.
QList<FormPart> formParts(const QByteArray &contentType, const QByteArray &body)
{
    // The 9 below is the length of "boundary=", so the boundary is everything after it.
    const qsizetype at = contentType.indexOf("boundary=");
    QByteArray boundary = contentType.mid(at + 9);
    // A quoted boundary loses its first and last characters, the quotes.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by "--" is the closing one, and no part follows it.
        if (body.mid(pos, 2) == "--")
            break;
        // In the append, pos + 2 skips the CRLF that ends the delimiter line, and headEnd + 4
        // skips the blank line.
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        // The CRLF before the next delimiter belongs to that delimiter, so it is left out of the
        // content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd);
        parts.append(
            {body.mid(pos + 2, headEnd - pos - 2), body.mid(headEnd + 4, next - headEnd - 4)});
        // Skips that CRLF so pos lands on the next delimiter, as the loop expects.
        pos = next + 2;
    }
    return parts;
}

} // namespace

// Each slot talks to the server made in init. client() builds a new client for the server's URL
// with the token "tok", which the tests expect back as "Bearer tok".
class ApiClientWireTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    ApiClient client() const { return ApiClient(server->url(), QStringLiteral("tok")); }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<FakeServer>();
        // A server that fails to listen stops the test here, instead of letting every call fail
        // with a connection error.
        QVERIFY(server->isListening());
    }
    void cleanup()
    {
        server.reset();
        // Deadlines are set on the class, not on one client, so the defaults must come back after
        // each test.
        ApiClient::setDeadlines({});
    }

    // --- Password sign-in --------------------------------------------------------------

    void login_sendsTheFormAndOnlyItsContentType()
    {
        // The sign-in must go out as a URL-encoded form. '+' becomes %2B and a space becomes '+'.
        // '@', '&' and '=' are escaped, é is sent as its UTF-8 bytes %C3%A9, and grant_type comes
        // last.
        server->on("POST", "/api/v1/login/access-token",
                   FakeAnswer::json(200, R"({"access_token":"a"})"));
        QVERIFY(waitFor(client().login(QStringLiteral("a+b c@x.org"), QString::fromUtf8("p&w=é"))));
        const RecordedRequest req = server->lastRequest();
        QCOMPARE(
            req.body,
            QByteArray("username=a%2Bb+c%40x.org&password=p%26w%3D%C3%A9&grant_type=password"));
        QCOMPARE(req.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY2(!req.hasHeader("authorization"), "the client's token went with the sign-in");
        // Unlike the JSON calls, the sign-in carries no Accept header and no query string, even
        // from a client that holds a token.
        QVERIFY(!req.hasHeader("accept"));
        QVERIFY(!req.hasQuery);
    }

    // Rows for how a sign-in reply becomes a result. A reply is a second step only when
    // mfa_required is the JSON boolean true and mfa_token is present and not null. Otherwise
    // access_token decides and must be a string, else the call fails with TypeError. A non-2xx
    // reply becomes an ApiException with the status and the detail text.
    void login_result_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("token") << 200
                               << QByteArray(R"({"access_token":"t1","token_type":"bearer"})")
                               << "success t1";
        QTest::newRow("second step")
            << 200 << QByteArray(R"({"mfa_required":true,"mfa_token":"m1"})") << "mfa m1";
        // A numeric mfa_token comes back as its text, so 5 becomes "5".
        QTest::newRow("numeric mfa token")
            << 200 << QByteArray(R"({"mfa_required":true,"mfa_token":5})") << "mfa 5";
        // The string "true" does not count as the flag, so the access token wins.
        QTest::newRow("mfa_required as text")
            << 200 << QByteArray(R"({"mfa_required":"true","mfa_token":"m","access_token":"t"})")
            << "success t";
        QTest::newRow("mfa_required without mfa token")
            << 200 << QByteArray(R"({"mfa_required":true,"access_token":"t"})") << "success t";
        QTest::newRow("null mfa token")
            << 200 << QByteArray(R"({"mfa_required":true,"mfa_token":null,"access_token":"t"})")
            << "success t";
        QTest::newRow("no access token")
            << 200 << QByteArray(R"({"token_type":"bearer"})") << "TypeError";
        QTest::newRow("null access token")
            << 200 << QByteArray(R"({"access_token":null})") << "TypeError";
        QTest::newRow("numeric access token")
            << 200 << QByteArray(R"({"access_token":12})") << "TypeError";
        // Non-object and empty replies fail the same way as a missing token.
        QTest::newRow("array reply") << 200 << QByteArray("[]") << "TypeError";
        QTest::newRow("empty reply") << 200 << QByteArray() << "TypeError";
        QTest::newRow("rejected") << 400
                                  << QByteArray(R"({"detail":"Incorrect email or password"})")
                                  << "ApiException 400 Incorrect email or password";
    }
    void login_result()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        server->on("POST", "/api/v1/login/access-token", FakeAnswer::json(status, reply));
        // The client is built from the URL alone, with no token.
        const auto r = waitFor(ApiClient(server->url()).login("a", "b"));
        QVERIFY(r);
        // Starts as the failure name and is replaced by the value's text when the call succeeded,
        // so one comparison covers both outcomes.
        QString got = failureName(r->error());
        if (r->ok()) {
            const LoginResult &v = r->value();
            // Whichever LoginResult alternative came back is shown as its token behind a prefix.
            got = std::holds_alternative<LoginSuccess>(v)
                      ? "success " + std::get<LoginSuccess>(v).accessToken
                      : "mfa " + std::get<LoginMfaRequired>(v).mfaToken;
        }
        QCOMPARE(got, expected);
    }

    // --- Visitor session ---------------------------------------------------------------

    void visitorSession_postsNoBodyAndNoContentType()
    {
        // The visitor-session POST has no body at all: no Content-Type and an explicit
        // Content-Length of 0, but it still sends Accept: application/json.
        server->on("POST", "/api/v1/demo/visitor-session",
                   FakeAnswer::json(200, R"({"access_token":"v"})"));
        const auto r = waitFor(ApiClient(server->url()).visitorSession());
        QVERIFY(r && r->ok());
        QCOMPARE(r->value(), QStringLiteral("v"));
        const RecordedRequest req = server->lastRequest();
        // If the check fails, the message shows the content type that was sent.
        QVERIFY2(!req.hasHeader("content-type"), req.header("content-type").constData());
        QCOMPARE(req.body, QByteArray());
        QCOMPARE(req.header("content-length"), QByteArray("0"));
        QCOMPARE(req.header("accept"), QByteArray("application/json"));
    }

    void visitorSession_withoutToken_isTypeError()
    {
        // A 200 object without access_token is a type failure, not an empty token.
        server->on("POST", "/api/v1/demo/visitor-session", FakeAnswer::json(200, R"({"x":1})"));
        QCOMPARE(failureOf(waitFor(ApiClient(server->url()).visitorSession())),
                 QStringLiteral("TypeError"));
    }

    // --- Backup download ---------------------------------------------------------------

    void exportBackup_returnsTheBytesUndecoded()
    {
        // These bytes include a NUL and bytes that are not valid UTF-8. The explicit length 8
        // keeps the literal from stopping at the NUL.
        const QByteArray zip("PK\x03\x04\xFF\xFE\x00\x01", 8);
        // The reply is served as JSON, yet the export must return the bytes as they came instead
        // of parsing them.
        server->on("GET", "/api/v1/admin/backup/export", FakeAnswer::json(200, zip));
        const auto r = waitFor(client().exportBackup(true));
        QVERIFY(r && r->ok());
        QCOMPARE(r->value(), zip);
        // The boolean argument becomes the include_readings query value.
        QCOMPARE(server->lastRequest().query, QByteArray("include_readings=true"));
        QCOMPARE(server->lastRequest().header("authorization"), QByteArray("Bearer tok"));
    }

    // A failed export uses the JSON detail when the body decodes to one. An HTML page, or a body
    // with invalid UTF-8, gives the generic "Request failed (status)" text instead.
    void exportBackup_failure_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("HTML 500") << FakeAnswer::text(500, "text/html", "<html>oops</html>")
                                  << "ApiException 500 Request failed (500)";
        QTest::newRow("bad bytes") << FakeAnswer::json(502, "{\"detail\":\"\xFF\"}")
                                   << "ApiException 502 Request failed (502)";
        QTest::newRow("JSON detail")
            << FakeAnswer::json(403, R"({"detail":"Forbidden"})") << "ApiException 403 Forbidden";
    }
    void exportBackup_failure()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, expected);
        server->on("GET", "/api/v1/admin/backup/export", answer);
        QCOMPARE(failureOf(waitFor(client().exportBackup(false))), expected);
        // false is written out in the query, not left off.
        QCOMPARE(server->lastRequest().query, QByteArray("include_readings=false"));
    }

    void exportBackup_deadlineCoversTheWholeDownload()
    {
        // The second deadline is 600 ms, and the 100-byte reply is dripped out slowly. The export
        // must still end in TimeoutError although bytes keep arriving, so its limit covers the
        // whole download.
        ApiClient::setDeadlines({5000ms, 600ms});
        server->on("GET", "/api/v1/admin/backup/export",
                   FakeAnswer::json(200, QByteArray(100, 'x')).drippedBy(10, 100));
        QCOMPARE(failureOf(waitFor(client().exportBackup(false))), QStringLiteral("TimeoutError"));
    }

    // --- Restore upload ----------------------------------------------------------------

    void restoreBackup_streamsOneFilePart()
    {
        QTemporaryDir dir;
        // The space in the file name must reach the part's filename unescaped.
        const QString path = dir.filePath(QStringLiteral("velt backup.zip"));
        QByteArray bytes("PK\x03\x04", 4);
        // The file is 70,004 bytes in a 251-byte cycle that includes NUL, so a truncated,
        // reordered or re-encoded upload shows up as a mismatch.
        for (int i = 0; i < 70000; ++i)
            bytes += char(i % 251);
        QFile file(path);
        // write returns the number of bytes written; a short write fails the test before any
        // upload.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        server->on("POST", "/api/v1/admin/backup/restore", FakeAnswer::json(200, R"({"ok":true})"));

        const auto r = waitFor(client().restoreBackup(path));
        QVERIFY(r && r->ok());
        const RecordedRequest req = server->lastRequest();
        // The client picks the boundary, so only the prefix is fixed, and formParts reads the
        // boundary back.
        QVERIFY(req.header("content-type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(req.header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(req.header("accept"), QByteArray("application/json"));
        const QList<FormPart> parts = formParts(req.header("content-type"), req.body);
        // There must be exactly one part: the file, with its name, the octet-stream type and its
        // bytes unchanged.
        QCOMPARE(parts.size(), 1);
        QVERIFY2(parts[0].headers.contains(R"(form-data; name="file"; filename="velt backup.zip")"),
                 parts[0].headers.constData());
        QVERIFY(parts[0].headers.contains("Content-Type: application/octet-stream"));
        QCOMPARE(parts[0].body, bytes);
    }

    void restoreBackup_missingFile_failsWithoutSending()
    {
        // The path does not exist, so the call must fail with FileError.
        const auto r = waitFor(client().restoreBackup(QStringLiteral("/nonexistent/velt.zip")));
        QCOMPARE(failureOf(r), QStringLiteral("FileError"));
        // Waits 50 ms so that a stray request would have time to reach the server before the count
        // is taken.
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 0);
    }

    void restoreBackup_bodyAfterTheHead_hasNoLimit()
    {
        // The second deadline is 500 ms. The call must still succeed, so for the restore the limit
        // covers only the wait for the head, not the body.
        ApiClient::setDeadlines({5000ms, 500ms});
        QTemporaryDir dir;
        QFile file(dir.filePath("b.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("z") == 1);
        file.close();
        // The head arrives at once; the body takes far longer than the deadline.
        server->on("POST", "/api/v1/admin/backup/restore",
                   FakeAnswer::json(200, R"({"ok":"slow"})").bodyDrippedBy(1, 80));
        const auto r = waitFor(client().restoreBackup(file.fileName()));
        QVERIFY(r);
        QVERIFY2(r->ok(), qPrintable(failureName(r->error())));
        // The value is dereferenced to the reply's JSON object, and its "ok" member is read as
        // text.
        QCOMPARE(textForm((*r->value())["ok"]), QStringLiteral("slow"));
    }

    void restoreBackup_noHeadInTime_timesOut()
    {
        // A 300 ms limit against a server that never answers: no head arrives, so the restore ends
        // in TimeoutError.
        ApiClient::setDeadlines({5000ms, 300ms});
        QTemporaryDir dir;
        QFile file(dir.filePath("b.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("z") == 1);
        file.close();
        server->on("POST", "/api/v1/admin/backup/restore", FakeAnswer::silence());
        QCOMPARE(failureOf(waitFor(client().restoreBackup(file.fileName()))),
                 QStringLiteral("TimeoutError"));
    }

    // --- Raw request -------------------------------------------------------------------

    void rawRequest_wire_data()
    {
        // Rows for the wire form of rawRequest. The method is case-insensitive and is sent in
        // upper case. OPTIONS and HEAD go out as GET and drop their body. A path without the API
        // prefix gets "/api/v1" in front, with a slash added if missing. A path that already
        // starts with the text "/api/v1" is sent unchanged, even "/api/v1x". GET carries no
        // content type, while POST, PUT, PATCH and DELETE carry application/json even with no
        // body.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body"); // JSON text, empty for none
        QTest::addColumn<QByteArray>("wireMethod");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("wireBody");
        // Object keys keep their order, b before a, on the way through.
        QTest::newRow("lower case, no leading slash")
            << "post"
            << "users/" << QByteArray(R"({"b":1,"a":2})") << QByteArray("POST")
            << QByteArray("/api/v1/users/") << QByteArray("application/json")
            << QByteArray(R"({"b":1,"a":2})");
        QTest::newRow("prefix kept once")
            << "GET"
            << "/api/v1/users/me" << QByteArray() << QByteArray("GET")
            << QByteArray("/api/v1/users/me") << QByteArray() << QByteArray();
        QTest::newRow("plain prefix test")
            << "get"
            << "/api/v1x" << QByteArray() << QByteArray("GET") << QByteArray("/api/v1x")
            << QByteArray() << QByteArray();
        QTest::newRow("options as get") << "OPTIONS"
                                        << "/a" << QByteArray("1") << QByteArray("GET")
                                        << QByteArray("/api/v1/a") << QByteArray() << QByteArray();
        QTest::newRow("head as get") << "head"
                                     << "/a" << QByteArray() << QByteArray("GET")
                                     << QByteArray("/api/v1/a") << QByteArray() << QByteArray();
        QTest::newRow("patch") << "Patch"
                               << "/a/1" << QByteArray(R"({"x":null})") << QByteArray("PATCH")
                               << QByteArray("/api/v1/a/1") << QByteArray("application/json")
                               << QByteArray(R"({"x":null})");
        QTest::newRow("put without body")
            << "put"
            << "/a" << QByteArray() << QByteArray("PUT") << QByteArray("/api/v1/a")
            << QByteArray("application/json") << QByteArray();
        // A query typed into the path passes through untouched, '+' included.
        QTest::newRow("delete with typed query")
            << "delete"
            << "/a?x=a+b&y" << QByteArray() << QByteArray("DELETE")
            << QByteArray("/api/v1/a?x=a+b&y") << QByteArray("application/json") << QByteArray();
    }
    void rawRequest_wire()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, wireMethod);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, wireBody);
        // An empty body cell means no body at all, not a JSON value.
        const Reply value = body.isEmpty() ? Reply() : Reply(Json::parse(body.toStdString()));
        // The base URL ends in "//", yet the target must not gain extra slashes.
        QVERIFY(waitFor(ApiClient(server->url() + "//", "tok").rawRequest(method, path, value)));
        const RecordedRequest req = server->lastRequest();
        QCOMPARE(req.method, wireMethod);
        QCOMPARE(req.target, target);
        QCOMPARE(req.header("content-type"), contentType);
        QCOMPARE(req.body, wireBody);
        QCOMPARE(req.header("authorization"), QByteArray("Bearer tok"));
    }

    // rawRequest returns any status as a result, not as a failure. A JSON body stays JSON, a JSON
    // string included. Other text stays text, and no body gives none. Only a body that cannot be
    // decoded, here invalid UTF-8, fails with FormatError.
    void rawRequest_result_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("404 with JSON") << FakeAnswer::json(404, R"({"detail":"Not Found"})")
                                       << R"(404 json {"detail":"Not Found"})";
        QTest::newRow("500 text") << FakeAnswer::text(500, "text/plain", "oops") << "500 text oops";
        QTest::newRow("empty") << FakeAnswer::empty(204) << "204 none";
        QTest::newRow("JSON text stays JSON")
            << FakeAnswer::json(200, R"("s")") << R"(200 json "s")";
        QTest::newRow("bad bytes") << FakeAnswer::json(200, "\"\xFF\"") << "FormatError";
    }
    void rawRequest_result()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, expected);
        // "*" lets this answer serve any method on the path.
        server->on("*", "/api/v1/x", answer);
        const auto r = waitFor(client().rawRequest("get", "/x"));
        QVERIFY(r);
        QString got = failureName(r->error());
        if (r->ok()) {
            const RawResponse &v = r->value();
            // The result text is the status, a space, then the body tagged by its kind: json, text
            // or none.
            got = QString::number(v.statusCode) + u' ';
            if (const auto *j = std::get_if<Json>(&v.body))
                got += "json " + toQString(compactJson(*j));
            else if (const auto *t = std::get_if<QString>(&v.body))
                got += "text " + *t;
            else
                got += "none";
        }
        QCOMPARE(got, expected);
    }

    void rawRequest_badAddress_isAddressError()
    {
        // A bare host name with no scheme is rejected with AddressError.
        QCOMPARE(failureOf(waitFor(ApiClient("localhost").rawRequest("GET", "/x"))),
                 QStringLiteral("AddressError"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The class declares Q_OBJECT inside a
// .cpp, so the moc output is included at the end.
QTEST_GUILESS_MAIN(ApiClientWireTest)
#include "api_client_wire_test.moc"

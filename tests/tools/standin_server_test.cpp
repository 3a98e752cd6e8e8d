// Drives the stand-in server binary over HTTP the way the dashboard speaks to it.

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <optional>

#include "models/json.h"
#include "support/standin_process.h"
#include "support/totp_code.h"

namespace {

// Sends raw HTTP requests to a server process started with --demo and --seed 7, checking status
// codes and JSON body shapes directly rather than through ApiClient. call builds each request on
// /api/v1, and signIn posts the password form. initTestCase keeps the base URL, the operator's
// TOTP secret and ten recovery codes from StandinProcess, and the administrator's token and first
// organisation id that the later slots rely on. Data-driven rows write ORG into paths and bodies,
// and it is swapped for that id before sending. recoveryCode_worksOnce spends the first recovery
// code, and createdRecords_persistUntilDeleted expects the seeded 1500 tags to still be there.
struct Answer
{
    // Stays 0 when the reply carries no HTTP status, for example when the 20000 ms wait runs out
    // before the reply finishes.
    int status = 0;
    // Null for an empty body; text that is not valid JSON leaves a discarded value, because
    // parsing is asked not to throw.
    Json body;
};

} // namespace

class StandinServerTest : public QObject
{
    Q_OBJECT

private:
    // Started without --tags; the paging rows below expect 1500 tags in the organisation.
    StandinProcess m_server{
        {QStringLiteral("--demo"), QStringLiteral("--seed"), QStringLiteral("7")}};
    QString m_base;
    // The operator's TOTP secret as the server process reports it, used to make valid and invalid
    // second-step codes.
    QString m_secret;
    // Shared by all slots, so a code spent in recoveryCode_worksOnce stays spent for the rest of
    // the run.
    QStringList m_recoveryCodes;
    QString m_adminToken;
    QString m_orgId;

    Answer call(const QByteArray &method, const QString &path, const std::optional<Json> &body = {},
                const QString &token = {}, const QByteArray &form = {})
    {
        // A new manager for each call; the nested event loop below keeps the call blocking until
        // the reply finishes or the timer fires.
        QNetworkAccessManager nam;
        // path starts with "/" and may carry a query string, and it is appended after "/api/v1".
        QNetworkRequest req(QUrl(m_base + QStringLiteral("/api/v1") + path));
        req.setRawHeader("Accept", "application/json");
        if (!token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QByteArray data;
        // A form takes precedence over a JSON body; with neither, no Content-Type is set and data
        // stays empty.
        if (!form.isEmpty()) {
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            data = form;
        } else if (body) {
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            data = QByteArray::fromStdString(body->dump());
        }
        // sendCustomRequest accepts any verb, so GET, POST, PUT and DELETE all go through this one
        // path.
        QNetworkReply *reply = nam.sendCustomRequest(req, method, data);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Caps the wait at 20000 ms; when it fires first, the reply has not finished and status
        // and body keep their defaults.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        if (!bytes.isEmpty())
            a.body = Json::parse(bytes.toStdString(), nullptr, false);
        reply->deleteLater();
        return a;
    }

    // Sends the password form the /login/access-token route reads, with username, password and
    // grant_type, and no bearer token.
    Answer signIn(const QString &email, const QString &password)
    {
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("username"), email);
        form.addQueryItem(QStringLiteral("password"), password);
        form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("password"));
        return call("POST", QStringLiteral("/login/access-token"), {}, {},
                    form.toString(QUrl::FullyEncoded).toUtf8());
    }

    // Throws if the value is not a string, so a missing id or token makes the calling slot fail
    // with an exception.
    static QString text(const Json &v) { return QString::fromStdString(v.get<std::string>()); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failure = m_server.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_base = m_server.baseUrl();
        m_secret = m_server.operatorSecret();
        m_recoveryCodes = m_server.recoveryCodes();
        // The server process must report exactly ten recovery codes, the number
        // ownEnrolment_usesRealCodes also expects for a fresh enrolment.
        QCOMPARE(m_recoveryCodes.size(), 10);

        const Answer admin =
            signIn(QStringLiteral("admin@velt.local"), QStringLiteral("velt-admin"));
        QCOMPARE(admin.status, 200);
        m_adminToken = text(admin.body["access_token"]);
        const Answer orgs = call("GET", QStringLiteral("/organisations/"), {}, m_adminToken);
        // Three organisations as seeded; the first one's id is used by every organisation path.
        QCOMPARE(orgs.body["data"].size(), size_t(3));
        m_orgId = text(orgs.body["data"][0]["id"]);
    }

    void tagPage_honoursSkipLimitAndCount_data()
    {
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rows");
        // With 1500 tags: skip 0 and limit 50 give a full page, skip 1480 leaves 1500 - 1480 = 20
        // rows, and skip 1500 leaves none.
        QTest::newRow("first page") << 0 << 50 << 50;
        QTest::newRow("last, short page") << 1480 << 50 << 20;
        QTest::newRow("past the end") << 1500 << 50 << 0;
        QTest::newRow("limit 1 for the total") << 0 << 1 << 1;
    }
    void tagPage_honoursSkipLimitAndCount()
    {
        QFETCH(int, skip);
        QFETCH(int, limit);
        QFETCH(int, rows);
        const Answer a = call("GET",
                              QStringLiteral("/organizations/%1/tags/paginated?skip=%2&limit=%3")
                                  .arg(m_orgId)
                                  .arg(skip)
                                  .arg(limit),
                              {}, m_adminToken);
        QCOMPARE(a.status, 200);
        QCOMPARE(int(a.body["data"].size()), rows);
        // The total stays 1500 for every row, whatever the page size, even when only one row comes
        // back.
        QCOMPARE(a.body["count"].get<int>(), 1500);
    }

    // The first two 50-tag pages must share no id, and the first page must hold 50 distinct ids.
    void tagPages_doNotOverlap()
    {
        const QString path = QStringLiteral("/organizations/%1/tags/paginated?skip=%2&limit=50");
        const Json first = call("GET", path.arg(m_orgId).arg(0), {}, m_adminToken).body["data"];
        const Json second = call("GET", path.arg(m_orgId).arg(50), {}, m_adminToken).body["data"];
        QSet<QString> ids;
        for (const Json &t : first)
            ids.insert(text(t["id"]));
        for (const Json &t : second)
            QVERIFY2(!ids.contains(text(t["id"])), "a tag appears on two pages");
        QCOMPARE(ids.size(), 50);
    }

    void unknownIdentifier_is404WithDetail_data()
    {
        QTest::addColumn<QString>("path");
        // ORG stands for a real organisation so that only the tag or reader id is unknown; the
        // "organisation" row uses an unknown organisation instead.
        QTest::newRow("tag") << QStringLiteral("/organizations/ORG/tags/no-such-tag");
        QTest::newRow("reader") << QStringLiteral("/organizations/ORG/readers/no-such-reader");
        QTest::newRow("tag alerts") << QStringLiteral("/tags/no-such-tag/alerts");
        QTest::newRow("organisation")
            << QStringLiteral("/organizations/no-such-org/tags/paginated");
        QTest::newRow("data browser table")
            << QStringLiteral("/admin/data-browser/tables/no_table");
    }
    void unknownIdentifier_is404WithDetail()
    {
        QFETCH(QString, path);
        // Swaps the literal ORG for the id kept by initTestCase before sending.
        const Answer a =
            call("GET", path.replace(QStringLiteral("ORG"), m_orgId), {}, m_adminToken);
        QCOMPARE(a.status, 404);
        // A 404 must carry a non-empty string detail; the whole body is printed when it does not.
        QVERIFY2(a.body["detail"].is_string() && !a.body["detail"].get<std::string>().empty(),
                 a.body.dump().c_str());
    }

    void signedInRequest_withoutValidToken_is401_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("no token") << QString();
        QTest::newRow("made-up token") << QStringLiteral("not-a-token");
    }
    // Both a missing token and a made-up one must be refused with 401 and a string detail.
    void signedInRequest_withoutValidToken_is401()
    {
        QFETCH(QString, token);
        const Answer a = call("GET", QStringLiteral("/users/me"), {}, token);
        QCOMPARE(a.status, 401);
        QVERIFY(a.body["detail"].is_string());
    }

    // A visitor token may read a tag but a PUT on it must be refused with 403 and a detail
    // containing "read-only", and the administrator's later read confirms the name was not
    // changed.
    void demoVisitor_readsButCannotWrite()
    {
        const Answer session = call("POST", QStringLiteral("/demo/visitor-session"));
        QCOMPARE(session.status, 200);
        const QString visitor = text(session.body["access_token"]);
        const Answer page = call(
            "GET", QStringLiteral("/organizations/%1/tags/paginated?skip=0&limit=1").arg(m_orgId),
            {}, visitor);
        QCOMPARE(page.status, 200);
        const QString tagId = text(page.body["data"][0]["id"]);
        const Answer write =
            call("PUT", QStringLiteral("/organizations/%1/tags/%2").arg(m_orgId, tagId),
                 Json{{"name", "changed"}}, visitor);
        QCOMPARE(write.status, 403);
        QVERIFY2(QString::fromStdString(write.body["detail"].get<std::string>())
                     .contains(QStringLiteral("read-only")),
                 write.body.dump().c_str());
        const Answer after =
            call("GET", QStringLiteral("/organizations/%1/tags/%2").arg(m_orgId, tagId), {},
                 m_adminToken);
        QVERIFY(after.body["name"] != "changed");
    }

    // Each row names the field whose error entry must end its "loc" list.
    void invalidInput_is422WithListDetail_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("category without name")
            << QByteArray("POST") << QStringLiteral("/organizations/ORG/tag-categories/")
            << QByteArray(R"({"organisation_id":"x"})") << QStringLiteral("name");
        QTest::newRow("tag without EPC")
            << QByteArray("POST") << QStringLiteral("/organizations/ORG/tags/")
            << QByteArray(R"({"name":"n","tag_template_id":null,"enabled":true})")
            << QStringLiteral("epcid");
        QTest::newRow("repairability above 10")
            << QByteArray("POST") << QStringLiteral("/organizations/ORG/dpp-records/")
            << QByteArray(R"({"gs1_sku":"1","repairability_score":11})")
            << QStringLiteral("repairability_score");
        QTest::newRow("reader state not offered")
            << QByteArray("POST") << QStringLiteral("/readers/")
            << QByteArray(R"({"name":"r","desired_state":"FLYING","organisation_id":"ORG"})")
            << QStringLiteral("desired_state");
        // The GET row has no body, so json stays empty and call sends no Content-Type.
        QTest::newRow("negative skip")
            << QByteArray("GET")
            << QStringLiteral("/organizations/ORG/tags/paginated?skip=-1&limit=5") << QByteArray()
            << QStringLiteral("skip");
    }
    void invalidInput_is422WithListDetail()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        std::optional<Json> json;
        // ORG is replaced in the body as well, for the reader row, which carries the organisation
        // id in its JSON.
        if (!body.isEmpty())
            json = Json::parse(body.replace("ORG", m_orgId.toUtf8()).toStdString());
        const Answer a =
            call(method, path.replace(QStringLiteral("ORG"), m_orgId), json, m_adminToken);
        QCOMPARE(a.status, 422);
        const Json &detail = a.body["detail"];
        // A 422 detail must be a non-empty list whose items each have a "loc" list and string
        // "msg" and "type"; at least one item's last "loc" entry must match the row's field.
        QVERIFY2(detail.is_array() && !detail.empty(), a.body.dump().c_str());
        bool named = false;
        for (const Json &item : detail) {
            QVERIFY(item["loc"].is_array() && item["msg"].is_string() && item["type"].is_string());
            named = named || item["loc"].back() == field.toStdString();
        }
        QVERIFY2(named, a.body.dump().c_str());
    }

    // Tries a wrong code and then the right one on the same second-step token, and checks that the
    // token from the right one belongs to the operator.
    void secondStep_acceptsCurrentCodeAndRefusesWrongOne()
    {
        const Answer first =
            signIn(QStringLiteral("operator@velt.local"), QStringLiteral("velt-operator"));
        QCOMPARE(first.status, 200);
        QVERIFY2(first.body["mfa_required"] == Json(true),
                 (first.body["mfa_required"]).dump().c_str());
        const Json mfa = first.body["mfa_token"];
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QString good = totpCode(m_secret, now);
        // Adds 500000 modulo 1000000 and pads to six digits, so it never equals the good code:
        // "123456" gives "623456" and "000123" gives "500123".
        const QString wrong =
            QStringLiteral("%1").arg((good.toInt() + 500000) % 1000000, 6, 10, QLatin1Char('0'));
        const Answer refused = call("POST", QStringLiteral("/login/2sv-verify"),
                                    Json{{"mfa_token", mfa}, {"code", wrong.toStdString()}});
        QCOMPARE(refused.status, 400);
        // The same one-time token still works after a wrong code.
        const Answer accepted = call("POST", QStringLiteral("/login/2sv-verify"),
                                     Json{{"mfa_token", mfa}, {"code", good.toStdString()}});
        QCOMPARE(accepted.status, 200);
        const Answer me =
            call("GET", QStringLiteral("/users/me"), {}, text(accepted.body["access_token"]));
        QVERIFY2(me.body["email"] == Json("operator@velt.local"),
                 (me.body["email"]).dump().c_str());
    }

    // Each pass signs in again for a new second-step token and sends the same recovery code: the
    // first use must give 200 and the second 400.
    void recoveryCode_worksOnce()
    {
        const QString code = m_recoveryCodes.first();
        for (int expected : {200, 400}) {
            const Answer first =
                signIn(QStringLiteral("operator@velt.local"), QStringLiteral("velt-operator"));
            const Answer second =
                call("POST", QStringLiteral("/login/2sv-verify"),
                     Json{{"mfa_token", first.body["mfa_token"]}, {"code", code.toStdString()}});
            QCOMPARE(second.status, expected);
        }
    }

    // Either 400 or 401 is accepted for a wrong password, as long as the detail is a string.
    void wrongPassword_isRefused()
    {
        const Answer a =
            signIn(QStringLiteral("admin@velt.local"), QStringLiteral("not-the-password"));
        QVERIFY(a.status == 400 || a.status == 401);
        QVERIFY(a.body["detail"].is_string());
    }

    // Enrols the administrator with a code made from the secret setup returns, checks the status
    // flag, then disables with the first recovery code and checks the flag again.
    void ownEnrolment_usesRealCodes()
    {
        // Json(nullptr) makes call send the JSON text null with a JSON Content-Type, not an empty
        // request.
        const Answer setup =
            call("POST", QStringLiteral("/2sv/setup"), Json(nullptr), m_adminToken);
        QCOMPARE(setup.status, 200);
        QVERIFY(QString::fromStdString(setup.body["otpauth_uri"])
                    .startsWith(QStringLiteral("otpauth://totp/")));
        const QString secret = text(setup.body["secret"]);
        const Answer enabled =
            call("POST", QStringLiteral("/2sv/enable"),
                 Json{{"code", totpCode(secret, QDateTime::currentSecsSinceEpoch()).toStdString()}},
                 m_adminToken);
        QCOMPARE(enabled.status, 200);
        QCOMPARE(enabled.body["recovery_codes"].size(), size_t(10));
        QVERIFY(call("GET", QStringLiteral("/2sv/status"), {}, m_adminToken).body["enabled"] ==
                Json(true));
        const Answer disabled =
            call("POST", QStringLiteral("/2sv/disable"),
                 Json{{"code", enabled.body["recovery_codes"][0]}}, m_adminToken);
        QCOMPARE(disabled.status, 200);
        QVERIFY(call("GET", QStringLiteral("/2sv/status"), {}, m_adminToken).body["enabled"] ==
                Json(false));
    }

    // Creates a SKU and a tag, checks that both read back as sent, and removes the tag again.
    void createdRecords_persistUntilDeleted()
    {
        const QString skus = QStringLiteral("/organizations/%1/tag-skus-catalog/").arg(m_orgId);
        const Answer created = call("POST", skus,
                                    Json{{"organisation_id", m_orgId.toStdString()},
                                         {"value", "09506000134352"},
                                         {"label", "Test crate"}},
                                    m_adminToken);
        QCOMPARE(created.status, 200);
        // limit=500 asks for enough rows that the new SKU should be on the one page.
        const Json list =
            call("GET", skus + QStringLiteral("?limit=500"), {}, m_adminToken).body["data"];
        QVERIFY(std::any_of(list.begin(), list.end(), [&](const Json &s) {
            return s["id"] == created.body["id"] && s["label"] == "Test crate";
        }));

        const QString tags = QStringLiteral("/organizations/%1/tags/").arg(m_orgId);
        const Answer tag = call("POST", tags,
                                Json{{"name", "Test tag"},
                                     {"epcid", "E2009999"},
                                     {"tag_template_id", nullptr},
                                     {"enabled", true},
                                     {"organisation_id", m_orgId.toStdString()}},
                                m_adminToken);
        QCOMPARE(tag.status, 200);
        const QString one = tags + text(tag.body["id"]);
        // The PUT sends only location_room; the read after it must still show the name from the
        // create.
        QCOMPARE(call("PUT", one, Json{{"location_room", "R12"}}, m_adminToken).status, 200);
        const Answer read = call("GET", one, {}, m_adminToken);
        QVERIFY2(read.body["name"] == Json("Test tag"), (read.body["name"]).dump().c_str());
        QVERIFY2(read.body["location_room"] == Json("R12"),
                 (read.body["location_room"]).dump().c_str());
        const Answer total = call(
            "GET", QStringLiteral("/organizations/%1/tags/paginated?skip=0&limit=1").arg(m_orgId),
            {}, m_adminToken);
        // 1501 is the 1500 seeded tags plus the one just created, so this also relies on the
        // earlier visitor write having been refused.
        QVERIFY2(total.body["count"] == Json(1501), total.body.dump().c_str());
        QCOMPARE(call("DELETE", one, {}, m_adminToken).status, 200);
        // After the delete, the same path must answer 404.
        QCOMPARE(call("GET", one, {}, m_adminToken).status, 404);
    }
};

// Builds a QCoreApplication without a GUI and runs the slots in declaration order.
QTEST_GUILESS_MAIN(StandinServerTest)
#include "standin_server_test.moc"

// Every server operation of ApiClient on the wire: the request the server sees and what the
// caller gets from each canned reply. The cases live in the endpoint_cases_*.h tables.
#include <QTest>

#include <memory>

#include "api/endpoint_cases_account.h"
#include "api/endpoint_cases_admin.h"
#include "api/endpoint_cases_catalog.h"
#include "api/endpoint_cases_tags.h"
#include "support/failure_names.h"
#include "support/wait.h"

using namespace std::chrono_literals;

namespace {

// Built once on first use. Test rows store indices into this list, so the data function and the
// test function must see the same order.
const QList<EndpointCase> &endpointCases()
{
    static const QList<EndpointCase> cases = [] {
        QList<EndpointCase> all = sessionAndAccountCases();
        all += tagAndReaderCases();
        all += catalogAndPassportCases();
        all += systemToolCases();
        return all;
    }();
    return cases;
}

// `pattern` with "*" standing for any run of characters.
bool matches(const QByteArray &text, const QByteArray &pattern)
{
    if (!pattern.contains('*'))
        return text == pattern;
    const QList<QByteArray> pieces = pattern.split('*');
    if (!text.startsWith(pieces.first()) || !text.endsWith(pieces.last()))
        return false;
    // Middle pieces are searched left to right after the prefix, each search starting where the
    // previous piece ended.
    qsizetype at = pieces.first().size();
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        at = text.indexOf(pieces[i], at);
        if (at < 0)
            return false;
        at += pieces[i].size();
    }
    // This stops the middle pieces from running into the suffix, and the prefix from sharing
    // characters with it. For example, "a*a" against "a" passes both end checks, but 1 <= 1 - 1
    // fails.
    return at <= text.size() - pieces.last().size();
}

} // namespace

class EndpointsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;

private Q_SLOTS:
    void initTestCase()
    {
        // Short enough for the time-out rows, long next to a local reply.
        ApiClient::setDeadlines({1000ms, 1000ms});
    }
    void init()
    {
        // A new server for each row, so the request count starts at zero and no handler from an
        // earlier row remains.
        server = std::make_unique<FakeServer>();
        QVERIFY(server->isListening());
    }
    void cleanup() { server.reset(); }

    void endpoint_sendsItsRequestAndReadsTheReply_data()
    {
        QTest::addColumn<int>("caseIndex");
        QTest::addColumn<int>("outcomeIndex");
        const QList<EndpointCase> &cases = endpointCases();
        for (int i = 0; i < cases.size(); ++i) {
            for (int j = 0; j < cases[i].outcomes.size(); ++j) {
                const QString row = QStringLiteral("%1: %2").arg(
                    QLatin1String(cases[i].name), QLatin1String(cases[i].outcomes[j].name));
                // Each row is one reply of one case, named "case: reply", and carries only the two
                // indices.
                QTest::newRow(qPrintable(row)) << i << j;
            }
        }
    }
    void endpoint_sendsItsRequestAndReadsTheReply()
    {
        QFETCH(int, caseIndex);
        QFETCH(int, outcomeIndex);
        const EndpointCase &c = endpointCases()[caseIndex];
        const EndpointOutcome &outcome = c.outcomes[outcomeIndex];
        // Only this method and path are answered with the row's canned reply.
        server->on(c.method, c.path, outcome.answer);

        const auto result = waitFor(c.call(ApiClient(server->url(), QStringLiteral("tok"))));
        // An empty result means the operation never settled while waiting.
        QVERIFY2(result, "the operation never completed");

        QCOMPARE(server->requests().size(), 1);
        const RecordedRequest sent = server->lastRequest();
        QCOMPARE(sent.method, c.method);
        QCOMPARE(sent.path, c.path);
        QCOMPARE(sent.query, c.query);
        // hasQuery separates a request with no query from one with an empty "?".
        QCOMPARE(sent.hasQuery, !c.query.isEmpty());
        QVERIFY2(matches(sent.header("content-type"), c.contentType),
                 sent.header("content-type").constData());
        QVERIFY2(matches(sent.body, c.body), sent.body.constData());

        // Failures are compared by name, such as "TypeError", against the same expected column as
        // values.
        const QString got = result->ok() ? result->value() : failureName(result->error());
        QCOMPARE(got, outcome.expected);
    }
};

QTEST_GUILESS_MAIN(EndpointsTest)
#include "endpoints_test.moc"

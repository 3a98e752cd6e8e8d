/*
 * Checks the Promise and Future pair. A settled promise reaches then callbacks through a context
 * object: synchronously when the future was still pending, and in a later event loop turn when it
 * had already settled. A destroyed context drops the result. map turns a thrown exception into a
 * failure of that type, andThen chains steps and passes failures through untouched, recover
 * replaces a failure, and a promise keeps its first outcome.
 */
#include <QTest>

#include "api/future.h"
#include "support/wait.h"

class FutureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void then_deliversToLiveContext()
    {
        Promise<int> p;
        int seen = 0;
        QObject ctx;
        p.future().then(&ctx, [&](const Result<int> &r) { seen = r.value(); });
        p.resolve(7);
        // Checked right after resolve with no waiting, so delivery to a pending future is
        // synchronous.
        QCOMPARE(seen, 7);
    }

    void then_contextGone_resultDropped()
    {
        Promise<int> p;
        bool called = false;
        {
            QObject ctx;
            p.future().then(&ctx, [&](const Result<int> &) { called = true; });
        }
        // ctx is gone by now, so the callback must not run.
        p.resolve(1);
        QVERIFY(!called);
    }

    void then_afterSettle_deliveredInLaterTurn()
    {
        auto f = Future<int>::failedWith(TimeoutError("late"));
        bool called = false;
        QObject ctx;
        f.then(&ctx, [&](const Result<int> &r) {
            called = true;
            QVERIFY(failureAs<TimeoutError>(r).has_value());
        });
        // Not yet called right after then; QTRY_VERIFY spins the event loop until it is.
        QVERIFY(!called);
        QTRY_VERIFY(called);
    }

    void map_throwingStep_becomesFailureOfType()
    {
        Promise<int> p;
        auto mapped = p.future().map([](int) -> QString { throw TypeError("wrong shape"); });
        p.resolve(3);
        auto r = waitFor(mapped);
        QVERIFY(r);
        auto e = failureAs<TypeError>(*r);
        QVERIFY(e);
        QCOMPARE(e->text(), QStringLiteral("wrong shape"));
    }

    void andThen_chainsAndSkipsOnFailure()
    {
        Promise<int> first;
        Promise<QString> second;
        bool stepRan = false;
        auto chained = first.future().andThen([&](int v) {
            stepRan = true;
            return second.future().map([v](const QString &s) { return s + QString::number(v); });
        });
        first.resolve(5);
        // The step runs as soon as first resolves, before second settles.
        QVERIFY(stepRan);
        second.resolve(QStringLiteral("n="));
        auto r = waitFor(chained);
        QVERIFY(r && r->ok());
        QCOMPARE(r->value(), QStringLiteral("n=5"));

        Promise<int> failing;
        bool skipped = true;
        auto c2 = failing.future().andThen([&](int) {
            skipped = false;
            return Future<void>::failedWith(FileError("x"));
        });
        failing.failWith(ApiException(404, "gone"));
        auto r2 = waitFor(c2);
        // The failure skips the step and reaches c2 with its type and status code unchanged.
        QVERIFY(skipped);
        QCOMPARE(failureAs<ApiException>(*r2)->statusCode, 404);
    }

    void recover_replacesFailure()
    {
        auto f =
            Future<QString>::failedWith(ConnectionError("down")).recover([](std::exception_ptr) {
                return QStringLiteral("fallback");
            });
        auto r = waitFor(f);
        QCOMPARE(r->value(), QStringLiteral("fallback"));
    }

    void settle_twice_keepsFirst()
    {
        Promise<void> p;
        p.resolve();
        // Ignored: the first outcome stays.
        p.failWith(FileError("second"));
        auto r = waitFor(p.future());
        QVERIFY(r && r->ok());
    }
};

QTEST_GUILESS_MAIN(FutureTest)
#include "future_test.moc"

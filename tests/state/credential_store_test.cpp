/*
 * Checks that a credential store's read, write and delete always settle as success, with platform
 * failures turned into "no token" or a silent no-op. Most tests drive an in-memory store whose
 * stored value and failure flags are set before each call. One test uses a subclass whose three
 * platform hooks all return failed futures. Two helpers block until a future resolves and then
 * inspect its result, and the last test checks that answers arrive only after control returns to
 * the event loop.
 */
#include <QTest>

#include <stdexcept>

#include "state/credential_store.h"
#include "support/wait.h"

namespace {

// Waits for the read and aborts the whole test run with qFatal if it never finishes or finishes
// with a failure, since every read here must succeed; otherwise it returns the token or nullopt.
std::optional<QString> read(CredentialStore &store)
{
    auto r = waitFor(store.readToken());
    if (!r || !r->ok())
        qFatal("readToken did not complete with a value");
    return r->value();
}

// True only when the future finished in time and carried success; a timeout gives an empty result
// and so false.
bool settled(const Future<void> &f)
{
    auto r = waitFor(f);
    return r && r->ok();
}

// A store whose platform fails in a way no one planned for.
class BrokenStore : public CredentialStore
{
protected:
    Future<std::optional<QString>> readItem() override
    {
        return Future<std::optional<QString>>::failedWith(std::runtime_error("locked"));
    }
    // The write fails with an API error instead of a runtime_error, so the test also covers
    // absorbing an exception type other than the one the read and delete throw.
    Future<void> writeItem(const QString &) override
    {
        return Future<void>::failedWith(ApiException(500, "no"));
    }
    Future<void> deleteItem() override
    {
        return Future<void>::failedWith(std::runtime_error("locked"));
    }
};

} // namespace

class CredentialStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readToken_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<std::optional<QString>>("expected");
        const std::optional<QString> none;
        const auto token = std::optional(QStringLiteral("tok"));
        QTest::newRow("nothing stored") << none << false << none;
        QTest::newRow("stored") << token << false << token;
        QTest::newRow("empty text stored")
            << std::optional(QString("")) << false << std::optional(QString(""));
        // A failing read yields no token even though one is stored, so callers cannot tell a
        // failing store from an empty one.
        QTest::newRow("unreadable store: no token") << token << true << none;
        QTest::newRow("unreadable empty store") << none << true << none;
    }
    void readToken()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, readFails);
        QFETCH(std::optional<QString>, expected);
        MemoryCredentialStore store;
        store.setStoredToken(stored);
        store.setReadFails(readFails);
        QCOMPARE(read(store), expected);
        // Exactly one platform read per readToken call, including when that read failed, so a
        // failure is not retried.
        QCOMPARE(store.readCount(), 1);
    }

    void writeAndDelete_data()
    {
        QTest::addColumn<bool>("writeFails");
        QTest::newRow("store works") << false;
        QTest::newRow("store fails: ignored") << true;
    }
    void writeAndDelete()
    {
        QFETCH(bool, writeFails);
        MemoryCredentialStore store;
        store.setStoredToken(QStringLiteral("old"));
        store.setWriteFails(writeFails);

        QVERIFY2(settled(store.writeToken(QStringLiteral("new"))), "a write never fails");
        QCOMPARE(store.storedToken(),
                 std::optional(writeFails ? QStringLiteral("old") : QStringLiteral("new")));
        QVERIFY2(settled(store.deleteToken()), "a deletion never fails");
        // With writeFails set, the delete also leaves "old" in place, so that flag fails deletions
        // too; both calls still settle as success and each is attempted exactly once.
        QCOMPARE(store.storedToken(),
                 writeFails ? std::optional(QStringLiteral("old")) : std::nullopt);
        QCOMPARE(store.writeCount(), 1);
        QCOMPARE(store.deleteCount(), 1);
    }

    void deleteToken_nothingStored_completes()
    {
        MemoryCredentialStore store;
        QVERIFY(settled(store.deleteToken()));
        // Deleting from an empty store settles, and a later read still gives nullopt.
        QCOMPARE(read(store), std::nullopt);
    }

    void anyPlatformFailure_isAbsorbed()
    {
        BrokenStore store;
        QCOMPARE(read(store), std::nullopt);
        QVERIFY(settled(store.writeToken(QStringLiteral("t"))));
        QVERIFY(settled(store.deleteToken()));
    }

    // As with a real store, the answer comes in a later turn, never inside the caller's frame.
    void answers_inALaterTurn()
    {
        MemoryCredentialStore store;
        store.setStoredToken(QStringLiteral("t"));
        QObject context;
        int delivered = 0;
        store.readToken().then(&context,
                               [&](const Result<std::optional<QString>> &) { ++delivered; });
        store.writeToken(QStringLiteral("u")).then(&context, [&](const Result<void> &) {
            ++delivered;
        });
        // Nothing has been delivered straight after both calls, which proves the continuations do
        // not run inside this frame; QTRY_COMPARE then spins the event loop until both arrive.
        QCOMPARE(delivered, 0);
        QTRY_COMPARE(delivered, 2);
    }
};

QTEST_GUILESS_MAIN(CredentialStoreTest)
#include "credential_store_test.moc"

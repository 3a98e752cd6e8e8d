/*
 * Integration tests of the keychain-backed credential store against a real secret service. An
 * environment variable picks which tests run. With a private keyring, the store must write, read,
 * overwrite with a long token, delete, keep services apart and finish steps chained from
 * continuations. With no bus, every call must still settle, reads give no token, and no file under
 * the private root may hold the secret. The helpers wait up to 20 seconds per call.
 */
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include "state/keychain_credential_store.h"
#include "support/wait.h"

// Runs only through keychain_store_it.sh, which gives it a private home and either its own
// Secret Service or no D-Bus session: run bare, it would reach the user's own keyring.
class KeychainStoreIt : public QObject
{
    Q_OBJECT

private:
    // A test whose mode does not match skips, so with the variable unset every test skips.
    static bool inMode(const char *mode) { return qgetenv("VELT_KEYCHAIN_MODE") == mode; }

    static std::optional<QString> read(CredentialStore &store)
    {
        // Aborts the whole run if the read does not complete with a value within 20 seconds.
        auto r = waitFor(store.readToken(), 20000);
        if (!r || !r->ok())
            qFatal("readToken did not complete with a value");
        return r->value();
    }

    static bool settled(const Future<void> &f)
    {
        auto r = waitFor(f, 20000);
        return r && r->ok();
    }

    // Every file under the private root whose content holds `secret`.
    static QStringList filesHolding(const QByteArray &secret)
    {
        QStringList found;
        QDirIterator it(qEnvironmentVariable("VELT_KEYCHAIN_PRIVATE_ROOT"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // Files that cannot be opened are skipped instead of failing the search.
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(secret))
                found << f.fileName();
        }
        return found;
    }

private Q_SLOTS:
    void privateKeyring_writeReadOverwriteDelete()
    {
        if (!inMode("private"))
            QSKIP("needs the private keyring of keychain_store_it.sh");
        KeychainCredentialStore store;
        QCOMPARE(read(store), std::nullopt);

        QVERIFY(settled(store.writeToken(QStringLiteral("tok-1"))));
        QCOMPARE(read(store), std::optional(QStringLiteral("tok-1")));

        // Roughly 1,500 characters plus a non-ASCII character, so both length and encoding must
        // survive a round trip; a second store instance reads the value back.
        const QString jwt = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString(1500, u'x') +
                            QStringLiteral(".sig-é");
        QVERIFY(settled(store.writeToken(jwt)));
        KeychainCredentialStore another;
        QCOMPARE(read(another), std::optional(jwt));

        QVERIFY(settled(store.deleteToken()));
        QCOMPARE(read(store), std::nullopt);
        // Deleting an item that is already gone still settles as success, and the second instance
        // sees the deletion too.
        QVERIFY2(settled(store.deleteToken()), "deleting a missing item completes");
        QCOMPARE(read(another), std::nullopt);
    }

    void privateKeyring_serviceKeepsItemsApart()
    {
        if (!inMode("private"))
            QSKIP("needs the private keyring of keychain_store_it.sh");
        KeychainCredentialStore ours;
        // The default-constructed store uses its built-in service name; the store given a
        // different name must not see the first one's item, and the final delete leaves the
        // keyring empty for later tests.
        KeychainCredentialStore other(QStringLiteral("velt_dashboard_other"));
        QVERIFY(settled(ours.writeToken(QStringLiteral("ours"))));
        QCOMPARE(read(other), std::nullopt);
        QVERIFY(settled(ours.deleteToken()));
    }

    // A receiver that starts the next step from its continuation starts a job while the
    // previous job's finished signal may still be on the stack; every step must still complete.
    void privateKeyring_stepsChainedFromContinuations()
    {
        if (!inMode("private"))
            QSKIP("needs the private keyring of keychain_store_it.sh");
        KeychainCredentialStore store;
        QObject context;
        std::optional<QString> seen;
        bool done = false;
        store.writeToken(QStringLiteral("chained")).then(&context, [&](const Result<void> &) {
            store.readToken().then(&context, [&](const Result<std::optional<QString>> &r) {
                seen = r.value();
                store.deleteToken().then(&context, [&](const Result<void> &) { done = true; });
            });
        });
        // Only the innermost step sets done, so reaching it means all three chained steps
        // completed.
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(seen, std::optional(QStringLiteral("chained")));
        QCOMPARE(read(store), std::nullopt);
    }

    void noBus_countsAsNoTokenAndNeverFallsBackToAFile()
    {
        if (!inMode("nobus"))
            QSKIP("needs the bus-less home of keychain_store_it.sh");
        KeychainCredentialStore store;
        QVERIFY2(settled(store.writeToken(QStringLiteral("secret-token-1234"))),
                 "a failed write completes without a failure");
        QCOMPARE(read(store), std::nullopt);
        QVERIFY2(settled(store.deleteToken()), "a failed deletion completes without a failure");
        // Looking for the token's bytes under the private root checks that the failed write left
        // no copy on disk.
        QCOMPARE(filesHolding("secret-token-1234"), QStringList());
    }
};

QTEST_GUILESS_MAIN(KeychainStoreIt)
#include "keychain_store_it.moc"

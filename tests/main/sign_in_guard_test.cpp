/*
 * Table test of `signInGuard`, where an empty expected string means no redirect. With an unknown
 * status, every path but `/splash` goes to `/splash`. Signed in, `/login` and `/splash` go to `/`
 * and every other path, known or not, stays. Signed out, every path but `/login` goes to `/login`.
 * Paths compare as whole strings, so `/login/` counts as another path and is sent to `/login`.
 */
#include <QTest>

#include "main/sign_in_guard.h"

class SignInGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guard_data()
    {
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result"); // empty: no redirection
        const auto unknown = AuthStatus::unknown;
        const auto in = AuthStatus::signedIn;
        const auto out = AuthStatus::signedOut;
        QTest::newRow("unknown /splash") << unknown << "/splash"
                                         << "";
        QTest::newRow("unknown /login") << unknown << "/login"
                                        << "/splash";
        QTest::newRow("unknown /") << unknown << "/"
                                   << "/splash";
        QTest::newRow("unknown detail") << unknown << "/tags/42"
                                        << "/splash";
        QTest::newRow("signed in /login") << in << "/login"
                                          << "/";
        QTest::newRow("signed in /splash") << in << "/splash"
                                           << "/";
        QTest::newRow("signed in /") << in << "/"
                                     << "";
        QTest::newRow("signed in detail") << in << "/admin/users/7/permissions"
                                          << "";
        QTest::newRow("signed in unknown path") << in << "/nowhere"
                                                << "";
        QTest::newRow("signed out /login") << out << "/login"
                                           << "";
        QTest::newRow("signed out /splash") << out << "/splash"
                                            << "/login";
        QTest::newRow("signed out /") << out << "/"
                                      << "/login";
        QTest::newRow("signed out detail") << out << "/tags/42"
                                           << "/login";
        QTest::newRow("near miss is another path") << out << "/login/"
                                                   << "/login";
    }
    void guard()
    {
        QFETCH(AuthStatus, status);
        QFETCH(QString, path);
        QFETCH(QString, result);
        // `value_or(QString())` turns `std::nullopt` into an empty string so it compares with the
        // table's empty results.
        QCOMPARE(signInGuard(status, path).value_or(QString()), result);
    }
};

// No widgets are built, so the test runs under a `QCoreApplication`.
QTEST_GUILESS_MAIN(SignInGuardTest)
#include "sign_in_guard_test.moc"

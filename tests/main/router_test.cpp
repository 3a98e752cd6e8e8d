/*
 * Tests the router's whole-path matching with `:id` captures and its page stack, using a table of
 * `QLabel` pages that record, as properties, the captured id and whether the navigation extra held
 * a `Probe`. The router tests drive `go`, `push`, `maybePop` and `refresh` and read back
 * `currentPage`, `path` and `stack`. The redirect test passes a guard that turns a path into
 * another one or `std::nullopt`. The last test attaches a `RouterView` and a shell factory to
 * check that shell routes are wrapped and that pushes and pops add and remove pages inside the
 * shell.
 */
#include <QLabel>
#include <QTest>

#include "main/router.h"
#include "main/router_view.h"

namespace {

// The one extra type the page factory looks for, so any other type of extra must read as absent.
struct Probe
{
    int id = 0;
};

QList<Route> probeRoutes()
{
    // One factory serves every route, so tests tell pages apart only by the path label and the two
    // properties it sets.
    auto page = [](const NavigationState &s) -> QWidget * {
        auto *w = new QLabel(s.path);
        w->setProperty("id", s.params.value(QStringLiteral("id")));
        // `extraAs<Probe>()` yields no value when the extra holds another type, as the push test
        // with a string extra requires.
        w->setProperty("hasProbe", s.extraAs<Probe>().has_value());
        return w;
    };
    // Patterns sharing a prefix, such as `/admin/users` and its permissions route, sit side by
    // side, so a prefix match would open the wrong page; the third field keeps `/login` outside
    // the shell.
    return {
        {QStringLiteral("/login"), page, false},
        {QStringLiteral("/"), page, true},
        {QStringLiteral("/tags"), page, true},
        {QStringLiteral("/tags/:id"), page, true},
        {QStringLiteral("/admin/system-administration"), page, true},
        {QStringLiteral("/admin/system"), page, true},
        {QStringLiteral("/admin/users"), page, true},
        {QStringLiteral("/admin/users/:id/permissions"), page, true},
    };
}

} // namespace

class RouterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchRoute_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("id");
        QTest::newRow("exact") << "/tags"
                               << "/tags" << true << "";
        QTest::newRow("param") << "/tags/:id"
                               << "/tags/42" << true << "42";
        // `:id` must capture at least one character, so a trailing slash alone does not match.
        QTest::newRow("param not empty") << "/tags/:id"
                                         << "/tags/" << false << "";
        // Shares the text `/admin/system` but is another path, so matching must cover the whole
        // path.
        QTest::newRow("whole path only") << "/admin/system"
                                         << "/admin/system-administration" << false << "";
        QTest::newRow("no prefix capture") << "/admin/users"
                                           << "/admin/users/7/permissions" << false << "";
        QTest::newRow("inner param") << "/admin/users/:id/permissions"
                                     << "/admin/users/7/permissions" << true << "7";
        QTest::newRow("root") << "/"
                              << "/" << true << "";
        // The root pattern matches only `/` itself, not every path beginning with a slash.
        QTest::newRow("root is not tags") << "/"
                                          << "/tags" << false << "";
    }
    void matchRoute()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        QFETCH(bool, matches);
        QFETCH(QString, id);
        // The leading `::` is needed because this slot's own name hides the free function.
        auto m = ::matchRoute(pattern, path);
        QCOMPARE(m.has_value(), matches);
        if (m)
            QCOMPARE(m->value(QStringLiteral("id")), id);
    }

    void locationPath_dropsQueryAndFragment()
    {
        // Text from `?` or `#` onward is cut, and an empty location falls back to the root path.
        QCOMPARE(locationPath(QStringLiteral("/tags?x=1#y")), QStringLiteral("/tags"));
        QCOMPARE(locationPath(QString()), QStringLiteral("/"));
    }

    // The `go` plus two pushes must leave three entries, so a push with an unusable extra still
    // navigates.
    void push_extraOfOtherType_givesNoRecord()
    {
        Router router(probeRoutes(), {});
        router.go(QStringLiteral("/tags"));
        router.push(QStringLiteral("/tags/42"), Probe{1});
        QCOMPARE(router.currentPage()->property("id").toString(), QStringLiteral("42"));
        QVERIFY(router.currentPage()->property("hasProbe").toBool());
        router.push(QStringLiteral("/tags/43"), QStringLiteral("not a probe"));
        QVERIFY(!router.currentPage()->property("hasProbe").toBool());
        QCOMPARE(router.stack().size(), 3);
    }

    // `go` replaces the whole stack; when the new bottom path equals the old bottom, the same
    // widget is kept instead of being rebuilt.
    void go_replacesStack_keepsBottomPageWhenSame()
    {
        Router router(probeRoutes(), {});
        router.go(QStringLiteral("/tags"));
        QPointer<QWidget> list = router.currentPage();
        router.push(QStringLiteral("/tags/1"));
        router.go(QStringLiteral("/tags"));
        QCOMPARE(router.stack().size(), 1);
        QCOMPARE(router.currentPage(), list.data());
        router.go(QStringLiteral("/admin/users"));
        QCOMPARE(router.stack().size(), 1);
        // `QTRY_VERIFY` keeps processing events until the check passes or times out, so a page
        // deleted later rather than at once still counts.
        QTRY_VERIFY(list.isNull());
    }

    // `maybePop` refuses to empty the stack: it returns false with a single entry and pops only
    // when a page lies beneath.
    void maybePop_onlyWithPageBeneath()
    {
        Router router(probeRoutes(), {});
        router.go(QStringLiteral("/admin/users"));
        QVERIFY(!router.maybePop());
        router.push(QStringLiteral("/admin/users/7/permissions"));
        QVERIFY(router.maybePop());
        QCOMPARE(router.path(), QStringLiteral("/admin/users"));
    }

    void redirect_evaluatedBeforeNavigationAndOnRefresh()
    {
        bool signedIn = false;
        // Signed out, every path but `/login` goes to `/login`; signed in, `/login` goes to `/`;
        // `std::nullopt` leaves the target unchanged.
        Router router(probeRoutes(), [&](const QString &path) -> std::optional<QString> {
            if (!signedIn && path != QLatin1String("/login"))
                return QStringLiteral("/login");
            if (signedIn && path == QLatin1String("/login"))
                return QStringLiteral("/");
            return std::nullopt;
        });
        // The guard runs before navigation, so `/tags/5` never opens and the stack holds `/login`.
        router.go(QStringLiteral("/tags/5"), Probe{});
        QCOMPARE(router.path(), QStringLiteral("/login"));
        signedIn = true;
        router.refresh();
        QCOMPARE(router.path(), QStringLiteral("/"));
        router.push(QStringLiteral("/tags"));
        signedIn = false;
        // The stack was `/` then `/tags`; the redirect found on refresh replaces it, leaving one
        // entry.
        router.refresh();
        QCOMPARE(router.path(), QStringLiteral("/login"));
        QCOMPARE(router.stack().size(), 1);
    }

    void view_showsShellPagesInsideShell()
    {
        Router router(probeRoutes(), {});
        RouterView view(&router);
        QWidget *shellSeen = nullptr;
        // The factory receives the page content and must reparent it into the shell it returns.
        view.setShellFactory([&](QWidget *content) {
            auto *shell = new QWidget;
            content->setParent(shell);
            shellSeen = shell;
            return shell;
        });
        router.go(QStringLiteral("/login"));
        QCOMPARE(view.currentWidget()->property("id").isValid(), false);
        // `/login` is not a shell route, so the factory is never called for it.
        QVERIFY(!shellSeen);
        router.go(QStringLiteral("/tags"));
        QVERIFY(shellSeen);
        QCOMPARE(view.currentWidget(), shellSeen);
        QCOMPARE(view.content()->currentWidget(), router.currentPage());
        router.push(QStringLiteral("/tags/9"));
        QCOMPARE(view.content()->currentWidget(), router.currentPage());
        // Inside the shell, `content()` holds one widget per stack entry, so a push adds one and a
        // pop removes it.
        QCOMPARE(view.content()->count(), 2);
        router.maybePop();
        QCOMPARE(view.content()->count(), 1);
    }
};

// `QTEST_MAIN` creates a `QApplication` because the tests build widgets; the moc include is needed
// for a `Q_OBJECT` class declared in a `.cpp`.
QTEST_MAIN(RouterTest)
#include "router_test.moc"

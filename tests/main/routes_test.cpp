/*
 * Tests the application route table from `appRoutes`. It checks the exact order of patterns, that
 * only `/splash` and `/login` sit outside the shell, and that each shell path opens its own
 * pattern. It also checks that detail pages keep a navigation extra only when it is their own
 * record type. `SignedInRouter` bundles a session fixture, a `PageContext` and a router whose
 * guard always sees a signed-in status. Tests inspect the top stack entry's route and cast the
 * current page to the screen type they expect.
 */
#include <QTest>

#include "main/pending_page.h"
#include "main/router.h"
#include "main/routes.h"
#include "main/sign_in_guard.h"
#include "models/models.h"
#include "screens/reader_detail_screen.h"
#include "screens/splash_screen.h"
#include "screens/tag_detail_screen.h"
#include "support/session_fixture.h"

namespace {

// Expected patterns in table order after `/splash` and `/login`; the count is asserted so an added
// route must also be listed here.
const QStringList kShellRoutes = {
    "/",
    "/readers",
    "/readers/:id",
    "/tags",
    "/tags/:id",
    "/catalog",
    "/catalog/templates",
    "/catalog/categories",
    "/catalog/skus",
    "/catalog/types",
    "/catalog/states",
    "/admin",
    "/admin/system-administration",
    "/admin/branding",
    "/admin/backup",
    "/admin/organisations",
    "/admin/users",
    "/admin/api-tokens",
    "/admin/debug",
    "/admin/data-browser",
    "/admin/api-explorer",
    "/admin/demo",
    "/admin/ip-bans",
    "/admin/2sv",
    "/admin/audit",
    "/admin/system",
    "/admin/dpp",
    "/admin/dpp/manufacturers",
    "/admin/dpp/representatives",
    "/admin/dpp/records",
    "/admin/dpp/templates",
    "/admin/dpp/bindings",
    "/admin/users/:id/permissions",
    "/tag-map",
    "/events",
    "/settings",
};

// The route table behind a router whose guard sees a signed-in session.
struct SignedInRouter
{
    // Members are built in declaration order, so the session exists before the context reads its
    // state and the context exists before the routes are built from it.
    SessionFixture session;
    PageContext context;
    Router router;

    // The router cannot be referenced before it exists, so the context starts with a null router
    // and receives it in the body.
    SignedInRouter()
        : context{session.state.get(), nullptr},
          router(appRoutes(context),
                 [](const QString &path) { return signInGuard(AuthStatus::signedIn, path); })
    {
        context.router = &router;
    }

    QString matchedPattern() const
    {
        // The route pointer can be null for a path with no route; the placeholder text makes such
        // a failure readable in the comparison.
        const Router::Entry &top = router.stack().last();
        return top.route ? top.route->pattern : QStringLiteral("<no route>");
    }
    // Null when the current page is not a `PendingPage`, so tests can assert with `QVERIFY`.
    PendingPage *pendingPage() const { return qobject_cast<PendingPage *>(router.currentPage()); }
};

} // namespace

class RoutesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The route list is built without a router, since reading the patterns and shell flags needs
    // none.
    void table_splashLoginThenTheShellInOrder()
    {
        SessionFixture session;
        const QList<Route> routes = appRoutes(PageContext{session.state.get(), nullptr});
        QStringList patterns;
        for (const Route &r : routes)
            patterns << r.pattern;
        QCOMPARE(patterns, QStringList({"/splash", "/login"}) + kShellRoutes);
        QCOMPARE(kShellRoutes.size(), 36);
        // Every route except `/splash` and `/login` must be in the shell; the pattern names the
        // failing row.
        for (const Route &r : routes)
            QVERIFY2(r.inShell == (r.pattern != "/splash" && r.pattern != "/login"),
                     qPrintable(r.pattern));
    }

    // Every shell route is reached by its own path: no earlier route captures it.
    void everyPath_opensItsOwnRoute_data()
    {
        QTest::addColumn<QString>("pattern");
        for (const QString &pattern : kShellRoutes)
            QTest::newRow(qPrintable(pattern)) << pattern;
    }
    // `:id` becomes `7`, e.g. `/admin/users/:id/permissions` to `/admin/users/7/permissions`; the
    // path must survive the guard unchanged and match its own pattern, not an earlier one.
    void everyPath_opensItsOwnRoute()
    {
        QFETCH(QString, pattern);
        SignedInRouter r;
        QString path = pattern;
        path.replace(QStringLiteral(":id"), QStringLiteral("7"));
        r.router.go(path);
        QCOMPARE(r.router.path(), path);
        QCOMPARE(r.matchedPattern(), pattern);
    }

    // An empty guard never redirects, so `/splash` opens even without a session status.
    void splash_isTheSplashScreen()
    {
        SessionFixture session;
        PageContext context{session.state.get(), nullptr};
        Router router(appRoutes(context), {});
        router.go(QStringLiteral("/splash"));
        QVERIFY(qobject_cast<SplashScreen *>(router.currentPage()));
        QVERIFY(!router.currentInShell());
    }

    // The permissions route opens a `PendingPage` holding the captured `7`, not the users list.
    void permissionsOfUser7_isNotTheUsersList()
    {
        SignedInRouter r;
        r.router.go(QStringLiteral("/admin/users/7/permissions"));
        QCOMPARE(r.matchedPattern(), QStringLiteral("/admin/users/:id/permissions"));
        QVERIFY(r.pendingPage());
        QCOMPARE(r.pendingPage()->recordId(), QStringLiteral("7"));
    }

    void detailRoutes_passOnlyTheirOwnRecord_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("extra"); // 0 none, 1 Tag, 2 Reader, 3 UserPublic, 4 a text
        QTest::addColumn<bool>("hasRecord");
        QTest::newRow("tag with Tag") << "/tags/42" << 1 << true;
        QTest::newRow("tag with Reader") << "/tags/42" << 2 << false;
        QTest::newRow("tag with nothing") << "/tags/42" << 0 << false;
        QTest::newRow("tag with a text") << "/tags/42" << 4 << false;
        QTest::newRow("reader with Reader") << "/readers/42" << 2 << true;
        QTest::newRow("reader with Tag") << "/readers/42" << 1 << false;
        QTest::newRow("permissions with UserPublic") << "/admin/users/42/permissions" << 3 << true;
        QTest::newRow("permissions with Reader") << "/admin/users/42/permissions" << 2 << false;
    }
    // Code 0 leaves the `std::any` empty; the current page is then checked as a reader screen, a
    // tag screen, or else a `PendingPage`.
    void detailRoutes_passOnlyTheirOwnRecord()
    {
        QFETCH(QString, path);
        QFETCH(int, extra);
        QFETCH(bool, hasRecord);
        std::any carried;
        switch (extra) {
        case 1:
            carried = Tag{};
            break;
        case 2:
            carried = Reader{};
            break;
        case 3:
            carried = UserPublic{};
            break;
        case 4:
            carried = QStringLiteral("42");
            break;
        }
        SignedInRouter r;
        // Opens a page first so the detail page is pushed on top of it.
        r.router.go(QStringLiteral("/tags"));
        r.router.push(path, carried);
        if (auto *reader = qobject_cast<ReaderDetailScreen *>(r.router.currentPage())) {
            QCOMPARE(reader->state()->id(), QStringLiteral("42"));
            QCOMPARE(reader->state()->reader().has_value(), hasRecord);
            return;
        }
        if (auto *tagPage = qobject_cast<TagDetailScreen *>(r.router.currentPage())) {
            QCOMPARE(tagPage->state().id(), QStringLiteral("42"));
            QCOMPARE(tagPage->state().tag().has_value(), hasRecord);
            return;
        }
        QVERIFY(r.pendingPage());
        QCOMPARE(r.pendingPage()->recordId(), QStringLiteral("42"));
        QCOMPARE(r.pendingPage()->hasRecord(), hasRecord);
    }
};

QTEST_MAIN(RoutesTest)
#include "routes_test.moc"

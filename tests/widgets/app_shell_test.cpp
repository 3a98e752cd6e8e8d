/*
 * Tests the window shell's behaviour: the sidebar's fixed list of entries, which tile is active
 * and which title shows for a path, how tile clicks change the router's location, the hover wash,
 * the organisation switcher, the footer, the avatar letter rules, signing out and the theme
 * toggle. Most cases use ShellFixture, which stores a session on the fake server, bootstraps it,
 * starts the router at "/" and only then builds and shows the shell. Because the router and
 * session are built before the shell, each test drives the router or session directly and reads
 * the result back from the shell's widgets.
 */
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "main/router.h"
#include "support/session_fixture.h"
#include "theme/glyphs.h"
#include "theme/theme_controller.h"
#include "widgets/app_shell.h"
#include "widgets/elided_label.h"

namespace {

// Every path builds a fresh empty widget, since these tests only look at the shell around the
// page. "/nowhere" has a route but no sidebar entry, which gives the no-entry case.
QList<Route> shellRoutes()
{
    QList<Route> routes;
    for (const char *p :
         {"/", "/readers", "/readers/:id", "/tags", "/tags/:id", "/catalog", "/catalog/skus",
          "/admin", "/admin/dpp/records", "/tag-map", "/events", "/settings", "/nowhere"})
        routes.append(
            {QString::fromLatin1(p), [](const NavigationState &) { return new QWidget; }});
    return routes;
}

// Collects the labels of all active tiles in tile order. Joined with commas, an empty string means
// no tile is active, and two active tiles would show up as "A,B" rather than passing.
QStringList activeLabels(const AppShell &shell)
{
    QStringList out;
    for (const SidebarTile *tile : shell.tiles())
        if (tile->isActive())
            out << tile->item().label;
    return out;
}

// A signed-in session over the fake server, a router and the shell around its pages.
struct ShellFixture
{
    // Members are built in declaration order, so the session and router exist before the
    // constructor body bootstraps the session and builds the shell.
    SessionFixture session;
    Router router{shellRoutes(), nullptr};
    QWidget content;
    std::unique_ptr<AppShell> shell;

    // With withVersion false, the version endpoint answers 404 so the footer must fall back. A
    // failed bootstrap calls qFatal, which stops the whole test binary, because no shell case
    // means anything without a signed-in session.
    explicit ShellFixture(bool withVersion = true)
    {
        if (!withVersion)
            session.server.on("GET", "/api/v1/utils/version", FakeAnswer::json(404, "{}"));
        session.storeSession();
        if (!session.run(session.state->bootstrap()).ok())
            qFatal("bootstrap failed");
        // Navigating before the shell exists means the shell must pick up the current location
        // when it is built, not only from later navigation.
        router.go(QStringLiteral("/"));
        shell = std::make_unique<AppShell>(*session.state, router, &content);
        shell->resize(1280, 820);
        shell->show();
    }
    // The destructor body runs before any member is destroyed, while the shell is still alive. It
    // takes content out of any parent the shell gave it, so deleting the shell's child widgets
    // does not also delete this member, which is destroyed on its own afterwards.
    ~ShellFixture() { content.setParent(nullptr); }
};

} // namespace

class AppShellTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    // The dark theme is applied once for every case. The theme toggle test expects its first
    // tooltip to offer light mode, and the hover test reads the current palette's field fill.
    void initTestCase() { theme_.apply(ThemeMode::dark, false); }

    void navItems_inSidebarOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("1") << 0 << "Dashboard"
                           << "/"
                           << "home";
        QTest::newRow("2") << 1 << "Readers"
                           << "/readers"
                           << "wifi_tethering";
        QTest::newRow("3") << 2 << "Tags"
                           << "/tags"
                           << "memory";
        QTest::newRow("4") << 3 << "Catalog"
                           << "/catalog"
                           << "category";
        QTest::newRow("5") << 4 << "Administration"
                           << "/admin"
                           << "admin_panel_settings";
        QTest::newRow("6") << 5 << "Tag Map"
                           << "/tag-map"
                           << "map";
        QTest::newRow("7") << 6 << "Events"
                           << "/events"
                           << "timeline";
        QTest::newRow("8") << 7 << "Settings"
                           << "/settings"
                           << "settings";
    }
    void navItems_inSidebarOrder()
    {
        QFETCH(int, index);
        QFETCH(QString, label);
        QFETCH(QString, path);
        QFETCH(QString, glyph);
        // The size check comes first, so a changed entry count fails plainly instead of misreading
        // an index. canonicalName compares the icon's glyph name, and exists also checks that the
        // glyph can be drawn; a failure prints the raw icon name.
        QCOMPARE(navItems().size(), 8);
        const NavItem &item = navItems().at(index);
        QCOMPARE(item.label, label);
        QCOMPARE(item.path, path);
        QCOMPARE(Glyphs::canonicalName(item.icon), glyph);
        QVERIFY2(Glyphs::exists(item.icon), qPrintable(item.icon));
    }

    // The rows cover prefix matching: a deep admin path still activates Administration, "/tag-map"
    // must not count as "/tags", detail paths light their parent entry, and a path with no entry
    // leaves every tile inactive and falls back to the "VELT" title.
    void activeEntryAndTitle_followThePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("title");
        QTest::newRow("home") << "/"
                              << "Dashboard"
                              << "Dashboard";
        QTest::newRow("passport records") << "/admin/dpp/records"
                                          << "Administration"
                                          << "Administration";
        QTest::newRow("tag map is not tags") << "/tag-map"
                                             << "Tag Map"
                                             << "Tag Map";
        QTest::newRow("tag detail") << "/tags/42"
                                    << "Tags"
                                    << "Tags";
        QTest::newRow("reader detail") << "/readers/r1"
                                       << "Readers"
                                       << "Readers";
        QTest::newRow("catalog page") << "/catalog/skus"
                                      << "Catalog"
                                      << "Catalog";
        QTest::newRow("no entry") << "/nowhere"
                                  << ""
                                  << "VELT";
    }
    void activeEntryAndTitle_followThePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, active);
        QFETCH(QString, title);
        // The title rule is checked twice: once as a plain function and once through the shell's
        // title view after navigating.
        QCOMPARE(titleForPath(path), title);
        ShellFixture f;
        f.router.go(path);
        QCOMPARE(activeLabels(*f.shell).join(QLatin1Char(',')), active);
        QCOMPARE(f.shell->titleView()->text(), title);
    }

    // After go and then push, the stack is two entries deep. A tile click must replace the whole
    // stack instead of pushing onto it, which leaves one entry and marks the clicked tile active.
    void tile_replacesTheLocation()
    {
        ShellFixture f;
        f.router.go(QStringLiteral("/tags"));
        f.router.push(QStringLiteral("/tags/9"));
        SidebarTile *events = f.shell->tiles().at(6);
        QTest::mouseClick(events, Qt::LeftButton);
        QCOMPARE(f.router.location(), "/events");
        QCOMPARE(f.router.stack().size(), 1);
        QVERIFY(events->isActive());
    }

    void tile_tracksThePointer()
    {
        ShellFixture f;
        SidebarTile *tags = f.shell->tiles().at(2);
        QVERIFY(!tags->hovering());
        // The enter and leave events are sent straight to the tile, so hovering is tested without
        // moving the real pointer. QTRY_COMPARE polls until the animated box colour reaches the
        // half-opaque wash, and on leave until it is fully transparent again.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(tags, &enter);
        QVERIFY(tags->hovering());
        // The wash fades in over 150 ms, to the field fill at half opacity.
        QColor wash = VisionColors::current().fieldFill;
        wash.setAlphaF(0.5f);
        QTRY_COMPARE(tags->boxColor(), wash);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tags, &leave);
        QVERIFY(!tags->hovering());
        QTRY_COMPARE(tags->boxColor().alpha(), 0);
    }

    // The fixture's server returns three organisations with "One" current. activated(0) is emitted
    // by hand to re-pick the current entry, and the session's change list must still grow by
    // exactly one, so choosing the same organisation again is not skipped.
    void switcher_repickOfTheCurrent_stillSelects()
    {
        ShellFixture f;
        QComboBox *box = f.shell->organisationSwitcher();
        QVERIFY(box->isVisible());
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentText(), "One");
        const qsizetype before = f.session.changes->size();
        Q_EMIT box->activated(0);
        QTRY_COMPARE(f.session.changes->size(), before + 1);
        QCOMPARE(f.session.currentName(), "One");
    }

    // Index 2 shares its identifier with index 1, so the switcher must follow the chosen entry
    // itself. Its current index has to settle on 2, not on the first entry with a matching
    // identifier.
    void switcher_findsTheCurrentByIdentity()
    {
        ShellFixture f;
        QComboBox *box = f.shell->organisationSwitcher();
        // "Twin" shares its identifier with "Two"; choosing it must show it, not "Two".
        Q_EMIT box->activated(2);
        QTRY_COMPARE(f.session.currentName(), "Twin");
        QTRY_COMPARE(box->currentIndex(), 2);
        QCOMPARE(box->itemIcon(2).isNull(), false);
    }

    // This case is built by hand rather than with ShellFixture, because the empty organisation
    // answer must be in place before bootstrap runs. The switcher hides while the theme button
    // stays visible. content is detached at the end for the same reason as in ShellFixture's
    // destructor, since the shell local is destroyed first.
    void switcher_hiddenWithoutOrganisations()
    {
        SessionFixture s;
        s.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        s.storeSession();
        QVERIFY(s.run(s.state->bootstrap()).ok());
        Router router(shellRoutes(), nullptr);
        router.go(QStringLiteral("/"));
        QWidget content;
        AppShell shell(*s.state, router, &content);
        shell.show();
        QVERIFY(!shell.organisationSwitcher()->isVisible());
        QVERIFY(shell.themeButton()->isVisible());
        QCOMPARE(shell.titleView()->text(), "Dashboard");
        content.setParent(nullptr);
    }

    // Each footer text comes from the fake session's server version, user and role, and the avatar
    // letter comes from the user's name.
    void footer_showsUserAndVersion()
    {
        ShellFixture f;
        ShellSidebar *side = f.shell->sidebar();
        QCOMPARE(side->versionView()->text(), "VELT v1.4.2");
        QCOMPARE(side->appVersionView()->text(), "Dashboard app v1.1.0 (2)");
        QCOMPARE(side->avatarView()->letter(), "A");
        QCOMPARE(side->nameView()->text(), "Ann");
        QCOMPARE(side->roleView()->text(), "Member");
        QCOMPARE(side->signOutButton()->toolTip(), "Sign out");
    }

    void footer_withoutServerVersion_showsFallback()
    {
        ShellFixture f(false);
        // When the version request answers 404, the footer shows this fixed version string instead
        // of the server's.
        QCOMPARE(f.shell->sidebar()->versionView()->text(), "VELT v2.2.13");
    }

    // The rules are: the first letter is upper-cased, an e-mail gives its first character, and an
    // empty or absent name gives "?". A character outside the basic plane takes two UTF-16 code
    // units, and the expected letter is both units together, never half a surrogate pair.
    void avatarLetter_rules_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("lower case") << std::optional<QString>(QStringLiteral("zoë")) << "Z";
        QTest::newRow("e-mail") << std::optional<QString>(QStringLiteral("bob@example.com")) << "B";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "?";
        QTest::newRow("no user") << std::optional<QString>() << "?";
        QTest::newRow("outside the basic plane")
            << std::optional<QString>(QString::fromUtf8("\xF0\x9D\x90\x80x")) << "\xF0\x9D\x90\x80";
    }
    void avatarLetter_rules()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, letter);
        QCOMPARE(avatarLetter(name), letter);
    }

    // A single click must end the session with no confirmation step; QTRY_COMPARE only waits for
    // the status change. Once the session is gone, the footer shows the dash and the "?" avatar
    // and the switcher hides, because no user or organisations remain.
    void signOut_endsTheSessionAtOnce()
    {
        ShellFixture f;
        QTest::mouseClick(f.shell->sidebar()->signOutButton(), Qt::LeftButton);
        QTRY_COMPARE(f.session.state->status(), AuthStatus::signedOut);
        // Forgotten user and organisations leave the footer and switcher empty.
        QCOMPARE(f.shell->sidebar()->nameView()->text(), "—");
        QCOMPARE(f.shell->sidebar()->avatarView()->letter(), "?");
        QVERIFY(!f.shell->organisationSwitcher()->isVisible());
    }

    // The tooltip always names the theme the click will switch to. After a click the session's
    // mode becomes light and the tooltip flips to offer dark.
    void themeToggle_namesTheOtherTheme()
    {
        ShellFixture f;
        QToolButton *toggle = f.shell->themeButton();
        QCOMPARE(toggle->toolTip(), "Switch to light mode");
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_COMPARE(f.session.state->themeMode(), ThemeMode::light);
        QTRY_COMPARE(toggle->toolTip(), "Switch to dark mode");
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(AppShellTest)
#include "app_shell_test.moc"

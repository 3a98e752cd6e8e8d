/*
 * Checks that the settings screen mirrors the signed-in session. Its labels must show the user's
 * profile and organisation as plain text. Switching organisation or theme must update the page
 * without rebuilding the two-step section. Signing out must drop the token but keep the server
 * address. Every glyph name the cards draw must exist in the icon font. SettingsFixture answers
 * the profile, organisation list and two-step status endpoints, then bootstraps the state before
 * any screen is built, so each test starts signed in.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "main/routes.h"
#include "screens/settings_screen.h"
#include "screens/two_sv_section.h"
#include "screens/two_sv_section_state.h"
#include "support/session_fixture.h"
#include "theme/glyphs.h"

namespace {

// A signed-in session whose user and organisations the test chooses.
struct SettingsFixture : SessionFixture
{
    // Both bodies default to the shared SessionFixture ones, so only rows_fromTheSession passes
    // its own; all three routes are registered before storeSession and bootstrap run, so any
    // request bootstrap makes to them meets a canned reply.
    explicit SettingsFixture(const QByteArray &me = kMe,
                             const QByteArray &organisations = kOrganisations)
    {
        server.on("GET", "/api/v1/users/me", FakeAnswer::json(200, me));
        server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, organisations));
        // Two-step is reported as enabled with five recovery codes left, which is why the
        // organisation-switch test expects the section's onView to be visible.
        server.on("GET", "/api/v1/2sv/status",
                  FakeAnswer::json(200, R"({"enabled": true, "recovery_codes_remaining": 5})"));
        storeSession();
        run(state->bootstrap());
    }
};

// Each name becomes its own data row in symbols_existInTheFont, so a failing run names the glyph
// that is missing.
const QStringList kSymbols = {"memory",        "wifi_tethering", "timeline",     "business",
                              "sensors",       "refresh",        "logout",       "check_circle",
                              "lock_open",     "verified_user",  "content_copy", "check",
                              "warning_amber", "copy_all"};

} // namespace

class SettingsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_fromTheSession_data()
    {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<QByteArray>("organisations");
        QTest::addColumn<QStringList>("rows"); // name, email, role, status, organisation, count
        // With kOrganisations the current organisation reads "One" and the count 3; a
        // whitespace-only full_name falls back to the email, is_superuser and is_active false give
        // "Superuser" and "Inactive", markup in a name stays literal, and an empty list gives the
        // dash and 0.
        QTest::newRow("member")
            << QByteArray(R"({"id": "7", "email": "ann@example.com", "full_name": "Ann"})")
            << QByteArray(SessionFixture::kOrganisations)
            << QStringList{"Ann", "ann@example.com", "Member", "Active", "One", "3"};
        QTest::newRow("blank name, superuser, inactive")
            << QByteArray(R"({"id": "8", "email": "root@example.com", "full_name": "  ", )"
                          R"("is_superuser": true, "is_active": false})")
            << QByteArray(SessionFixture::kOrganisations)
            << QStringList{
                   "root@example.com", "root@example.com", "Superuser", "Inactive", "One", "3"};
        QTest::newRow("no organisations")
            << QByteArray(R"({"id": "7", "email": "ann@example.com", "full_name": "<b>Ann</b>"})")
            << QByteArray("[]")
            << QStringList{"<b>Ann</b>", "ann@example.com", "Member", "Active", "—", "0"};
    }
    void rows_fromTheSession()
    {
        QFETCH(QByteArray, me);
        QFETCH(QByteArray, organisations);
        QFETCH(QStringList, rows);
        SettingsFixture f(me, organisations);
        SettingsScreen screen(PageContext{f.state.get(), nullptr});
        // The order of these views must match the order of the strings in each data row.
        const QList<QLabel *> views{screen.nameView(),         screen.emailView(),
                                    screen.roleView(),         screen.statusView(),
                                    screen.organisationView(), screen.organisationsView()};
        QStringList shown;
        for (QLabel *v : views) {
            shown << v->text();
            // Plain text format makes a name such as "<b>Ann</b>" show its tags instead of being
            // rendered bold.
            QCOMPARE(v->textFormat(), Qt::PlainText);
        }
        QCOMPARE(shown, rows);
        QCOMPARE(screen.serverView()->text(), f.server.url());
    }

    void organisationSwitch_followsAtOnce_twoStepKeepsItsState()
    {
        SettingsFixture f;
        SettingsScreen screen(PageContext{f.state.get(), nullptr});
        screen.resize(900, 1000);
        screen.show();
        TwoStepVerificationSection *section = screen.twoStepSection();
        // The section loads its status by itself once shown; waiting up to 5 s for that load lets
        // the typed code and the request count start from a settled section.
        QVERIFY(QTest::qWaitFor([&] { return !section->state()->loading(); }, 5000));
        section->state()->setDisableCode(QStringLiteral("12"));
        // Counting after the status load means any later status request would raise this number.
        const int requests = int(f.server.requests().size());

        f.run(f.state->selectOrganisation(f.state->organisations()[1]));
        QCOMPARE(screen.organisationView()->text(), QStringLiteral("Two"));
        f.run(f.state->toggleTheme());
        // The same pointer shows that neither the organisation switch nor the theme toggle rebuilt
        // the section, which is why the half-typed "12" survives.
        QCOMPARE(screen.twoStepSection(), section);
        QCOMPARE(section->state()->disableCode(), QStringLiteral("12"));
        // The 50 ms wait gives a queued reload time to reach the fake server before the counts are
        // compared.
        QTest::qWait(50);
        QCOMPARE(f.server.requests().size(), requests); // no status reload
        QVERIFY(section->onView()->isVisible());
    }

    void signOut_endsTheSessionAtOnce()
    {
        SettingsFixture f;
        SettingsScreen screen(PageContext{f.state.get(), nullptr});
        const QString server = f.state->baseUrl();
        QTest::mouseClick(screen.signOutButton(), Qt::LeftButton);
        // Sign-out finishes asynchronously, so the status is polled for up to 5 s.
        QVERIFY(QTest::qWaitFor([&] { return f.state->status() == AuthStatus::signedOut; }, 5000));
        QVERIFY(!f.state->token());
        // The token goes but the server address stays, and the labels fall back to the dash and a
        // zero count.
        QCOMPARE(f.state->baseUrl(), server);
        QCOMPARE(screen.nameView()->text(), QStringLiteral("—"));
        QCOMPARE(screen.organisationsView()->text(), QStringLiteral("0"));
    }

    // A misspelt symbol draws nothing; every symbol of the home, settings and two-step cards.
    void symbols_existInTheFont_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : kSymbols)
            QTest::newRow(qPrintable(name)) << name;
    }
    void symbols_existInTheFont()
    {
        QFETCH(QString, name);
        QVERIFY(Glyphs::exists(name));
    }
};

QTEST_MAIN(SettingsScreenTest)
#include "settings_screen_test.moc"

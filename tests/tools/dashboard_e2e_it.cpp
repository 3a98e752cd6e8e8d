/*
 * Starts the server run by StandinProcess, signs in as the administrator through ApiClient for an
 * access token, and writes that server's address and the token into a temporary home. The
 * dashboard executable then runs with that home on the offscreen platform, and its merged output
 * is read for router log lines. Reading stops once "/" or "/login" is reached, the program exits
 * or 60 s pass, and then the program is ended. The test passes only when the pages seen are
 * exactly /splash then /, the server's log since launch holds the three session-restoring
 * requests, and no request got 401.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <variant>

#include "api/api_client.h"
#include "state/app_state.h"
#include "support/standin_process.h"
#include "support/wait.h"

#ifdef VELT_HAVE_KEYCHAIN
#include "state/keychain_credential_store.h"
#endif

namespace {

// The dashboard's own lines, with the router's "page <location>" among them.
QStringList outputLines(QProcess &app, QString &pending)
{
    // New bytes join the partial line left from the last call. After the split, the last piece is
    // either unfinished or empty, so it goes back into pending. For example, pending "ab" plus
    // "c\nde" returns ["abc"] and leaves "de".
    pending += QString::fromUtf8(app.readAll());
    QStringList lines = pending.split(QLatin1Char('\n'));
    pending = lines.takeLast();
    return lines;
}

} // namespace

// The real VeltDashboard against the stand-in server: a home whose settings name the stand-in
// and a credential store holding the administrator's token must lead, without anyone signing
// in, to the home page of a restored session. With a keychain build it runs only through
// keychain_store_it.sh, which gives it (and the program it starts) a private Secret Service.
class DashboardE2eIt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedSession_reachesHomeAtTheStandin()
    {
#ifdef VELT_HAVE_KEYCHAIN
        // A keychain build runs this only when the wrapper script has provided a private keyring;
        // otherwise it skips.
        if (qgetenv("VELT_KEYCHAIN_MODE") != "private")
            QSKIP("needs the private keyring of keychain_store_it.sh");
#endif
        StandinProcess server(
            {QStringLiteral("--log-requests"), QStringLiteral("--tags"), QStringLiteral("200")});
        const QString failure = server.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const auto signIn =
            waitFor(ApiClient(server.baseUrl())
                        .login(QString::fromLatin1(StandinProcess::kAdminEmail),
                               QString::fromLatin1(StandinProcess::kAdminPassword)));
        // Fails both when no result arrived and when the login reply was not ok.
        QVERIFY2(signIn && signIn->ok(), "the administrator could not sign in");
        // get_if gives null unless the reply holds LoginSuccess, which carries the token.
        const auto *success = std::get_if<LoginSuccess>(&signIn->value());
        QVERIFY2(success, "the administrator has no second step");
        const QString token = success->accessToken;

        QTemporaryDir home;
        // The settings folder inside the temporary home; the program finds it through HOME, set
        // below.
        const QString folder =
            home.path() + QStringLiteral("/Library/Application Support/velt_dashboard");
        QVERIFY(QDir().mkpath(folder));
        Json settings = Json::object();
        settings[AppState::kBaseUrlKey] = server.baseUrl().toStdString();
#ifdef VELT_HAVE_KEYCHAIN
        KeychainCredentialStore store;
        // Writes the token, then reads it back, allowing 20 s for each, so a keyring failure is
        // reported here rather than as a missing session later.
        QVERIFY2(waitFor(store.writeToken(token), 20000), "the keychain did not store the token");
        const auto stored = waitFor(store.readToken(), 20000);
        QVERIFY2(stored && stored->ok() && stored->value() == token, "the keychain lost the token");
#else
        // Without a platform store the one way in is the place older builds kept it.
        settings[AppState::kLegacyTokenKey] = token.toStdString();
#endif
        // The settings file holds the base URL, plus the token when there is no keychain.
        QFile file(folder + QStringLiteral("/config.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(compactJson(settings)));
        file.close();

        // Server log lines so far, including the sign-in above. mid(before) later keeps only the
        // requests made by the dashboard.
        const qsizetype before = server.lines().size();
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the program at the prepared home, needs no display, turns on the router's info
        // messages and sends Qt messages to the console.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velt.router.info=true"));
        env.insert(QStringLiteral("QT_ASSUME_STDERR_HAS_CONSOLE"), QStringLiteral("1"));
        // With no custom pattern, Qt's default prefixes each message with its category, giving the
        // "velt.router: page " lines matched below.
        env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        app.setProcessEnvironment(env);
        // Merges stderr, where the log goes, into the stream read by readAll.
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(VELT_DASHBOARD_EXE), {});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));

        // A cold start on a busy machine (fonts, the keyring) can take a while.
        QStringList pages;
        QStringList output;
        QString pending;
        QDeadlineTimer deadline(60000);
        while (!pages.contains(QStringLiteral("/")) && !pages.contains(QStringLiteral("/login")) &&
               app.state() == QProcess::Running && !deadline.hasExpired()) {
            // Waits at most 50 ms for output, then lets this thread's events run before parsing
            // whatever arrived.
            app.waitForReadyRead(50);
            QCoreApplication::processEvents();
            for (const QString &line : outputLines(app, pending)) {
                output << line;
                // "velt.router: page " is 18 characters, so mid(18) leaves the page location.
                if (line.startsWith(QStringLiteral("velt.router: page ")))
                    pages << line.mid(18).trimmed();
            }
        }
        // Recorded before terminate, so an exit on its own is told apart from the one forced here.
        const bool running = app.state() == QProcess::Running;
        app.terminate();
        // Kills the program if it has not finished within 5 s of terminate.
        if (!app.waitForFinished(5000)) {
            app.kill();
            app.waitForFinished(5000);
        }
        QCoreApplication::processEvents();

        QVERIFY2(running, qPrintable(QStringLiteral("the program ended by itself:\n") +
                                     output.join(QLatin1Char('\n'))));
        // Exactly splash then home. A "/login" would mean the stored session was not restored.
        QCOMPARE(pages, (QStringList{QStringLiteral("/splash"), QStringLiteral("/")}));

        const QStringList requests = server.lines().mid(before);
        // Each of these requests must appear in the server log with status 200.
        for (const char *restore : {"GET /api/v1/users/me 200", "GET /api/v1/utils/version 200",
                                    "GET /api/v1/organisations/ 200"})
            QVERIFY2(
                requests.contains(QLatin1String(restore)),
                qPrintable(QStringLiteral("missing \"%1\" in:\n%2")
                               .arg(QLatin1String(restore), requests.join(QLatin1Char('\n')))));
        // No request made by the dashboard may have been refused with 401.
        for (const QString &line : requests)
            QVERIFY2(!line.endsWith(QStringLiteral(" 401")), qPrintable(line));
    }
};

// Runs without a GUI application; this process shows no widgets and only drives the other two
// programs.
QTEST_GUILESS_MAIN(DashboardE2eIt)
#include "dashboard_e2e_it.moc"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/fake_server.h"
#include "support/session_fixture.h"

#ifdef VELT_HAVE_KEYCHAIN
#include "state/keychain_credential_store.h"
#endif

// Starts the real VeltDashboard with a home whose settings point at a fake server and still hold
// a token in the clear. With a keychain build it runs only through keychain_store_it.sh, which
// gives it (and the program it starts) a private Secret Service; bare it would reach the
// user's own keyring.
class StartupIt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedSession_isRestoredThroughTheCredentialStore()
    {
#ifdef VELT_HAVE_KEYCHAIN
        if (qgetenv("VELT_KEYCHAIN_MODE") != "private")
            QSKIP("needs the private keyring of keychain_store_it.sh");
#endif
        FakeServer server;
        server.on("GET", "/api/v1/users/me", FakeAnswer::json(200, SessionFixture::kMe));
        server.on("GET", "/api/v1/utils/version", FakeAnswer::json(200, SessionFixture::kVersion));
        server.on("GET", "/api/v1/organisations/",
                  FakeAnswer::json(200, SessionFixture::kOrganisations));

        QTemporaryDir home;
        const QString folder =
            home.path() + QStringLiteral("/Library/Application Support/velt_dashboard");
        QVERIFY(QDir().mkpath(folder));
        QFile settings(folder + QStringLiteral("/config.json"));
        Json content = Json::object();
        content["base_url"] = toStd(server.url());
        content["access_token"] = "e2e-token";
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QByteArray::fromStdString(compactJson(content)));
        settings.close();

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(VELT_DASHBOARD_EXE), {});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));

        // A cold start on a busy machine (fonts, the keyring's first write) can take a while.
        const bool arrived = server.waitForRequests(3, 60000);
        const bool running = app.state() == QProcess::Running;
        app.terminate();
        if (!app.waitForFinished(5000)) {
            app.kill();
            app.waitForFinished(5000);
        }
        QVERIFY2(running, "the program ended by itself");
        QVERIFY2(arrived, qPrintable(QStringLiteral("the program sent %1 of the 3 requests")
                                         .arg(server.requests().size())));

        QStringList paths;
        for (const RecordedRequest &r : server.requests()) {
            paths << QString::fromLatin1(r.method + " " + r.path);
            QCOMPARE(r.header("authorization"), QByteArray("Bearer e2e-token"));
        }
        QCOMPARE(paths, SessionFixture::kRestoreRequests);

        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray after = settings.readAll();
        const Json file = Json::parse(after.begin(), after.end(), nullptr, false);
        QVERIFY2(file.is_object() && !file.contains("access_token"), after.constData());
        QCOMPARE(file.value("base_url", std::string()), toStd(server.url()));

#ifdef VELT_HAVE_KEYCHAIN
        KeychainCredentialStore store;
        auto token = waitFor(store.readToken(), 20000);
        QVERIFY(token && token->ok());
        QCOMPARE(token->value(), std::optional(QStringLiteral("e2e-token")));
#endif
    }
};

QTEST_GUILESS_MAIN(StartupIt)
#include "startup_it.moc"

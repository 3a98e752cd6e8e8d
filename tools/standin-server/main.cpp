// velt-standin-server: a local stand-in for the VELT server with generated sample data.

#include "http_server.h"
#include "options.h"
#include "router.h"
#include "store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <cstdio>

namespace {

// Prints the listening address, the demo setting, both account passwords, and the operator's
// second-step secret and recovery codes. It flushes so the lines appear at once when output is
// piped.
void printAccounts(const Store &store, const QString &address)
{
    std::printf("VELT stand-in server listening on %s\n", qPrintable(address));
    std::printf("  API root:        %s/api/v1\n", qPrintable(address));
    std::printf("  Demo mode:       %s\n",
                store.options.demo ? "on (visitors may open the demo)" : "off");
    std::printf("  Administrator:   admin@velt.local / %s\n",
                qPrintable(store.options.adminPassword));
    std::printf("  Operator (2SV):  operator@velt.local / %s\n",
                qPrintable(store.options.userPassword));
    std::printf("  Operator 2SV secret (base32, TOTP SHA-1, 6 digits, 30 s): %s\n",
                store.operatorSecretBase32.c_str());
    std::printf("  Operator recovery codes:");
    for (const QString &code : store.operatorRecoveryCodes)
        std::printf(" %s", qPrintable(code));
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velt-standin-server"));
    const Options options = parseOptions(QCoreApplication::arguments());

    // Only a literal address is accepted; a host name parses as null and exits with status 2.
    const QHostAddress host(options.host);
    if (host.isNull()) {
        std::fprintf(stderr, "velt-standin-server: --host must be an IP address\n");
        return 2;
    }
    // A non-loopback address only produces a warning; the server still starts.
    if (!host.isLoopback())
        std::fprintf(stderr,
                     "velt-standin-server: warning: listening beyond this machine (%s); "
                     "anyone who can reach it can sign in with the printed accounts.\n",
                     qPrintable(options.host));

    // Every route group is registered before the server is bound, so the first request already
    // sees all of them.
    Store store(options);
    Router router(store);
    addSessionRoutes(router);
    addOrganisationRoutes(router);
    addTagRoutes(router);
    addTagDataRoutes(router);
    addReaderRoutes(router);
    addCatalogRoutes(router);
    addSystemRoutes(router);
    addToolRoutes(router);

    StandinServer server(router, options.latencyMs, options.logRequests);
    auto *listener = new QTcpServer(&app);
    // A listening failure, such as a port already in use, exits with status 1.
    if (!listener->listen(host, options.port)) {
        std::fprintf(stderr, "velt-standin-server: cannot listen on %s:%u: %s\n",
                     qPrintable(options.host), unsigned(options.port),
                     qPrintable(listener->errorString()));
        return 1;
    }
    server.bind(listener);
    // IPv6 addresses are bracketed to form a valid URL. serverPort gives the actual port when
    // --port 0 lets the system choose.
    const QString shown = host.protocol() == QAbstractSocket::IPv6Protocol
                              ? QStringLiteral("[%1]").arg(options.host)
                              : options.host;
    printAccounts(store, QStringLiteral("http://%1:%2").arg(shown).arg(listener->serverPort()));
    return app.exec();
}

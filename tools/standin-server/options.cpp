/*
 * Reads the command line into Options. QCommandLineParser declares each option using the defaults
 * of a default-constructed Options. number then checks each numeric value against its range.
 * refuse prints a message prefixed with the program name and exits with status 2 on a bad value, a
 * stray positional argument or a short password. Flags such as --demo and --log-requests are true
 * only when present.
 */
#include "options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void refuse(const QString &message)
{
    std::fprintf(stderr, "velt-standin-server: %s\n", qPrintable(message));
    std::exit(2);
}

// toLongLong fails on empty or non-integer text such as 12ms or 1.5, which is refused like an
// out-of-range value; the message names the option and its bounds.
qint64 number(const QCommandLineParser &p, const QString &name, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 v = p.value(name).toLongLong(&ok);
    if (!ok || v < min || v > max)
        refuse(QStringLiteral("--%1 must be a whole number from %2 to %3")
                   .arg(name)
                   .arg(min)
                   .arg(max));
    return v;
}
} // namespace

Options parseOptions(const QStringList &arguments)
{
    const Options defaults;
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Local stand-in for the VELT server: serves the dashboard's REST interface under /api/v1 "
        "on generated sample data, kept in memory for the life of the process."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("port"),
         QStringLiteral("Port to listen on (default 8000; 0 picks a free one)."),
         QStringLiteral("port"), QString::number(defaults.port)},
        {QStringLiteral("host"),
         QStringLiteral("Address to bind (default 127.0.0.1, loopback only)."),
         QStringLiteral("address"), defaults.host},
        {QStringLiteral("demo"),
         QStringLiteral("Run in demo mode: visitor sessions, the demo banner, "
                        "visitors read-only.")},
        {QStringLiteral("tags"),
         QStringLiteral("Located tags per organisation (default 1200, up to "
                        "120000); 300 unlocated tags come on top."),
         QStringLiteral("n"), QString::number(defaults.locatedTags)},
        {QStringLiteral("latency"), QStringLiteral("Delay every reply by this many milliseconds."),
         QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("log-requests"),
         QStringLiteral("Print one line per request: method, path and query, status.")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the sample data (default 1)."),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("admin-password"),
         QStringLiteral("Password of admin@velt.local (default velt-admin)."),
         QStringLiteral("password"), defaults.adminPassword},
        {QStringLiteral("user-password"),
         QStringLiteral("Password of operator@velt.local (default velt-operator)."),
         QStringLiteral("password"), defaults.userPassword},
    });
    // process handles --help and unknown options itself and exits, before any value below is read.
    p.process(arguments);
    if (!p.positionalArguments().isEmpty())
        refuse(QStringLiteral("unexpected argument %1").arg(p.positionalArguments().first()));

    Options o;
    o.port = quint16(number(p, QStringLiteral("port"), 0, 65535));
    o.host = p.value(QStringLiteral("host"));
    o.demo = p.isSet(QStringLiteral("demo"));
    o.locatedTags = int(number(p, QStringLiteral("tags"), 0, 120000));
    // Latency is capped at 600000 ms, which is ten minutes.
    o.latencyMs = int(number(p, QStringLiteral("latency"), 0, 600000));
    o.logRequests = p.isSet(QStringLiteral("log-requests"));
    // The seed is read as a signed number, so its upper bound is the largest qint64, not the full
    // unsigned range.
    o.seed =
        std::uint64_t(number(p, QStringLiteral("seed"), 0, std::numeric_limits<qint64>::max()));
    o.adminPassword = p.value(QStringLiteral("admin-password"));
    o.userPassword = p.value(QStringLiteral("user-password"));
    // Length is counted in UTF-16 code units of the QString; both defaults are longer than eight.
    if (o.adminPassword.size() < 8 || o.userPassword.size() < 8)
        refuse(QStringLiteral("passwords must have at least 8 characters"));
    return o;
}

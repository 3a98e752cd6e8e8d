#pragma once

#include <QString>

#include <cstdint>

// The command-line settings of the stand-in.
struct Options
{
    quint16 port = 8000;
    QString host = QStringLiteral("127.0.0.1");
    bool demo = false;
    int locatedTags = 1200;
    int latencyMs = 0;
    bool logRequests = false;
    std::uint64_t seed = 1;
    QString adminPassword = QStringLiteral("velt-admin");
    QString userPassword = QStringLiteral("velt-operator");
};

// Reads the options from the command line; prints help or an error and exits where it must.
Options parseOptions(const QStringList &arguments);

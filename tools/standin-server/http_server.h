#pragma once

#include "router.h"

#include <QAbstractHttpServer>

// Turns HTTP exchanges into Requests for the router and writes its Replies, after the
// configured latency; optionally logs each exchange to standard output.
class StandinServer : public QAbstractHttpServer
{
public:
    StandinServer(Router &router, int latencyMs, bool logRequests)
        : m_router(router), m_latencyMs(latencyMs), m_logRequests(logRequests)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Router &m_router;
    int m_latencyMs;
    bool m_logRequests;
};

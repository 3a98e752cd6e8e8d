#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include "widgets/web_mercator.h"

class QNetworkAccessManager;
class QNetworkReply;

// Fetches raster tiles as <server>/{z}/{x}/{y}.png and decodes them off the UI thread. Requests
// name the application in their User-Agent and carry no credentials: no Authorization header,
// no cookies, no user info from the address. A disk cache answers for tiles that are still
// fresh by their HTTP caching headers and revalidates the others.
class TileLoader : public QObject
{
    Q_OBJECT

public:
    explicit TileLoader(QObject *parent = nullptr);
    ~TileLoader() override;

    // Tile servers: the build's VELT_TILE_SERVER_URL; the User-Agent: VELT_TILE_USER_AGENT.
    static QUrl defaultServer();
    static QString defaultUserAgent();
    // The tile folder under the platform's cache location.
    static QString defaultDiskCacheDirectory();

    QUrl server() const { return m_server; }
    // Cancels every running request: their tiles belong to the old server.
    void setServer(const QUrl &server);
    QString userAgent() const { return m_userAgent; }
    void setUserAgent(const QString &userAgent) { m_userAgent = userAgent; }
    // An empty directory keeps tiles in memory only.
    void setDiskCacheDirectory(const QString &directory);

    QUrl urlOf(const TileId &id) const;

    // Starts fetching a tile unless it is under way or failed a moment ago. A tile that keeps
    // failing waits twice as long each time, up to five minutes.
    void request(const TileId &id);
    bool isPending(const TileId &id) const;
    bool failedRecently(const TileId &id) const;
    int firstRetryDelay() const { return m_firstRetryMs; }
    void setFirstRetryDelay(int ms) { m_firstRetryMs = ms; }
    QList<TileId> pending() const;
    // Cancels the requests of tiles outside `wanted` (those already decoding still arrive).
    void retainOnly(const QSet<TileId> &wanted);
    void cancelAll();

Q_SIGNALS:
    void tileReady(const TileId &id, const QImage &image);
    void tileFailed(const TileId &id);

private:
    void finish(const TileId &id, QNetworkReply *reply);
    void decode(const TileId &id, const QByteArray &data);
    void fail(const TileId &id);

    QNetworkAccessManager *m_network;
    QUrl m_server;
    QString m_userAgent;
    QHash<TileId, QNetworkReply *> m_requests;
    QSet<TileId> m_decoding;
    struct Failure
    {
        qint64 retryAt; // msecs since epoch
        int count;
    };
    QHash<TileId, Failure> m_failures;
    int m_firstRetryMs = 15'000;
    quint64 m_generation = 0; // bumped by a server change; older results are dropped
};

/*
 * Downloads tiles through one network manager and decodes them on a worker thread. A reply
 * recorded in m_requests reaches finish, which either records a failure or passes the bytes to
 * decode; the tile then sits in m_decoding until the worker's image emits tileReady or tileFailed.
 * Failures set a retry time that request honours, and a server change bumps m_generation so that
 * older decodes are dropped.
 */
#include "widgets/tile_loader.h"

#include <QDateTime>
#include <QDir>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr qint64 kLongestRetryMs = 5 * 60'000;
constexpr int kStalledTransferMs = 20'000;
constexpr qint64 kDiskCacheBytes = 200LL * 1024 * 1024;

// Returns a null image when the bytes are not a readable image, and decode treats that as a
// failure.
QImage decodeTile(const QByteArray &data)
{
    QImage image;
    if (!image.loadFromData(data))
        return {};
    // Premultiplied is what the raster painter draws without converting on every paint.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

} // namespace

TileLoader::TileLoader(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_server(defaultServer()),
      m_userAgent(defaultUserAgent())
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

TileLoader::~TileLoader()
{
    // Aborting with the replies disconnected first keeps finish and fail from running on a
    // half-destroyed loader.
    cancelAll();
}

QUrl TileLoader::defaultServer()
{
    return QUrl(QStringLiteral(VELT_TILE_SERVER_URL));
}

QString TileLoader::defaultUserAgent()
{
    return QStringLiteral(VELT_TILE_USER_AGENT);
}

QString TileLoader::defaultDiskCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/tiles");
}

void TileLoader::setServer(const QUrl &server)
{
    if (server == m_server)
        return;
    cancelAll();
    // Backoffs earned on the old server do not carry over.
    m_decoding.clear();
    m_failures.clear();
    ++m_generation;
    m_server = server;
}

void TileLoader::setDiskCacheDirectory(const QString &directory)
{
    if (directory.isEmpty()) {
        m_network->setCache(nullptr);
        return;
    }
    QDir().mkpath(directory);
    auto *cache = new QNetworkDiskCache(m_network);
    cache->setCacheDirectory(directory);
    cache->setMaximumCacheSize(kDiskCacheBytes);
    m_network->setCache(cache); // the manager owns it and drops the previous one
}

QUrl TileLoader::urlOf(const TileId &id) const
{
    QUrl url = m_server;
    // A tile server needs no account; user info in the address would become an Authorization
    // header.
    url.setUserInfo(QString());
    QString path = url.path();
    // Trailing slashes are stripped: server path /tiles// and tile 3/4/2 give /tiles/3/4/2.png.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/%1/%2/%3.png").arg(id.z).arg(id.x).arg(id.y));
    return url;
}

void TileLoader::request(const TileId &id)
{
    // A repeat request for a tile that is in flight, decoding or inside its backoff window does
    // nothing.
    if (isPending(id) || failedRecently(id))
        return;
    QNetworkRequest request(urlOf(id));
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);
    // A transfer that stalls for 20 seconds ends with an error and goes through fail like any
    // other failure.
    request.setTransferTimeout(kStalledTransferMs);

    QNetworkReply *reply = m_network->get(request);
    m_requests.insert(id, reply);
    connect(reply, &QNetworkReply::finished, this, [this, id, reply] { finish(id, reply); });
}

bool TileLoader::isPending(const TileId &id) const
{
    return m_requests.contains(id) || m_decoding.contains(id);
}

bool TileLoader::failedRecently(const TileId &id) const
{
    const auto it = m_failures.constFind(id);
    return it != m_failures.cend() && QDateTime::currentMSecsSinceEpoch() < it->retryAt;
}

QList<TileId> TileLoader::pending() const
{
    QList<TileId> out = m_requests.keys();
    for (const TileId &id : m_decoding)
        out.append(id);
    return out;
}

void TileLoader::retainOnly(const QSet<TileId> &wanted)
{
    QList<TileId> dropped;
    for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it) {
        if (!wanted.contains(it.key()))
            dropped.append(it.key());
    }
    for (const TileId &id : dropped) {
        QNetworkReply *reply = m_requests.take(id);
        // abort would emit finished with an error, so disconnecting first keeps the tile out of
        // finish and out of the backoff.
        reply->disconnect(this); // a cancelled tile is no failure
        reply->abort();
        reply->deleteLater();
    }
}

void TileLoader::cancelAll()
{
    retainOnly({});
}

void TileLoader::finish(const TileId &id, QNetworkReply *reply)
{
    // Scheduled before the check, so the reply is freed on every path.
    reply->deleteLater();
    // Only the reply currently recorded for the tile is acted on; any other reply is just freed.
    if (m_requests.value(id) != reply)
        return;
    m_requests.remove(id);
    if (reply->error() != QNetworkReply::NoError) {
        fail(id);
        return;
    }
    decode(id, reply->readAll());
}

void TileLoader::decode(const TileId &id, const QByteArray &data)
{
    m_decoding.insert(id);
    auto *watcher = new QFutureWatcher<QImage>(this);
    const quint64 generation = m_generation;
    // generation is captured at the start, so after a server change the lambda returns without
    // touching m_decoding or emitting.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, id, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        m_decoding.remove(id);
        const QImage image = watcher->result();
        if (image.isNull()) {
            fail(id);
            return;
        }
        m_failures.remove(id);
        Q_EMIT tileReady(id, image);
    });
    // The future is set only after connecting, so the finished signal cannot be missed.
    watcher->setFuture(QtConcurrent::run(decodeTile, data));
}

void TileLoader::fail(const TileId &id)
{
    // Bounds the table: once it holds more than 4096 entries, every backoff is forgotten at once.
    if (m_failures.size() > 4096)
        m_failures.clear();
    const int count = m_failures.value(id, Failure{0, 0}).count + 1;
    // With the default 15000 ms, failures 1 to 5 wait 15, 30, 60, 120 and 240 s; the sixth's 480 s
    // is cut to 300 s.
    const qint64 wait = std::min(kLongestRetryMs, qint64(m_firstRetryMs) << std::min(count - 1, 8));
    m_failures.insert(id, {QDateTime::currentMSecsSinceEpoch() + wait, count});
    Q_EMIT tileFailed(id);
}

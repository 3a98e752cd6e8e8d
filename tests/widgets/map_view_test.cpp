/*
 * Tests the map widget against a small HTTP tile server on loopback, so tile fetching, caching and
 * request headers are checked without a real server. init() gives each test a fresh server and a
 * 512 × 512 map pointed at it; cleanup() destroys both. Camera tests check the Web Mercator
 * mapping through round trips and known bounds, and interaction tests send synthetic mouse, wheel
 * and help events. Tile tests script the server's reply per path to create outages, unanswered
 * requests, authentication challenges and caching headers. The last test writes a screenshot next
 * to the test binary.
 */
#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>
#include <optional>

#include "widgets/map_view.h"
#include "widgets/tile_cache.h"
#include "widgets/tile_loader.h"

namespace {

// A tile server on loopback. Each request is recorded; `respond` gives the reply of a path, or
// nothing to hold the request unanswered.
class FakeTileServer : public QObject
{
public:
    struct Request
    {
        QString path;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
    };
    // A scripted reply: status, body, and raw header lines written as given after Content-Length.
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QList<QByteArray> headers;
    };

    FakeTileServer()
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection; each socket is parented to the server object so it
            // is deleted with it, and each read hands it to serve().
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    // Every parsed request in arrival order, answered or not.
    QList<Request> requests;
    // Called with each request's path; an empty optional leaves the request unanswered and its
    // connection open.
    std::function<std::optional<Reply>(const QString &path)> respond;

private:
    void serve(QTcpSocket *socket)
    {
        // Bytes are buffered per socket because one request may arrive over several reads, or
        // several requests in one read.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        qsizetype end;
        // Each CRLF CRLF ends one request head, which is then cut from the buffer together with
        // its four separator bytes.
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            // Lines split on LF alone keep a trailing CR; trimmed() removes it from header values,
            // and the path is the second space-separated token of the request line.
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            Request request;
            request.path = QString::fromLatin1(lines.value(0).split(' ').value(1));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // A colon at position 0 or none at all means the line has no header name and is
                // skipped.
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            requests.append(request);
            const std::optional<Reply> reply = respond ? respond(request.path) : std::nullopt;
            if (!reply)
                continue;
            // The reason phrase is a fixed word; Content-Length lets the client find the body's
            // end on a connection that stays open.
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply->status) + " X\r\n";
            out += "Content-Length: " + QByteArray::number(reply->body.size()) + "\r\n";
            for (const QByteArray &h : reply->headers)
                out += h + "\r\n";
            socket->write(out + "\r\n" + reply->body);
        }
    }

    QTcpServer m_server;
    // Received bytes not yet parsed, per socket.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// A 256 × 256 PNG of one colour, the size of one tile.
QByteArray pngOf(const QColor &colour)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Every tile of one colour; a cookie offered with each, which must never come back.
std::function<std::optional<FakeTileServer::Reply>(const QString &)> solid(const QColor &colour)
{
    const QByteArray png = pngOf(colour);
    // The PNG is encoded once and captured by value, so every reply reuses the same bytes.
    return [png](const QString &) {
        return FakeTileServer::Reply{
            200, png, {"Content-Type: image/png", "Set-Cookie: s=1; Path=/"}};
    };
}

// Converted to RGB32 so pixelColor reports full opacity and compares equal to an opaque QColor.
QImage grabbed(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Sends the event straight to the widget; `buttons` is the state held during the event and
// `button` the one that changed, NoButton for moves.
void sendMouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Absolute tolerance, 1e-6 unless given.
bool near(double a, double b, double eps = 1e-6)
{
    return std::abs(a - b) < eps;
}

// The marker kind used for round pins; kind 2 is set up where a test needs it.
constexpr int kPin = 1;

} // namespace

class MapViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fitBounds_showsBoundsWithPadding_data();
    void fitBounds_showsBoundsWithPadding();
    void fitBounds_beforeFirstSize_waitsForIt();
    void screenPoint_roundTripsThroughPosition_data();
    void screenPoint_roundTripsThroughPosition();
    void visibleBounds_atKnownCamera_data();
    void visibleBounds_atKnownCamera();
    void moveTo_keepsViewInsideWorld();
    void cameraChanged_onlyOnChange();
    void wheel_zoomsAboutCursor();
    void drag_pansAndGesturesOffIgnoreIt();
    void markers_hitTopmostFirst();
    void markers_clickedUnlessDragged();
    void markers_toolTipShownAsPlainText();
    void attribution_placedInCorner_data();
    void attribution_placedInCorner();
    void cache_evictsLeastRecentlyUsed();
    void tiles_requestedWithUserAgentOnly();
    void tiles_outOfViewRequestsCancelledOnZoom();
    void tiles_parentStandsInWhileLoading();
    void tiles_diskCacheHonoursHeaders_data();
    void tiles_diskCacheHonoursHeaders();
    void tiles_failedTileTriedAgain();
    void tiles_hiddenMapFetchesNothing();
    void screenshot_withMarkers();

private:
    // Recreated for every test by init() and released by cleanup().
    std::unique_ptr<FakeTileServer> m_server;
    std::unique_ptr<MapView> m_map;
};

void MapViewTest::initTestCase()
{
    // Redirects QStandardPaths to test locations so anything stored under standard paths stays
    // apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void MapViewTest::init()
{
    // A fresh server per test keeps each test's request list to its own requests; by default every
    // tile is one solid colour.
    m_server = std::make_unique<FakeTileServer>();
    m_server->respond = solid(QColor(10, 200, 30));
    m_map = std::make_unique<MapView>();
    // Never the real tile server from a test: every map talks to the fake on loopback.
    m_map->setTileServer(m_server->url());
    // Tests other than the disk-cache one pass an empty directory; that test gives each map a
    // temporary directory of its own.
    m_map->tileLoader()->setDiskCacheDirectory(QString());
    // Two tiles a side: at zoom 1 the 512-pixel world fills the view exactly.
    m_map->resize(512, 512);
}

void MapViewTest::cleanup()
{
    // The map goes first, while the server it may still be connected to exists.
    m_map.reset();
    m_server.reset();
}

void MapViewTest::fitBounds_showsBoundsWithPadding_data()
{
    QTest::addColumn<GeoBounds>("bounds");
    QTest::addColumn<double>("padding");
    QTest::addColumn<double>("maxZoom");
    QTest::addColumn<double>("zoom"); // < 0: only check that the bounds fit tightly

    // A single point has no extent, so fitting it reaches the highest zoom allowed, 19 or 12, and
    // centres it.
    QTest::newRow("one point: the highest zoom")
        << GeoBounds{45.5, -73.6, 45.5, -73.6} << 48.0 << 19.0 << 19.0;
    QTest::newRow("one point, lower limit") << GeoBounds{10, 10, 10, 10} << 0.0 << 12.0 << 12.0;
    QTest::newRow("Montreal to Toronto, padding 48")
        << GeoBounds{43.65, -79.38, 45.5, -73.57} << 48.0 << 19.0 << -1.0;
    QTest::newRow("no padding") << GeoBounds{43.65, -79.38, 45.5, -73.57} << 0.0 << 19.0 << -1.0;
    QTest::newRow("east-west line") << GeoBounds{45, -74, 45, -73} << 20.0 << 19.0 << -1.0;
    QTest::newRow("north-south line") << GeoBounds{44, -73, 45, -73} << 20.0 << 19.0 << -1.0;
    // 300 pixels a side leaves no room in 512: the padding gives way.
    QTest::newRow("padding too large") << GeoBounds{0, 0, 1, 1} << 300.0 << 19.0 << -1.0;
}

void MapViewTest::fitBounds_showsBoundsWithPadding()
{
    QFETCH(GeoBounds, bounds);
    QFETCH(double, padding);
    QFETCH(double, maxZoom);
    QFETCH(double, zoom);
    m_map->setZoomLimits(0, maxZoom);
    m_map->fitBounds(bounds, padding);

    QVERIFY(std::isfinite(m_map->zoom()));
    // Rows with an expected zoom check it and that the bounds' centre lands at the view's middle
    // (256, 256).
    if (zoom >= 0) {
        QCOMPARE(m_map->zoom(), zoom);
        const QPointF p = m_map->screenPointOf(bounds.centre());
        QVERIFY(near(p.x(), 256, 1e-6) && near(p.y(), 256, 1e-6));
        return;
    }
    // Padding applies only while both sides fit: 2 × 300 = 600 exceeds 512, so that row expects
    // none.
    const double room = 2 * padding < 512 ? padding : 0;
    const QPointF nw = m_map->screenPointOf({bounds.north, bounds.west});
    const QPointF se = m_map->screenPointOf({bounds.south, bounds.east});
    QVERIFY2(nw.x() >= room - 1e-6 && nw.y() >= room - 1e-6 && se.x() <= 512 - room + 1e-6 &&
                 se.y() <= 512 - room + 1e-6,
             "the bounds stick out of the padded view");
    // Tight on the axis that limits the zoom, and centred.
    QVERIFY(near(nw.x(), room) || near(nw.y(), room));
    // Centred means symmetric corners: their x values, and their y values, add up to the view's
    // 512.
    QVERIFY(near(nw.x() + se.x(), 512) && near(nw.y() + se.y(), 512));
}

void MapViewTest::fitBounds_beforeFirstSize_waitsForIt()
{
    MapView map;
    map.setTileServer(m_server->url());
    map.tileLoader()->setDiskCacheDirectory(QString());
    // A zero-sized view; the fit must not be lost but applied once a real size arrives.
    map.resize(0, 0);
    const GeoBounds bounds{43.65, -79.38, 45.5, -73.57};
    map.fitBounds(bounds, 48);
    QCOMPARE(map.zoom(), 2.0); // nothing to fit into yet
    map.resize(800, 600);
    map.show();
    // QTRY_VERIFY processes events while it polls, so a fit done on a later resize or show event
    // counts; a zoom above 5 shows it used the 800 × 600 size.
    QTRY_VERIFY(map.zoom() > 5);
    const QPointF nw = map.screenPointOf({bounds.north, bounds.west});
    QVERIFY(nw.x() >= 48 - 1e-6 && nw.y() >= 48 - 1e-6);
}

void MapViewTest::screenPoint_roundTripsThroughPosition_data()
{
    QTest::addColumn<GeoPosition>("centre");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("point");

    QTest::newRow("Montreal z4 middle")
        << GeoPosition{45.5017, -73.5673} << 4.0 << QPointF(256, 256);
    QTest::newRow("Montreal z13 corner") << GeoPosition{45.5017, -73.5673} << 13.0 << QPointF(0, 0);
    QTest::newRow("Berlin z17.7") << GeoPosition{52.52, 13.405} << 17.7 << QPointF(500.5, 3.25);
    QTest::newRow("Sydney z19") << GeoPosition{-33.8688, 151.2093} << 19.0 << QPointF(100, 400);
}

void MapViewTest::screenPoint_roundTripsThroughPosition()
{
    QFETCH(GeoPosition, centre);
    QFETCH(double, zoom);
    QFETCH(QPointF, point);
    // moveTo keeps the camera exactly as given, and screenPointOf must invert positionAt to within
    // 1e-6 pixels at whole and fractional zooms alike.
    m_map->moveTo(centre, zoom);
    QCOMPARE(m_map->centre(), centre);
    QCOMPARE(m_map->zoom(), zoom);
    const QPointF back = m_map->screenPointOf(m_map->positionAt(point));
    QVERIFY(near(back.x(), point.x()) && near(back.y(), point.y()));
    const QPointF middle = m_map->screenPointOf(centre);
    // The camera's centre lands on the view's middle.
    QVERIFY(near(middle.x(), 256) && near(middle.y(), 256));
}

void MapViewTest::visibleBounds_atKnownCamera_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<GeoPosition>("centre");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<GeoBounds>("bounds");

    // kMaxLatitude is where the square Mercator world ends, so a view of the whole world reports
    // it as its north and south.
    const double edge = mercator::kMaxLatitude;
    QTest::newRow("the whole world at z1")
        << QSize(512, 512) << GeoPosition{0, 0} << 1.0 << GeoBounds{-edge, -180, edge, 180};
    // World pixels 384..640 of 1024: longitudes ±45, latitudes ±atan(sinh(π/4)).
    QTest::newRow("middle quarter at z2")
        << QSize(256, 256) << GeoPosition{0, 0} << 2.0 << GeoBounds{-40.979898, -45, 40.979898, 45};
    // A world narrower than the view: the bounds stop at its edges.
    QTest::newRow("world smaller than the view")
        << QSize(800, 600) << GeoPosition{30, 30} << 1.0 << GeoBounds{-edge, -180, edge, 180};
}

void MapViewTest::visibleBounds_atKnownCamera()
{
    QFETCH(QSize, size);
    QFETCH(GeoPosition, centre);
    QFETCH(double, zoom);
    QFETCH(GeoBounds, bounds);
    m_map->resize(size);
    m_map->moveTo(centre, zoom);
    const GeoBounds got = m_map->visibleBounds();
    QVERIFY2(near(got.south, bounds.south) && near(got.west, bounds.west) &&
                 near(got.north, bounds.north) && near(got.east, bounds.east),
             qPrintable(QStringLiteral("got %1 %2 %3 %4")
                            .arg(got.south)
                            .arg(got.west)
                            .arg(got.north)
                            .arg(got.east)));
}

void MapViewTest::moveTo_keepsViewInsideWorld()
{
    m_map->moveTo({89, 0}, 3); // the view's top would stand above the world's
    // The view is pushed down until the world's top edge, at kMaxLatitude, is at screen y 0.
    QVERIFY(near(m_map->screenPointOf({mercator::kMaxLatitude, 0}).y(), 0, 1e-6));
    m_map->moveTo({0, 179}, 3);
    // Likewise the world's east edge at 180 is held at the view's right edge, x 512.
    QVERIFY(near(m_map->screenPointOf({0, 180}).x(), 512, 1e-6));
    m_map->setZoomLimits(0, 19);
    m_map->moveTo({10, 10}, 25);
    QCOMPARE(m_map->zoom(), 19.0);
    // −3 clamps to the lower limit 0, where the world is 256 pixels, smaller than the view.
    m_map->moveTo({10, 10}, -3);
    QCOMPARE(m_map->zoom(), 0.0);
    QCOMPARE(m_map->centre(), (GeoPosition{0, 0})); // the world fits: it is centred
}

void MapViewTest::cameraChanged_onlyOnChange()
{
    // cameraChanged carries the new centre and zoom as its two arguments.
    QSignalSpy spy(m_map.get(), &MapView::cameraChanged);
    m_map->moveTo({45.5017, -73.5673}, 4);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<GeoPosition>(), (GeoPosition{45.5017, -73.5673}));
    QCOMPARE(spy.at(0).at(1).toDouble(), 4.0);
    // Moving to the current camera emits nothing; fitting the same bounds twice emits once, since
    // the second fit yields the same camera.
    m_map->moveTo(m_map->centre(), m_map->zoom());
    QCOMPARE(spy.count(), 1);
    m_map->fitBounds({45, -74, 46, -73}, 48);
    QCOMPARE(spy.count(), 2);
    m_map->fitBounds({45, -74, 46, -73}, 48);
    QCOMPARE(spy.count(), 2);
}

void MapViewTest::wheel_zoomsAboutCursor()
{
    m_map->show();
    m_map->moveTo({45.5017, -73.5673}, 10);
    const QPointF cursor(100, 400);
    const GeoPosition under = m_map->positionAt(cursor);
    // An angle delta of 240 is two standard wheel steps of 120 and raises the zoom by exactly one
    // level, about the cursor rather than the view's middle.
    QWheelEvent wheel(cursor, m_map->mapToGlobal(cursor), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_map.get(), &wheel);
    QCOMPARE(m_map->zoom(), 11.0);
    // The position under the cursor before the zoom is still under it afterwards.
    const QPointF after = m_map->screenPointOf(under);
    QVERIFY(near(after.x(), cursor.x(), 1e-6) && near(after.y(), cursor.y(), 1e-6));

    // A double click zooms in by one more level.
    QTest::mouseDClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    QCOMPARE(m_map->zoom(), 12.0);
}

void MapViewTest::drag_pansAndGesturesOffIgnoreIt()
{
    m_map->show();
    m_map->moveTo({45.5017, -73.5673}, 10);
    // The position under the press must end up under the release point: the map follows the
    // pointer by the full (60, 50).
    const GeoPosition grabbedAt = m_map->positionAt({200, 200});
    sendMouse(m_map.get(), QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton);
    sendMouse(m_map.get(), QEvent::MouseMove, {230, 220}, Qt::LeftButton, Qt::NoButton);
    sendMouse(m_map.get(), QEvent::MouseMove, {260, 250}, Qt::LeftButton, Qt::NoButton);
    sendMouse(m_map.get(), QEvent::MouseButtonRelease, {260, 250}, Qt::NoButton);
    const QPointF now = m_map->screenPointOf(grabbedAt);
    QVERIFY2(near(now.x(), 260, 1e-6) && near(now.y(), 250, 1e-6), "the map does not follow");

    // From here the same gestures must change neither centre nor zoom.
    m_map->setGesturesEnabled(false);
    const GeoPosition before = m_map->centre();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 200),
                      m_map->mapToGlobal(QPointF(200, 200)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(m_map.get(), &press);
    QVERIFY2(!press.isAccepted(), "with gestures off a press belongs to the parent");
    sendMouse(m_map.get(), QEvent::MouseMove, {260, 250}, Qt::LeftButton, Qt::NoButton);
    QWheelEvent wheel(QPointF(10, 10), m_map->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_map.get(), &wheel);
    QTest::mouseDClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    QCOMPARE(m_map->centre(), before);
    QCOMPARE(m_map->zoom(), 10.0);

    // A box drawn by the screen maps to the bounds under it.
    const GeoBounds box = m_map->boundsOf(QRectF(QPointF(300, 300), QPointF(100, 50)));
    // The rectangle is given from bottom-right to top-left; the expected bounds span the positions
    // under the same two corners, so corner order does not matter.
    QCOMPARE(box, GeoBounds::spanning(m_map->positionAt({100, 50}), m_map->positionAt({300, 300})));
}

void MapViewTest::markers_hitTopmostFirst()
{
    m_map->moveTo({0, 0}, 5);
    m_map->setMarkerKind(
        kPin, {[](QPainter &, const QRectF &, int) {}, MapMarkerKind::Shape::Ellipse, {}});
    m_map->setMarkerKind(
        2, {[](QPainter &, const QRectF &, int) {}, MapMarkerKind::Shape::Rectangle, {}});
    const GeoPosition c = m_map->positionAt({256, 256});
    const GeoPosition right = m_map->positionAt({266, 256});
    // A marker's 30 × 30 box is centred on its position: marker 0 covers x 241 … 271, marker 1 251
    // … 281, marker 2 251 … 261. Pixel 262 is in 0 and 1 and the later wins; 245 is in 0 alone;
    // (243, 243) is about 18.4 from the centre, beyond the radius of 15.
    m_map->setMarkers({{c, {30, 30}, kPin}, {right, {30, 30}, kPin}, {c, {10, 10}, 2}});

    QCOMPARE(m_map->markerAt({256, 256}), std::optional<int>(2)); // the last one is on top
    QCOMPARE(m_map->markerAt({262, 256}), std::optional<int>(1));
    QCOMPARE(m_map->markerAt({245, 256}), std::optional<int>(0));
    // The corner of a round marker's box is not the marker.
    QCOMPARE(m_map->markerAt({243, 243}), std::nullopt);
    QCOMPARE(m_map->markerAt({100, 100}), std::nullopt);
}

void MapViewTest::markers_clickedUnlessDragged()
{
    m_map->show();
    m_map->moveTo({0, 0}, 5);
    m_map->setMarkerKind(
        kPin, {[](QPainter &, const QRectF &, int) {}, MapMarkerKind::Shape::Ellipse, {}});
    m_map->setMarkers({{m_map->positionAt({256, 256}), {30, 30}, kPin}});
    QSignalSpy clicked(m_map.get(), &MapView::markerClicked);

    // A click a couple of pixels off the marker's centre emits markerClicked with its index.
    QTest::mouseClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(258, 254));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 0);

    const GeoPosition centre = m_map->centre();
    // The press starts on the marker; moving 44 pixels away and back is a drag, and since the
    // pointer returns to where it started, the map ends where it began.
    sendMouse(m_map.get(), QEvent::MouseButtonPress, {256, 256}, Qt::LeftButton);
    sendMouse(m_map.get(), QEvent::MouseMove, {300, 256}, Qt::LeftButton, Qt::NoButton);
    sendMouse(m_map.get(), QEvent::MouseMove, {256, 256}, Qt::LeftButton, Qt::NoButton);
    sendMouse(m_map.get(), QEvent::MouseButtonRelease, {256, 256}, Qt::NoButton);
    QCOMPARE(clicked.count(), 1); // a drag that starts on a marker pans, it does not click
    QVERIFY(near(m_map->screenPointOf(centre).x(), 256, 1e-6));

    // A click away from any marker emits nothing.
    QTest::mouseClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(clicked.count(), 1);
}

void MapViewTest::markers_toolTipShownAsPlainText()
{
    m_map->show();
    m_map->moveTo({0, 0}, 5);
    // The tool-tip text contains tag-like text and a newline that must be shown as written.
    m_map->setMarkerKind(kPin,
                         {[](QPainter &, const QRectF &, int) {}, MapMarkerKind::Shape::Ellipse,
                          [](int) { return QStringLiteral("<b>Freezer</b>\nE280"); }});
    m_map->setMarkers({{m_map->positionAt({256, 256}), {30, 30}, kPin}});
    // A help event at the marker asks the widget for its tool tip; QToolTip is then polled until
    // visible.
    QHelpEvent help(QEvent::ToolTip, QPoint(256, 256), m_map->mapToGlobal(QPoint(256, 256)));
    QCoreApplication::sendEvent(m_map.get(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tags show up as entities, so the label is displayed literally rather than formatted.
    QVERIFY2(QToolTip::text().contains(QStringLiteral("&lt;b&gt;Freezer&lt;/b&gt;")),
             "a tag name is read as markup");
    QVERIFY(QToolTip::text().contains(QStringLiteral("E280")));
}

void MapViewTest::attribution_placedInCorner_data()
{
    QTest::addColumn<int>("corner");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("bottom");

    QTest::newRow("bottom right, flush") << int(Qt::BottomRightCorner) << QPoint() << true << true;
    QTest::newRow("bottom right, offset")
        << int(Qt::BottomRightCorner) << QPoint(16, 8) << true << true;
    QTest::newRow("top left, offset") << int(Qt::TopLeftCorner) << QPoint(4, 6) << false << false;
    QTest::newRow("bottom left") << int(Qt::BottomLeftCorner) << QPoint(3, 0) << false << true;
}

void MapViewTest::attribution_placedInCorner()
{
    QFETCH(int, corner);
    QFETCH(QPoint, offset);
    QFETCH(bool, right);
    QFETCH(bool, bottom);
    // The offset is measured inward from the chosen corner's two edges.
    m_map->setAttributionPlacement(Qt::Corner(corner), offset);
    const QRect r = m_map->attributionRect();
    // The box must be wider than the attribution's name in the map's font.
    QVERIFY(r.width() >
            QFontMetrics(m_map->font()).horizontalAdvance(QStringLiteral("OpenStreetMap")));
    // QRect::right() and bottom() are one less than the exclusive edge, hence + 1: a flush box
    // ending at 511 gives 512 − 512 = 0.
    QCOMPARE(right ? 512 - (r.right() + 1) : r.left(), offset.x());
    QCOMPARE(bottom ? 512 - (r.bottom() + 1) : r.top(), offset.y());
}

void MapViewTest::cache_evictsLeastRecentlyUsed()
{
    // Room for three tiles.
    TileCache cache(3);
    const TileId a{1, 0, 0}, b{1, 1, 0}, c{1, 0, 1}, d{1, 1, 1};
    cache.insert(a, QImage(1, 1, QImage::Format_RGB32));
    cache.insert(b, QImage(1, 1, QImage::Format_RGB32));
    cache.insert(c, QImage(1, 1, QImage::Format_RGB32));
    QVERIFY(cache.find(a)); // a is now the most recently used; b the least
    // The fourth insert exceeds the capacity and evicts b, the least recently used.
    cache.insert(d, QImage(1, 1, QImage::Format_RGB32));
    QCOMPARE(cache.size(), 3);
    QVERIFY(!cache.contains(b));
    QVERIFY(cache.contains(a) && cache.contains(c) && cache.contains(d));
    cache.insert(c, QImage(2, 2, QImage::Format_RGB32)); // replacing counts as a use
    // From oldest use, the order is now a, d, c: a was found, then d inserted, then c replaced.
    // Shrinking to two drops a.
    cache.setCapacity(2);
    QVERIFY(!cache.contains(a));
    // c holds the 2 × 2 image that replaced it.
    QCOMPARE(cache.find(c)->width(), 2);
}

void MapViewTest::tiles_requestedWithUserAgentOnly()
{
    QUrl server = m_server->url();
    server.setUserInfo(QStringLiteral("someone:secret")); // must not turn into credentials
    // Tile paths go under this prefix: the zoom, then two tile coordinates, ending in .png.
    server.setPath(QStringLiteral("/osm/"));
    m_map->setTileServer(server);
    // Every request must carry exactly this user agent.
    m_map->tileLoader()->setUserAgent(QStringLiteral("VeltDashboard/9.9 (+ops@example.org)"));
    // One tile asks for a password; it gets none and stays missing.
    auto tiles = solid(QColor(10, 200, 30));
    // Every tile is served except one of zoom 2, refused with 401 and a Basic challenge; it must
    // be neither answered with the URL's user info nor cached.
    m_server->respond = [tiles](const QString &path) -> std::optional<FakeTileServer::Reply> {
        if (path == QStringLiteral("/osm/2/0/0.png"))
            return FakeTileServer::Reply{401, {}, {"WWW-Authenticate: Basic realm=\"tiles\""}};
        return tiles(path);
    };
    m_map->moveTo({0, 0}, 1); // four tiles fill 512 × 512
    m_map->show();

    // Zoom 1 is a 2 × 2 grid filling the view: four tiles, four requests.
    QTRY_COMPARE(m_map->tileCache().size(), 4);
    QStringList paths;
    for (const FakeTileServer::Request &r : m_server->requests)
        paths.append(r.path);
    paths.sort();
    QCOMPARE(paths,
             (QStringList{"/osm/1/0/0.png", "/osm/1/0/1.png", "/osm/1/1/0.png", "/osm/1/1/1.png"}));
    QTRY_COMPARE(grabbed(*m_map).pixelColor(100, 100), QColor(10, 200, 30));
    QCOMPARE(grabbed(*m_map).pixelColor(400, 300), QColor(10, 200, 30));

    // Requests after the first replies, which offered a cookie.
    m_map->moveTo({0, 0}, 2);
    QTRY_VERIFY(m_map->tileLoader()->pending().isEmpty());
    // Zoom 2 needs 16 tiles and 15 arrive; the request count may be higher if the refused tile is
    // asked for again.
    QTRY_COMPARE(m_map->tileCache().size(), 4 + 15);
    QVERIFY(m_server->requests.size() >= 4 + 16);
    // Every request, before and after the cookie was offered, has the user agent and no
    // Authorization or Cookie header.
    for (const FakeTileServer::Request &r : m_server->requests) {
        QCOMPARE(r.headers.value("user-agent"), QByteArray("VeltDashboard/9.9 (+ops@example.org)"));
        QVERIFY2(!r.headers.contains("authorization"), "a tile request carries credentials");
        QVERIFY2(!r.headers.contains("cookie"), "a tile request carries the server's cookie");
    }
}

void MapViewTest::tiles_outOfViewRequestsCancelledOnZoom()
{
    m_server->respond = [](const QString &) { return std::nullopt; }; // never answers
    m_map->moveTo({45.5017, -73.5673}, 10);
    m_map->show();
    QTRY_VERIFY(!m_map->tileLoader()->pending().isEmpty());
    // Only tiles of zoom 10 are in flight before the zoom changes.
    for (const TileId &id : m_map->tileLoader()->pending())
        QCOMPARE(id.z, 10);

    // Right after moving to zoom 14, with no event processed, no request of zoom 10 may remain.
    m_map->moveTo({45.5017, -73.5673}, 14);
    const QList<TileId> pending = m_map->tileLoader()->pending();
    QVERIFY(!pending.isEmpty());
    for (const TileId &id : pending)
        QVERIFY2(id.z == 14, "a tile of the old zoom is still being fetched");

    // Panning far away drops the tiles left behind as well.
    m_map->moveTo({-33.8688, 151.2093}, 14);
    // Remaining requests must lie within three tiles of the one under the new centre, in both
    // directions.
    const TileId sydney = mercator::tileAt({-33.8688, 151.2093}, 14);
    for (const TileId &id : m_map->tileLoader()->pending())
        QVERIFY(std::abs(id.x - sydney.x) <= 3 && std::abs(id.y - sydney.y) <= 3);
}

void MapViewTest::tiles_parentStandsInWhileLoading()
{
    const QByteArray png = pngOf(QColor(200, 40, 40));
    // Only zoom 3 tiles are served.
    m_server->respond = [png](const QString &path) -> std::optional<FakeTileServer::Reply> {
        if (path.startsWith(QStringLiteral("/3/")))
            return FakeTileServer::Reply{200, png, {}};
        return std::nullopt; // the finer level never comes
    };
    m_map->moveTo({45.5017, -73.5673}, 3);
    m_map->show();
    // Waits until the zoom 3 tile under the centre is cached and painted.
    QTRY_VERIFY(m_map->tileCache().contains(mercator::tileAt({45.5017, -73.5673}, 3)));
    QTRY_COMPARE(grabbed(*m_map).pixelColor(256, 256), QColor(200, 40, 40));

    // At zoom 5 the matching tile is missing, yet the view's middle still shows the colour of its
    // zoom 3 ancestor.
    m_map->moveTo({45.5017, -73.5673}, 5);
    QVERIFY(!m_map->tileCache().contains(mercator::tileAt({45.5017, -73.5673}, 5)));
    QCOMPARE(grabbed(*m_map).pixelColor(256, 256), QColor(200, 40, 40));
}

void MapViewTest::tiles_diskCacheHonoursHeaders_data()
{
    QTest::addColumn<QByteArray>("cacheHeader");
    QTest::addColumn<bool>("askedAgain");

    QTest::newRow("fresh for an hour") << QByteArray("Cache-Control: max-age=3600") << false;
    QTest::newRow("must revalidate") << QByteArray("Cache-Control: no-cache") << true;
}

void MapViewTest::tiles_diskCacheHonoursHeaders()
{
    QFETCH(QByteArray, cacheHeader);
    QFETCH(bool, askedAgain);
    // Both runs share this directory, so the second map finds what the first stored.
    QTemporaryDir dir;
    const QByteArray png = pngOf(QColor(20, 20, 220));
    // Each reply carries a fixed ETag and the row's caching header.
    m_server->respond = [&](const QString &) {
        return FakeTileServer::Reply{
            200, png, {cacheHeader, "ETag: \"t1\"", "Content-Type: image/png"}};
    };
    // A new map per run, so the disk cache is the only state the runs share; each waits for its
    // single zoom 0 tile.
    auto run = [&] {
        MapView map;
        map.setTileServer(m_server->url());
        map.tileLoader()->setDiskCacheDirectory(dir.path());
        map.resize(256, 256);
        map.moveTo({0, 0}, 0); // one tile
        map.show();
        QTRY_VERIFY(map.tileCache().size() == 1);
    };
    run();
    QCOMPARE(m_server->requests.size(), 1);
    run();
    // max-age=3600 stays fresh, so the second run reads from disk; no-cache forces a conditional
    // request carrying the stored ETag in If-None-Match.
    QCOMPARE(m_server->requests.size(), askedAgain ? 2 : 1);
    if (askedAgain)
        QCOMPARE(m_server->requests.at(1).headers.value("if-none-match"), QByteArray("\"t1\""));
}

void MapViewTest::tiles_failedTileTriedAgain()
{
    const QByteArray png = pngOf(QColor(90, 90, 10));
    // Counts replies; only the first is the outage.
    int served = 0;
    m_server->respond = [&](const QString &) {
        // The first answer is an outage, then the server is back.
        return ++served == 1 ? FakeTileServer::Reply{503, {}, {}}
                             : FakeTileServer::Reply{200, png, {}};
    };
    // A short first retry delay: the tile fails once and is asked for again 100 ms later.
    m_map->tileLoader()->setFirstRetryDelay(100);
    m_map->resize(256, 256);
    m_map->moveTo({0, 0}, 0);
    m_map->show();
    QTRY_COMPARE(m_map->tileCache().size(), 1);
    // Exactly two requests: the failure and the retry that succeeds.
    QCOMPARE(m_server->requests.size(), 2);
    QTRY_COMPARE(grabbed(*m_map).pixelColor(128, 128), QColor(90, 90, 10));
}

void MapViewTest::tiles_hiddenMapFetchesNothing()
{
    // Camera changes before show() must not fetch: after 50 ms of event processing nothing is
    // pending and nothing has reached the server.
    m_map->moveTo({45.5017, -73.5673}, 8);
    m_map->fitBounds({45, -74, 46, -73}, 10);
    QTest::qWait(50);
    QVERIFY(m_map->tileLoader()->pending().isEmpty());
    QVERIFY(m_server->requests.isEmpty());
    // Showing the map starts fetching.
    m_map->show();
    QTRY_VERIFY(!m_server->requests.isEmpty());
}

void MapViewTest::screenshot_withMarkers()
{
    // Tiles with a grid, so the picture shows where tiles meet.
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(230, 228, 220));
    {
        QPainter p(&tile);
        p.setPen(QColor(180, 180, 170));
        p.drawRect(0, 0, 255, 255);
        p.drawLine(0, 128, 256, 128);
        p.drawLine(128, 0, 128, 256);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    // Every path gets the same grid tile.
    m_server->respond = [png](const QString &) { return FakeTileServer::Reply{200, png, {}}; };

    m_map->resize(640, 420);
    // Each kind's drawer paints a circle inset one pixel into the marker's box; kind 2 also prints
    // index × 7 + 3 in its middle.
    m_map->setMarkerKind(kPin, {[](QPainter &p, const QRectF &box, int) {
                                    p.setPen(QPen(Qt::white, 2));
                                    p.setBrush(QColor(74, 222, 128));
                                    p.drawEllipse(box.adjusted(1, 1, -1, -1));
                                },
                                MapMarkerKind::Shape::Ellipse,
                                {}});
    m_map->setMarkerKind(2, {[](QPainter &p, const QRectF &box, int index) {
                                 p.setPen(QPen(Qt::white, 2));
                                 p.setBrush(QColor(52, 161, 221, 224));
                                 p.drawEllipse(box.adjusted(1, 1, -1, -1));
                                 p.drawText(box, Qt::AlignCenter, QString::number(index * 7 + 3));
                             },
                             MapMarkerKind::Shape::Ellipse,
                             {}});
    m_map->setMarkers({{{45.5017, -73.5673}, {30, 30}, kPin},
                       {{45.55, -73.7}, {40, 40}, 2},
                       {{45.45, -73.45}, {34, 34}, 2},
                       {{45.52, -73.60}, {30, 30}, kPin}});
    m_map->setAttributionPlacement(Qt::BottomRightCorner);
    m_map->moveTo({45.5017, -73.5673}, 10.5);
    m_map->show();
    // Waits until nothing is pending and at least one tile is cached.
    QTRY_VERIFY(m_map->tileLoader()->pending().isEmpty() && m_map->tileCache().size() > 0);
    const QImage shot = grabbed(*m_map);
    // The picture is written into the test build directory, given to the compiler as a macro.
    QVERIFY(shot.save(QStringLiteral(VELT_TEST_BINARY_DIR "/map_view_screenshot.png")));
    const QPointF pin = m_map->screenPointOf({45.5017, -73.5673});
    // The pin's centre pixel must show its fill colour: markers are drawn over the tiles and the
    // white outline stays at the edge.
    QCOMPARE(shot.pixelColor(pin.toPoint()), QColor(74, 222, 128));
}

// Creates the application object the widgets need and runs each private slot as a test; the moc
// include provides the meta-object for MapViewTest.
QTEST_MAIN(MapViewTest)
#include "map_view_test.moc"

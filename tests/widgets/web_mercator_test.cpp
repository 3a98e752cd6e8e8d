/*
 * Checks the mercator helpers against hand-computed values: projection to world pixels and back,
 * tile indices, latitude clamping, the tile level for a zoom and pixel ratio, and GeoBounds. Each
 * data-driven check pairs a _data slot that adds named rows with a slot that fetches them, so
 * QtTest runs the check once per row and reports failures by row name.
 */
#include <QTest>

#include "widgets/map_camera.h"
#include "widgets/web_mercator.h"

class WebMercatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void project_knownPoints_data();
    void project_knownPoints();
    void unproject_roundTrips_data();
    void unproject_roundTrips();
    void tileAt_knownTiles_data();
    void tileAt_knownTiles();
    void latitude_clampedToWorldEdge();
    void tileLevel_byZoomAndPixelRatio_data();
    void tileLevel_byZoomAndPixelRatio();
    void bounds_spanningAndContains();
};

// The expected points fit a world square of 256·2^zoom pixels measured from the north-west corner:
// at zoom 2 the world is 1024 wide, so 90°E on the equator lands at (90+180)/360·1024 = 768 across
// and 512 down.
void WebMercatorTest::project_knownPoints_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("world");

    QTest::newRow("origin z0") << 0.0 << 0.0 << 0.0 << QPointF(128, 128);
    QTest::newRow("origin z1") << 0.0 << 0.0 << 1.0 << QPointF(256, 256);
    QTest::newRow("north-west corner z2")
        << mercator::kMaxLatitude << -180.0 << 2.0 << QPointF(0, 0);
    QTest::newRow("south-east corner z3")
        << -mercator::kMaxLatitude << 180.0 << 3.0 << QPointF(2048, 2048);
    QTest::newRow("equator 90E z2") << 0.0 << 90.0 << 2.0 << QPointF(768, 512);
    // 256·2^1.5 ≈ 724.077, so the centre sits at half of that.
    QTest::newRow("fractional zoom 1.5") << 0.0 << 0.0 << 1.5 << QPointF(362.038672, 362.038672);
    QTest::newRow("Montreal z4") << 45.5017 << -73.5673 << 4.0 << QPointF(1210.967609, 1465.325438);
}

void WebMercatorTest::project_knownPoints()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, zoom);
    QFETCH(QPointF, world);
    const QPointF got = mercator::project({latitude, longitude}, zoom);
    // Points are compared within 1e-5 pixels, and a failure prints the point actually returned.
    QVERIFY2(
        std::abs(got.x() - world.x()) < 1e-5 && std::abs(got.y() - world.y()) < 1e-5,
        qPrintable(QStringLiteral("got %1, %2").arg(got.x(), 0, 'f', 6).arg(got.y(), 0, 'f', 6)));
}

void WebMercatorTest::unproject_roundTrips_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("zoom");

    QTest::newRow("origin") << 0.0 << 0.0 << 0.0;
    QTest::newRow("Berlin z10") << 52.52 << 13.405 << 10.0;
    QTest::newRow("Sydney z8.3") << -33.8688 << 151.2093 << 8.3;
    QTest::newRow("near the antimeridian z19") << 64.1 << -179.999 << 19.0;
    QTest::newRow("far south z5") << -80.0 << 45.0 << 5.0;
}

void WebMercatorTest::unproject_roundTrips()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, zoom);
    const GeoPosition back =
        mercator::unproject(mercator::project({latitude, longitude}, zoom), zoom);
    // 1e-9 degrees is finer than a pixel even at zoom 19, so unproject must invert project up to
    // floating-point rounding.
    QVERIFY(std::abs(back.latitude - latitude) < 1e-9);
    QVERIFY(std::abs(back.longitude - longitude) < 1e-9);
}

void WebMercatorTest::tileAt_knownTiles_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("z");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // Expected indices are 2^z times the projected fraction, rounded down: Berlin at zoom 10 is
    // 1024·193.405/360 ≈ 550.1 across, so x is 550.
    QTest::newRow("Berlin z10") << 52.52 << 13.405 << 10 << 550 << 335;
    QTest::newRow("London z12") << 51.5074 << -0.1278 << 12 << 2046 << 1362;
    QTest::newRow("Montreal z13") << 45.5017 << -73.5673 << 13 << 2421 << 2930;
    QTest::newRow("Sydney z8") << -33.8688 << 151.2093 << 8 << 235 << 153;
    QTest::newRow("origin z0") << 0.0 << 0.0 << 0 << 0 << 0;
    // At zoom 1 the origin sits on the corner shared by all four tiles, and a point on a boundary
    // belongs to the tile at its south-east.
    QTest::newRow("origin z1 is the south-east quarter") << 0.0 << 0.0 << 1 << 1 << 1;
    // The east and south edges belong to the last tile, not to one past the grid.
    QTest::newRow("east edge z2") << 0.0 << 180.0 << 2 << 3 << 2;
    // The clamped pole would give y = 4 at zoom 2; the expected 3 keeps it inside the 4×4 grid.
    QTest::newRow("south pole z2") << -90.0 << 0.0 << 2 << 2 << 3;
}

void WebMercatorTest::tileAt_knownTiles()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, z);
    QFETCH(int, x);
    QFETCH(int, y);
    QCOMPARE(mercator::tileAt({latitude, longitude}, z), (TileId{z, x, y}));
}

void WebMercatorTest::latitude_clampedToWorldEdge()
{
    // Latitudes past the limit must project exactly as the limit itself, hence an exact comparison
    // with no tolerance.
    QCOMPARE(mercator::project({89.9, 10}, 3), mercator::project({mercator::kMaxLatitude, 10}, 3));
    QCOMPARE(mercator::project({-90, 10}, 3), mercator::project({-mercator::kMaxLatitude, 10}, 3));
    // A point above or left of the world maps to its edge.
    const GeoPosition beyond = mercator::unproject(QPointF(-50, -50), 2);
    QCOMPARE(beyond.latitude, mercator::kMaxLatitude);
    QCOMPARE(beyond.longitude, -180.0);
    QCOMPARE(mercator::clampLatitude(-86), -mercator::kMaxLatitude);
    QCOMPARE(mercator::clampLatitude(12.5), 12.5);
}

void WebMercatorTest::tileLevel_byZoomAndPixelRatio_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("maxLevel");
    QTest::addColumn<int>("level");

    // Each expected level is zoom + log2(ratio), rounded to the nearest level and held between 0
    // and maxLevel: 7.2 + log2(1.25) ≈ 7.52 gives 8, and -0.6 rounds to -1 and is raised to 0.
    QTest::newRow("whole zoom") << 4.0 << 1.0 << 19 << 4;
    QTest::newRow("rounded down") << 4.4 << 1.0 << 19 << 4;
    QTest::newRow("rounded up") << 4.6 << 1.0 << 19 << 5;
    QTest::newRow("high density takes the next level") << 4.0 << 2.0 << 19 << 5;
    QTest::newRow("high density fractional ratio") << 7.2 << 1.25 << 19 << 8;
    QTest::newRow("never past the server's levels") << 19.0 << 2.0 << 19 << 19;
    QTest::newRow("server with fewer levels") << 17.0 << 1.0 << 16 << 16;
    QTest::newRow("below zero") << -0.6 << 1.0 << 19 << 0;
}

void WebMercatorTest::tileLevel_byZoomAndPixelRatio()
{
    QFETCH(double, zoom);
    QFETCH(double, ratio);
    QFETCH(int, maxLevel);
    QFETCH(int, level);
    QCOMPARE(mercator::tileLevel(zoom, ratio, maxLevel), level);
}

void WebMercatorTest::bounds_spanningAndContains()
{
    // Corners given north-east first still yield the smaller latitude and longitude first.
    const GeoBounds b = GeoBounds::spanning({46, -73}, {45, -74});
    QCOMPARE(b, (GeoBounds{45, -74, 46, -73}));
    QVERIFY(b.contains({45, -74})); // edges included
    QVERIFY(b.contains({46, -73}));
    QVERIFY(!b.contains({46.0001, -73.5}));
    QVERIFY(!b.contains({45.5, -72.9999}));
}

QTEST_GUILESS_MAIN(WebMercatorTest)
#include "web_mercator_test.moc"

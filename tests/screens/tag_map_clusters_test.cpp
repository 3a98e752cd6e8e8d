/*
 * Checks the pure functions behind map clustering, with no widgets or event loop. These are the
 * cluster radius for a zoom and latitude and its display text, grid clustering of tags into cells,
 * cell keys, the index-based ClusterIndex, bubble sizes and viewport filtering. Tag sets are
 * written as compact strings read by tagsOf. Cluster results are compared as strings built by
 * membersOf.
 */
#include <QTest>

#include "screens/tag_map_clusters.h"
#include "screens/tag_map_markers.h"

namespace {

// "a@45.5,-73.5; b@0,5" as located tags named and identified by the letter.
QList<MapTag> tagsOf(const QString &text)
{
    // Expects every item to hold an '@' and a ','; empty text or stray semicolons give no tags.
    QList<MapTag> out;
    for (const QString &item : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList idAndPlace = item.trimmed().split(u'@');
        const QStringList latLon = idAndPlace[1].split(u',');
        MapTag t;
        // Each tag's id and name are both the letter before '@'.
        t.id = t.name = idAndPlace[0];
        t.lat = latLon[0].toDouble();
        t.lon = latLon[1].toDouble();
        out.append(t);
    }
    return out;
}

// "a,c|b": the member identifiers of each cluster, in cluster order.
QString membersOf(const QList<Cluster> &clusters)
{
    // Clusters are joined by '|' and members by ','; no clusters give an empty string.
    QStringList parts;
    for (const Cluster &c : clusters) {
        QStringList ids;
        for (const MapTag &t : c.tags)
            ids.append(t.id);
        parts.append(ids.join(u','));
    }
    return parts.join(u'|');
}

} // namespace

class TagMapClustersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void radius_byZoomAndLatitude_data();
    void radius_byZoomAndLatitude();
    void fmtRadius_roundsByRange_data();
    void fmtRadius_roundsByRange();
    void clusterByRadius_grid_data();
    void clusterByRadius_grid();
    void clusterByRadius_meanPositionOfMembers();
    void cellKey_floorsTowardsMinusInfinity_data();
    void cellKey_floorsTowardsMinusInfinity();
    void clusterIndex_subsetKeepsIndicesAndReusesBuffers();
    void bubbleSize_byCount_data();
    void bubbleSize_byCount();
    void visibleIndices_edgesIncluded();
};

void TagMapClustersTest::radius_byZoomAndLatitude_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("km");
    QTest::addColumn<QString>("text");

    // A whole zoom level halves the radius (19.57 km at zoom 9, 9.78 at zoom 10), and going from
    // the equator to 45.5° latitude scales it by about the cosine, so 625.9 km at zoom 4 becomes
    // 438.88 km.
    QTest::newRow("start camera") << 4.0 << 45.5017 << 438.88 << "439 km";
    QTest::newRow("zoom 13, same latitude") << 13.0 << 45.5017 << 0.857 << "857 m";
    QTest::newRow("equator zoom 10") << 10.0 << 0.0 << 9.78 << "9.8 km";
    QTest::newRow("equator zoom 9") << 9.0 << 0.0 << 19.57 << "20 km";
    // At zoom 19 near the pole the radius would be smaller, so it is raised to the 5 m floor.
    QTest::newRow("zoom 19 at 80N, raised to 5 m") << 19.0 << 80.0 << 0.005 << "5 m";
    QTest::newRow("fractional zoom") << 4.5 << 0.0 << 443.10 << "443 km";
}

void TagMapClustersTest::radius_byZoomAndLatitude()
{
    QFETCH(double, zoom);
    QFETCH(double, latitude);
    QFETCH(double, km);
    QFETCH(QString, text);
    const double r = clusterRadiusKm(zoom, latitude);
    // Allows a relative error of 0.1%; on failure the message prints the computed radius with six
    // decimals.
    QVERIFY2(std::abs(r - km) < km * 1e-3, qPrintable(QString::number(r, 'f', 6)));
    QCOMPARE(fmtRadius(r), text);
}

void TagMapClustersTest::fmtRadius_roundsByRange_data()
{
    QTest::addColumn<double>("km");
    QTest::addColumn<QString>("text");

    // The range is picked before rounding: 0.9996 km is below 1 km, so it is shown in metres as
    // "1000 m", and 9.96 km stays in the one-decimal range as "10.0 km".
    QTest::newRow("just under 1 km") << 0.9996 << "1000 m";
    // Half a metre rounds away from zero, to "1 m", as 12.5 km rounds up to "13 km".
    QTest::newRow("half a metre rounds away from zero") << 0.0005 << "1 m";
    QTest::newRow("1 km") << 1.0 << "1.0 km";
    QTest::newRow("just under 10 km") << 9.96 << "10.0 km";
    QTest::newRow("10 km") << 10.0 << "10 km";
    QTest::newRow("12.5 km rounds up") << 12.5 << "13 km";
}

void TagMapClustersTest::fmtRadius_roundsByRange()
{
    QFETCH(double, km);
    QFETCH(QString, text);
    QCOMPARE(fmtRadius(km), text);
}

void TagMapClustersTest::clusterByRadius_grid_data()
{
    QTest::addColumn<QString>("tags");
    QTest::addColumn<double>("radiusKm");
    QTest::addColumn<QString>("clusters");

    QTest::newRow("none") << "" << 1.0 << "";
    QTest::newRow("same spot always shares a cell")
        << "a@45.5,-73.5; b@45.5,-73.5" << 0.005 << "a,b";
    // Cells are listed in the order their first tag is met, and each cell keeps its tags in input
    // order: a, c and e share the cell near 10,10.
    QTest::newRow("cells in order first met, members in tag order")
        << "a@10,10; b@20,20; c@10.001,10.001; d@20.001,20.001; e@10,10" << 1.0 << "a,c,e|b,d";
    // Rows and columns are floors of the coordinates, so two tags metres apart on either side of
    // latitude 0 or longitude 0 land in different cells.
    QTest::newRow("metres apart across the equator: two cells")
        << "a@0.00001,5; b@-0.00001,5" << 1.0 << "a|b";
    QTest::newRow("metres apart across a column edge: two cells")
        << "a@45,0.00001; b@45,-0.00001" << 1.0 << "a|b";
    QTest::newRow("far apart at a coarse radius: one cell")
        << "a@45,-73; b@44,-72" << 500.0 << "a,b";
    QTest::newRow("far apart at a fine radius: one each") << "a@45,-73; b@46,-72" << 1.0 << "a|b";
    // With the cosine held at 0.01 and a 100 km radius, columns become wide enough for longitudes
    // 10 and 80 to share one, while -10 falls on the other side of the 0 edge.
    QTest::newRow("near the pole the band's cosine is held at 0.01")
        << "a@89.999,10; b@89.999,80; c@89.999,-10" << 100.0 << "a,b|c";
}

void TagMapClustersTest::clusterByRadius_grid()
{
    QFETCH(QString, tags);
    QFETCH(double, radiusKm);
    QFETCH(QString, clusters);
    QCOMPARE(membersOf(clusterByRadius(tagsOf(tags), radiusKm)), clusters);
}

void TagMapClustersTest::clusterByRadius_meanPositionOfMembers()
{
    const QList<Cluster> clusters =
        clusterByRadius(tagsOf("a@10.0,20.0; b@10.004,20.002; c@50,50"), 2.0);
    QCOMPARE(clusters.size(), 2);
    QCOMPARE(clusters[0].tags.size(), 2);
    // A cluster's position is the plain mean of its members' latitudes and longitudes; a
    // one-member cluster sits on its tag.
    QCOMPARE(clusters[0].lat, (10.0 + 10.004) / 2);
    QCOMPARE(clusters[0].lon, (20.0 + 20.002) / 2);
    QCOMPARE(clusters[0].center(), (GeoPosition{(10.0 + 10.004) / 2, (20.0 + 20.002) / 2}));
    QCOMPARE(clusters[1].center(), (GeoPosition{50, 50}));
}

void TagMapClustersTest::cellKey_floorsTowardsMinusInfinity_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("radiusKm");
    QTest::addColumn<QString>("key");

    // Keys read "row:column"; flooring sends -0.001 to -1, not 0.
    QTest::newRow("small negative latitude is row -1") << -0.001 << 0.001 << 1.0 << "-1:0";
    QTest::newRow("small positive latitude is row 0") << 0.001 << 0.001 << 1.0 << "0:0";
    QTest::newRow("negative longitude is column -1") << 0.001 << -0.001 << 1.0 << "0:-1";
    // The key text shows whole numbers with no decimal part.
    QTest::newRow("whole numbers in the text") << 45.0 << -73.0 << 111.0 << "45:-52";
}

void TagMapClustersTest::cellKey_floorsTowardsMinusInfinity()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, radiusKm);
    QFETCH(QString, key);
    QCOMPARE(ClusterCellKey::of({lat, lon}, radiusKm).text(), key);
}

void TagMapClustersTest::clusterIndex_subsetKeepsIndicesAndReusesBuffers()
{
    // Positions 0, 2 and 4 share a spot, and so do 1 and 3.
    const std::vector<GeoPosition> positions{{10, 10}, {50, 50}, {10, 10}, {50, 50}, {10, 10}};
    ClusterIndex index;
    const std::vector<int> subset{1, 2, 4};
    // The subset builds over positions 1, 2 and 4 only, yet members are reported as indices into
    // the full vector. The first cell holds index 1, because it is met first.
    index.build(positions, &subset, 1.0);
    QCOMPARE(index.size(), 2);
    QCOMPARE(std::vector<int>(index.members(0).begin(), index.members(0).end()),
             std::vector<int>{1});
    QCOMPARE(std::vector<int>(index.members(1).begin(), index.members(1).end()),
             (std::vector<int>{2, 4}));

    // A second build over all positions forgets the first one's cells.
    index.build(positions, nullptr, 1.0);
    QCOMPARE(index.size(), 2);
    QCOMPARE(index.cells()[0].count, 3);
    QCOMPARE(index.cells()[1].count, 2);
    QCOMPARE(std::vector<int>(index.members(0).begin(), index.members(0).end()),
             (std::vector<int>{0, 2, 4}));

    // Coordinates far outside the world still file without overflowing.
    const std::vector<GeoPosition> wild{{1e300, -1e300}, {-1e300, 1e300}};
    // Coordinates of ±1e300 with a 5 m radius still give two separate cells.
    index.build(wild, nullptr, 0.005);
    QCOMPARE(index.size(), 2);
}

void TagMapClustersTest::bubbleSize_byCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    // Bubble sizes step by count: 2 to 9 give 34, 10 to 99 give 40, and 100 or more give 46.
    QTest::newRow("2") << 2 << 34;
    QTest::newRow("9") << 9 << 34;
    QTest::newRow("10") << 10 << 40;
    QTest::newRow("99") << 99 << 40;
    QTest::newRow("100") << 100 << 46;
    QTest::newRow("120000") << 120000 << 46;
}

void TagMapClustersTest::bubbleSize_byCount()
{
    QFETCH(int, count);
    QFETCH(int, size);
    QCOMPARE(tagMapMarkers::bubbleSize(count), size);
}

void TagMapClustersTest::visibleIndices_edgesIncluded()
{
    const std::vector<GeoPosition> positions{
        {10, 10}, {20, 20}, {10, 20}, {9.999, 15}, {15, 20.001}};
    // Prefilled with junk to show that visibleIndices replaces the content of out rather than
    // appending to it.
    std::vector<int> out{7, 7};
    // The bounds run from 10 to 20 in both latitude and longitude and include their edges, so the
    // three points on the edges are in and the two just outside are not.
    visibleIndices(positions, GeoBounds{10, 10, 20, 20}, out);
    QCOMPARE(out, (std::vector<int>{0, 1, 2}));
}

QTEST_GUILESS_MAIN(TagMapClustersTest)
#include "tag_map_clusters_test.moc"

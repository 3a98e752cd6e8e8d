/*
 * Files positions into a latitude and longitude grid whose cell size follows a ground radius, one
 * cluster per occupied cell. clusterRadiusKm turns zoom and latitude into that radius, and
 * ClusterCellKey::of turns a position into a row and a column. ClusterIndex::build packs each key
 * into 64 bits and finds its cell in an open-addressing table that is stamped per build, summing
 * coordinates as it goes. It then lays the members out contiguously per cell. clusterByRadius and
 * visibleIndices apply this to a tag list and to a view's bounds.
 */
#include "screens/tag_map_clusters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

// Divided by 2^zoom in clusterRadiusKm, so each zoom level halves it.
constexpr double kMetresPerPointAtZoom0 = 156543.03392; // on the equator
constexpr double kClusterPoints = 64;
// Keeps cells from shrinking toward nothing at high zoom or near the poles, where the cosine
// approaches zero.
constexpr double kMinRadiusKm = 0.005;
// Used for row height as it stands, and, divided by a band's cosine, for column width.
constexpr double kKmPerDegree = 111;
// With this floor, a column is at most 100 times wider in degrees than a row, even in the bands
// next to the poles.
constexpr double kMinBandCosine = 0.01;

constexpr double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// A server may send any finite coordinate; far outside the world it still files somewhere
// without overflowing the integer cell numbers.
std::int64_t cellNumber(double quotient)
{
    // floor rounds toward negative infinity, so -0.5 files in cell -1 rather than sharing cell 0
    // with +0.5.
    return std::int64_t(std::floor(std::clamp(quotient, -2e9, 2e9)));
}

std::uint64_t packed(const ClusterCellKey &k)
{
    // Each number is cut to 32 bits and its bit pattern reused unsigned, so negative cells pack
    // without clashing; clamped numbers within ±2e9 fit in 32 signed bits.
    return (std::uint64_t(std::uint32_t(std::int32_t(k.i))) << 32) |
           std::uint32_t(std::int32_t(k.j));
}

} // namespace

double clusterRadiusKm(double zoom, double latitude)
{
    // Example at zoom 4 on the equator: 156543.03392 / 16 ≈ 9783.94 m per point, × 64 ≈ 626172 m,
    // about 626.2 km; at latitude 60 the cosine of 0.5 halves this to about 313.1 km.
    const double r = std::cos(radians(latitude)) * kMetresPerPointAtZoom0 / std::exp2(zoom) *
                     kClusterPoints / 1000;
    return r < kMinRadiusKm ? kMinRadiusKm : r;
}

QString fmtRadius(double km)
{
    if (km < 1)
        return QString::number(std::round(km * 1000), 'f', 0) + QStringLiteral(" m");
    if (km < 10)
        return QString::number(km, 'f', 1) + QStringLiteral(" km");
    return QString::number(std::round(km), 'f', 0) + QStringLiteral(" km");
}

ClusterCellKey ClusterCellKey::of(const GeoPosition &p, double radiusKm)
{
    // Row height in degrees. For a radius of 626.17 km, h ≈ 5.641°, so latitude 45.5 gives 45.5 /
    // 5.641 ≈ 8.07, which is row 8.
    const double h = radiusKm / kKmPerDegree;
    const std::int64_t i = cellNumber(p.latitude / h);
    // The cosine at the middle of the cell's latitude band, so every tag of a band shares
    // one column width.
    const double k = std::max(std::cos(radians((double(i) + 0.5) * h)), kMinBandCosine);
    // Continuing the example: row 8's centre is 8.5 × 5.641 ≈ 47.95°, whose cosine is about 0.669.
    // That gives w ≈ 626.17 / 74.3 ≈ 8.42°, and longitude -73.57 falls in column floor(-8.74) =
    // -9.
    const double w = radiusKm / (k * kKmPerDegree);
    return {i, cellNumber(p.longitude / w)};
}

// Returns the cell of a packed key, appending a new empty cell with zero sums the first time the
// key is seen in this build.
int ClusterIndex::cellFor(std::uint64_t key)
{
    const std::size_t mask = m_slotKey.size() - 1;
    // The key is multiplied by a fixed constant and only its top log2(capacity) bits are kept. For
    // example, a capacity of 64 gives a shift of 58 and slots 0 to 63.
    std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift);
    // A slot counts as taken only if it was stamped in this build, so earlier builds' entries read
    // as empty without clearing. The probe always stops because the table is never more than half
    // full.
    while (m_slotStamp[slot] == m_stamp) {
        if (m_slotKey[slot] == key)
            return m_slotCell[slot];
        slot = (slot + 1) & mask;
    }
    m_slotStamp[slot] = m_stamp;
    m_slotKey[slot] = key;
    m_slotCell[slot] = int(m_cells.size());
    m_cells.push_back({});
    m_sumLat.push_back(0);
    m_sumLon.push_back(0);
    return m_slotCell[slot];
}

void ClusterIndex::build(std::span<const GeoPosition> positions, const std::vector<int> *subset,
                         double radiusKm)
{
    // With a subset, only its entries are filed, and f counts within the subset.
    const std::size_t n = subset ? subset->size() : positions.size();
    m_cells.clear();
    m_sumLat.clear();
    m_sumLon.clear();
    m_cellOf.resize(n);
    m_members.resize(n);

    // A table at most half full keeps probe runs short.
    const std::size_t capacity = std::max<std::size_t>(64, std::bit_ceil(2 * n));
    // The table only grows. A fresh table has every stamp at 0, and m_stamp restarts so this build
    // stamps with 1.
    if (capacity > m_slotKey.size()) {
        m_slotKey.assign(capacity, 0);
        m_slotCell.assign(capacity, 0);
        m_slotStamp.assign(capacity, 0);
        m_stamp = 0;
        // The capacity is a power of two, so this leaves exactly enough top bits of the hash to
        // index it.
        m_shift = 64 - std::countr_zero(capacity);
    }
    // Zero is never a live stamp. When the counter wraps, every slot is zeroed so that no stale
    // slot can match the new stamp.
    if (++m_stamp == 0) {
        std::fill(m_slotStamp.begin(), m_slotStamp.end(), 0);
        m_stamp = 1;
    }

    // File each position under its cell, summing the cell's coordinates in member order.
    for (std::size_t f = 0; f < n; ++f) {
        const GeoPosition &p = positions[subset ? size_t((*subset)[f]) : f];
        const int cell = cellFor(packed(ClusterCellKey::of(p, radiusKm)));
        m_cellOf[f] = cell;
        ++m_cells[size_t(cell)].count;
        m_sumLat[size_t(cell)] += p.latitude;
        m_sumLon[size_t(cell)] += p.longitude;
    }

    // Lay the members out cell by cell, keeping their order within a cell.
    int offset = 0;
    // A prefix sum over the counts. For example, cells of 3, 1 and 2 members start at offsets 0, 3
    // and 4.
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        ClusterCell &cell = m_cells[c];
        cell.first = offset;
        cell.lat = m_sumLat[c] / cell.count;
        cell.lon = m_sumLon[c] / cell.count;
        offset += cell.count;
        cell.count = 0; // counts up again as the members are placed
    }
    // f rises, and subsets are ascending, so members within a cell stay in the order of positions.
    for (std::size_t f = 0; f < n; ++f) {
        ClusterCell &cell = m_cells[size_t(m_cellOf[f])];
        // The stored value is the index into positions, taken from the subset when there is one,
        // not the filing order f.
        m_members[size_t(cell.first + cell.count++)] = subset ? (*subset)[f] : int(f);
    }
}

// Clusters every tag: one Cluster per cell in the order cells were first met, holding copies of
// its tags.
QList<Cluster> clusterByRadius(const QList<MapTag> &tags, double radiusKm)
{
    std::vector<GeoPosition> positions;
    positions.reserve(size_t(tags.size()));
    for (const MapTag &t : tags)
        positions.push_back({t.lat, t.lon});
    ClusterIndex index;
    index.build(positions, nullptr, radiusKm);

    QList<Cluster> out;
    out.reserve(index.size());
    for (int c = 0; c < index.size(); ++c) {
        const ClusterCell &cell = index.cells()[size_t(c)];
        Cluster cluster{cell.lat, cell.lon, {}};
        cluster.tags.reserve(cell.count);
        for (const int member : index.members(c))
            cluster.tags.append(tags[member]);
        out.append(std::move(cluster));
    }
    return out;
}

// Scans every position, so the cost is linear. out is cleared first, so a caller can reuse its
// buffer.
void visibleIndices(std::span<const GeoPosition> positions, const GeoBounds &bounds,
                    std::vector<int> &out)
{
    out.clear();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (bounds.contains(positions[i]))
            out.push_back(int(i));
    }
}

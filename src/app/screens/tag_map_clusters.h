#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

#include "models/models_tags.h"
#include "widgets/web_mercator.h"

// How the tag map groups nearby tags: a grid of cells about 64 screen points wide at the
// camera's latitude, one cluster per occupied cell, never comparing tags with one another.

// The ground distance in kilometres that 64 screen points cover at `latitude` and `zoom`, held
// at 5 metres or more.
double clusterRadiusKm(double zoom, double latitude);

// "857 m", "9.8 km", "439 km".
QString fmtRadius(double km);

// The cell of one position for a radius, as the grid files it: row `i` of latitude bands and
// column `j` within that band.
struct ClusterCellKey
{
    std::int64_t i = 0;
    std::int64_t j = 0;

    static ClusterCellKey of(const GeoPosition &p, double radiusKm);
    // "-4:17"
    QString text() const { return QString::number(i) + u':' + QString::number(j); }
    friend bool operator==(const ClusterCellKey &, const ClusterCellKey &) = default;
};

// One occupied cell: the mean position of its members and where their indices lie in
// ClusterIndex::members().
struct ClusterCell
{
    double lat = 0;
    double lon = 0;
    int first = 0;
    int count = 0;

    GeoPosition center() const { return {lat, lon}; }
};

// The grid filing of a set of positions, rebuilt on every camera change. Buffers are kept
// between builds, so a rebuild allocates only when the set grows.
class ClusterIndex
{
public:
    // Files the positions at `subset` (indices into `positions`, ascending), or all of them
    // when `subset` is null. Cells keep the order in which they were first met; members keep
    // the order of `positions`.
    void build(std::span<const GeoPosition> positions, const std::vector<int> *subset,
               double radiusKm);

    const std::vector<ClusterCell> &cells() const { return m_cells; }
    int size() const { return int(m_cells.size()); }
    // Indices into the positions given to build().
    std::span<const int> members(int cell) const
    {
        const ClusterCell &c = m_cells[size_t(cell)];
        return {m_members.data() + c.first, size_t(c.count)};
    }

private:
    int cellFor(std::uint64_t key);

    std::vector<ClusterCell> m_cells;
    std::vector<int> m_members;
    std::vector<int> m_cellOf;    // per filed position, in filing order
    std::vector<double> m_sumLat; // per cell
    std::vector<double> m_sumLon;
    // Open addressing over packed cell keys; a slot is live when its stamp is the build's.
    std::vector<std::uint64_t> m_slotKey;
    std::vector<int> m_slotCell;
    std::vector<std::uint32_t> m_slotStamp;
    std::uint32_t m_stamp = 0;
    int m_shift = 64;
};

// A cluster with its member records.
struct Cluster
{
    double lat = 0;
    double lon = 0;
    QList<MapTag> tags;

    GeoPosition center() const { return {lat, lon}; }
};

QList<Cluster> clusterByRadius(const QList<MapTag> &tags, double radiusKm);

// The indices of the positions inside `bounds`, edges included, in order.
void visibleIndices(std::span<const GeoPosition> positions, const GeoBounds &bounds,
                    std::vector<int> &out);

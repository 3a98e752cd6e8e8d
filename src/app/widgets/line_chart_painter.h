#pragma once

#include "widgets/line_chart_config.h"
#include "widgets/line_chart_geometry.h"
#include "widgets/line_chart_reduce.h"
#include "widgets/line_chart_sprites.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPolygonF>

#include <span>

class QPainter;

// What a paint is asked to show. `data` names the series' points and dot rules (see
// ReductionCache); `frame` names everything else on screen: a new configuration, or a step of
// an animation, takes a new one. The same pair repaints from what the last paint left.
struct PaintRevision
{
    quint64 data = 0;
    quint64 frame = 0;
};

// Paints one configuration of a line chart: grid, fills, lines, dots, extra lines and axis
// titles into a cached layer, then the touch indicator and its tooltip over it.
class LineChartPainter
{
public:
    // `font` gives the family of every text; sizes come from the configuration.
    void paint(QPainter &painter, const QRectF &bounds, const LineChartConfig &config,
               PaintRevision revision, const QList<TouchedSpot> &touched, const QFont &font);

    const ReductionCache &cache() const { return m_cache; }

private:
    void paintLayer(QPainter &painter, const QRectF &bounds, const LineChartConfig &config,
                    quint64 dataRevision, const QFont &font, qreal dpr);

    ReductionCache m_cache;
    DotSprites m_sprites;
    QImage m_layer;
    struct LayerKey
    {
        quint64 frame = 0;
        QRectF bounds;
        qreal dpr = 0;
        QFont font;
        bool operator==(const LayerKey &) const = default;
    };
    std::optional<LayerKey> m_layerKey;
};

// The pieces of the painting, shared by the painter's units.
namespace chartpaint {

// The series' line in screen coordinates, one polygon per stretch between gaps; curves already
// flattened.
QList<QPolygonF> screenRuns(const ChartGeometry &geo, const LineSeries &series,
                            const ReducedLine &line);

void paintSeries(QPainter &painter, const ChartGeometry &geo, const LineSeries &series,
                 const ReducedLine &line, std::span<const int> dots, DotSprites &sprites,
                 qreal dpr);
void paintDot(QPainter &painter, const QPointF &at, const DotStyle &style);

void paintAxisTitles(QPainter &painter, const QRectF &bounds, const ChartGeometry &geo,
                     const LineChartConfig &config, const QFont &font);
void paintLineLabel(QPainter &painter, const ChartGeometry &geo, const HorizontalLine &line,
                    double screenY, const QFont &font);
void paintTooltip(QPainter &painter, const QRectF &bounds, const ChartGeometry &geo,
                  const TouchSettings &touch, const QList<TouchedSpot> &touched, const QFont &font);

QPen linePen(const QColor &color, qreal width, const QList<qreal> &dash,
             Qt::PenCapStyle cap = Qt::FlatCap);

} // namespace chartpaint

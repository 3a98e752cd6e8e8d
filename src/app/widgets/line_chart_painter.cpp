/*
 * Paints the whole chart. LineChartPainter::paint keeps the grid, axis titles, series and extra
 * lines in a cached image keyed by the frame revision, bounds, pixel ratio and font, calling
 * paintLayer to redraw it only when that key changes, and then draws touch indicators and the
 * tooltip over it on every call. paintLayer draws in the order grid, titles, series, extra lines,
 * so each covers the ones before. The chartpaint helpers build pens and dots for both passes.
 */
#include "widgets/line_chart_painter.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

void paintGrid(QPainter &p, const ChartGeometry &geo, const GridLines &grid)
{
    // Nothing is drawn with both directions off, a width of zero or less, or a fully transparent
    // colour.
    if ((!grid.horizontal && !grid.vertical) || grid.width <= 0 || grid.color.alpha() == 0)
        return;
    p.save();
    // Antialiasing is turned off only between save and restore, so everything drawn after the grid
    // is still antialiased.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(chartpaint::linePen(grid.color, grid.width, grid.dash));
    const QRectF &plot = geo.plot;
    // A solid line as a thin rectangle: Qt strokes a translucent line pixel by pixel and hands
    // the spans to its thread pool, which cost more than the fill itself.
    const bool solid = grid.dash.isEmpty();
    // Half the width centres the rectangle on the grid value: a width of 1 at y 50 covers 49.5 to
    // 50.5.
    const qreal half = grid.width / 2;
    if (grid.horizontal) {
        const double step = grid.horizontalInterval.value_or(roundInterval(geo.maxY - geo.minY));
        for (double v : gridTicks(geo.minY, geo.maxY, step)) {
            const double y = geo.toScreenY(v);
            if (solid)
                p.fillRect(QRectF(plot.left(), y - half, plot.width(), grid.width), grid.color);
            else
                p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
    }
    if (grid.vertical) {
        const double step = grid.verticalInterval.value_or(roundInterval(geo.maxX - geo.minX));
        for (double v : gridTicks(geo.minX, geo.maxX, step)) {
            const double x = geo.toScreenX(v);
            if (solid)
                p.fillRect(QRectF(x - half, plot.top(), grid.width, plot.height()), grid.color);
            else
                p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }
    p.restore();
}

void paintExtraLines(QPainter &p, const ChartGeometry &geo, const QList<HorizontalLine> &lines,
                     const QFont &font)
{
    for (const HorizontalLine &line : lines) {
        // A line that is not a finite number or lies outside the Y range is skipped with its
        // label; one exactly at minY or maxY is still drawn.
        if (!std::isfinite(line.y) || line.y < geo.minY || line.y > geo.maxY)
            continue;
        const double y = geo.toScreenY(line.y);
        if (line.width > 0 && line.color.alpha() > 0) {
            p.setPen(chartpaint::linePen(line.color, line.width, line.dash));
            p.drawLine(QPointF(geo.plot.left(), y), QPointF(geo.plot.right(), y));
        }
        // The label is drawn even when the line itself is invisible.
        chartpaint::paintLineLabel(p, geo, line, y, font);
    }
}

void paintIndicators(QPainter &p, const ChartGeometry &geo, const LineChartConfig &config,
                     const QList<TouchedSpot> &touched)
{
    if (!config.touch.indicator)
        return;
    for (const TouchedSpot &spot : touched) {
        const std::optional<TouchIndicator> indicator = config.touch.indicator(spot);
        if (!indicator)
            continue;
        const QPointF at(geo.toScreenX(spot.point.x), geo.toScreenY(spot.point.y));
        if (indicator->lineWidth > 0 && indicator->lineColor.alpha() > 0) {
            p.setPen(chartpaint::linePen(indicator->lineColor, indicator->lineWidth, {}));
            // The line runs from the plot's bottom up to the touched point, whose dot is drawn
            // over it afterwards.
            p.drawLine(QPointF(at.x(), geo.plot.bottom()), at);
        }
        chartpaint::paintDot(p, at, indicator->dot);
    }
}

} // namespace

namespace chartpaint {

QPen linePen(const QColor &color, qreal width, const QList<qreal> &dash, Qt::PenCapStyle cap)
{
    QPen pen(color, width, Qt::SolidLine, cap, Qt::MiterJoin);
    if (!dash.isEmpty() && width > 0) {
        QList<qreal> pattern;
        // Example: a dash of 6 on, 3 off at width 2 becomes the pattern 3, 1.5.
        for (qreal d : dash)
            pattern.append(d / width); // QPen counts dashes in line widths
        // A pattern of on and off pairs needs an even count, so a lone length is repeated: 4
        // becomes 4 on, 4 off.
        if (pattern.size() % 2)
            pattern.append(pattern.last());
        pen.setDashPattern(pattern);
    }
    return pen;
}

void paintDot(QPainter &p, const QPointF &at, const DotStyle &style)
{
    if (style.radius <= 0)
        return;
    // The outline is drawn only when it has both a width and a visible colour; otherwise the dot
    // is fill alone.
    const bool stroked = style.strokeWidth > 0 && style.stroke.alpha() > 0;
    p.setPen(stroked ? QPen(style.stroke, style.strokeWidth) : QPen(Qt::NoPen));
    p.setBrush(style.fill);
    p.drawEllipse(at, style.radius, style.radius);
}

} // namespace chartpaint

void LineChartPainter::paint(QPainter &p, const QRectF &bounds, const LineChartConfig &config,
                             PaintRevision revision, const QList<TouchedSpot> &touched,
                             const QFont &font)
{
    // Everything but the touch feedback is kept as an image: moving the pointer repaints the
    // chart many times a second without anything under it changing.
    if (bounds.width() < 1 || bounds.height() < 1)
        return;
    // The image is made at the target device's pixel ratio so it has as many pixels as the screen
    // area it covers.
    const qreal dpr = p.device()->devicePixelRatioF();
    const LayerKey key{revision.frame, bounds, dpr, font};
    // Moving the pointer changes none of the key's parts, so the cached image is drawn again as it
    // is.
    if (m_layerKey != key) {
        const QSize size(int(std::ceil(bounds.width() * dpr)),
                         int(std::ceil(bounds.height() * dpr)));
        // The buffer is kept when its size is unchanged; the transparent fill then clears the
        // previous frame from it.
        if (m_layer.size() != size)
            m_layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_layer.setDevicePixelRatio(dpr);
        m_layer.fill(Qt::transparent);
        QPainter layer(&m_layer);
        // Shifting by the bounds' corner lets paintLayer use the same coordinates as the widget,
        // while the image starts at its own origin.
        layer.translate(-bounds.topLeft());
        paintLayer(layer, bounds, config, revision.data, font, dpr);
        m_layerKey = key;
    }
    p.drawImage(bounds.topLeft(), m_layer);

    // The touch feedback is drawn on the widget's painter between save and restore, so the
    // caller's pen, brush and hints come back unchanged.
    const ChartGeometry geo = ChartGeometry::of(bounds, config);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    paintIndicators(p, geo, config, touched);
    chartpaint::paintTooltip(p, bounds, geo, config.touch, touched, font);
    p.restore();
}

void LineChartPainter::paintLayer(QPainter &p, const QRectF &bounds, const LineChartConfig &config,
                                  quint64 dataRevision, const QFont &font, qreal dpr)
{
    const ChartGeometry geo = ChartGeometry::of(bounds, config);
    // The number of device-pixel columns across the plot, at least one: a plot 400 pixels wide at
    // ratio 2 gives 800.
    const int columns = std::max(1, int(std::ceil(geo.plot.width() * dpr)));
    p.setRenderHint(QPainter::Antialiasing, true);
    paintGrid(p, geo, config.grid);
    chartpaint::paintAxisTitles(p, bounds, geo, config, font);
    for (int i = 0; i < config.series.size(); ++i) {
        const LineSeries &series = config.series[i];
        // A series of dots alone needs no line.
        static const ReducedLine kNoLine;
        // Fills are built from the line as well, so a series with fills but no visible stroke
        // still needs it.
        const bool drawsLine =
            (series.width > 0 && series.color.alpha() > 0) || !series.fills.isEmpty();
        const ReducedLine &line =
            drawsLine ? m_cache.line(series.points, dataRevision, geo.minX, geo.maxX, columns)
                      : kNoLine;
        // Dot positions are worked out once per series and data revision, then narrowed to the
        // points inside the visible X range.
        const std::span<const int> dots =
            dotsInRange(series.points, m_cache.dots(i, series, dataRevision), geo.minX, geo.maxX);
        chartpaint::paintSeries(p, geo, series, line, dots, m_sprites, dpr);
    }
    paintExtraLines(p, geo, config.extraLines, font);
}

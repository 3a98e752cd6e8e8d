// How one series is drawn: its fills, its line and its dots.

#include "widgets/line_chart_curve.h"
#include "widgets/line_chart_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Above this many dots, dots that land on the same pixel are drawn once: the last, which is
// the one that would be seen.
constexpr int kDotsBeforeMerge = 2000;
constexpr double kFillStrip = 128;

// A dense line's fill needs only the line's extreme in each pixel column (the top for a fill
// below the line, the bottom for one above): a polygon with a vertex per column instead of four.
QPolygonF envelope(const QPolygonF &run, qreal left, qreal columnWidth, bool top)
{
    QPolygonF out;
    int column = INT_MIN;
    for (const QPointF &pt : run) {
        const int c = int(std::floor((pt.x() - left) / columnWidth));
        if (c != column) {
            out.append(QPointF(left + (c + 0.5) * columnWidth, pt.y()));
            column = c;
        } else if (top ? pt.y() < out.last().y() : pt.y() > out.last().y()) {
            out.last().setY(pt.y());
        }
    }
    return out;
}

// The height of an x-sorted run at x, on its segment from point i to point i + 1.
double heightAt(const QPolygonF &run, qsizetype i, double x)
{
    const QPointF &a = run[i];
    const QPointF &b = run[i + 1];
    const double dx = b.x() - a.x();
    return dx > 0 ? a.y() + (b.y() - a.y()) * (x - a.x()) / dx : b.y();
}

// Appends the part of an x-sorted run between `from` and `to`, closed down (or up) to `base`.
void appendPortion(QPolygonF &shape, const QPolygonF &run, double from, double to, double base)
{
    const qsizetype n = run.size();
    const auto after = std::upper_bound(run.begin(), run.end(), from,
                                        [](double x, const QPointF &p) { return x < p.x(); });
    const qsizetype i = std::clamp<qsizetype>(after - run.begin() - 1, 0, n - 2);
    shape.append(QPointF(from, base));
    shape.append(QPointF(from, heightAt(run, i, from)));
    qsizetype k = i + 1;
    while (k < n && run[k].x() < to)
        shape.append(run[k++]);
    shape.append(QPointF(to, heightAt(run, std::min(k, n - 1) - 1, to)));
    shape.append(QPointF(to, base));
}

// Fills between the runs and the height `base`, one polygon per strip of kFillStrip pixels,
// cut at whole pixels so that no seam shows. Qt's antialiased filler retries a large, many-edged
// shape in ever smaller bands once its cell memory runs out (a noisy area in one piece cost five
// times as much), while a call per run costs more than the filling when there are hundreds of
// short runs: within a strip the runs are chained along the base, whose links enclose nothing.
void fillInStrips(QPainter &p, const QList<QPolygonF> &runs, double base)
{
    QList<const QPolygonF *> wide;
    for (const QPolygonF &run : runs) {
        if (run.size() >= 2 && run.last().x() > run.first().x())
            wide.append(&run);
    }
    if (wide.isEmpty())
        return;
    const double end = wide.last()->last().x();
    qsizetype first = 0; // the first run that reaches into the strip
    for (double x0 = std::floor(wide.first()->first().x()); x0 < end; x0 += kFillStrip) {
        const double x1 = x0 + kFillStrip;
        while (first < wide.size() && wide[first]->last().x() <= x0)
            ++first;
        QPolygonF shape;
        for (qsizetype r = first; r < wide.size() && wide[r]->first().x() < x1; ++r) {
            const QPolygonF &run = *wide[r];
            const double from = std::max(x0, run.first().x());
            const double to = std::min(x1, run.last().x());
            if (to > from)
                appendPortion(shape, run, from, to, base);
        }
        if (!shape.isEmpty())
            p.drawPolygon(shape);
    }
}

void paintFill(QPainter &p, const ChartGeometry &geo, const AreaFill &fill,
               const QList<QPolygonF> &runs)
{
    const QRectF &plot = geo.plot;
    const bool below = fill.side == AreaFill::Side::Below;
    const double base = fill.cutOffY ? geo.toScreenY(*fill.cutOffY)
                        : below      ? plot.bottom()
                                     : plot.top();
    QRectF clip = plot;
    if (fill.cutOffY && below)
        clip.setBottom(std::min(plot.bottom(), base));
    else if (fill.cutOffY)
        clip.setTop(std::max(plot.top(), base));
    if (clip.height() <= 0)
        return;

    double top = base;
    double bottom = base;
    for (const QPolygonF &run : runs) {
        for (const QPointF &pt : run) {
            top = std::min(top, pt.y());
            bottom = std::max(bottom, pt.y());
        }
    }
    // A gradient brush even for a plain fill: Qt's antialiased fill with a solid translucent
    // colour ran three times as long as with a gradient, for the same polygon.
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, fill.top);
    gradient.setColorAt(1, fill.bottom);

    p.save();
    p.setClipRect(clip, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    fillInStrips(p, runs, base);
    p.restore();
}

// A line of few points as separate segments: a wide antialiased polyline costs an order of
// magnitude more. Square caps close the joints.
void paintSegments(QPainter &p, const LineSeries &series, const QList<QPolygonF> &runs)
{
    QList<QLineF> segments;
    for (const QPolygonF &run : runs) {
        for (qsizetype i = 1; i < run.size(); ++i)
            segments.append(QLineF(run[i - 1], run[i]));
    }
    p.setPen(chartpaint::linePen(series.color, series.width, {}, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    p.drawLines(segments);
    // A stretch of one point has no segment: show it as a short stub so it is not lost.
    for (const QPolygonF &run : runs) {
        if (run.size() == 1)
            p.drawPoint(run.first());
    }
}

// A dense line, one device pixel column at a time: the column is covered from the highest to
// the lowest point the line reaches in it, widened by half the line's width on both ends, with
// the partly covered end pixels blended. Far cheaper than stroking thousands of segments.
void paintBands(QPainter &p, const ChartGeometry &geo, const LineSeries &series,
                const QList<QPolygonF> &runs, qreal dpr)
{
    const qreal left = geo.plot.left();
    const qreal right = geo.plot.right();
    const int columns = int(std::ceil(geo.plot.width() * dpr));
    if (columns <= 0)
        return;
    std::vector<double> top(size_t(columns), HUGE_VAL);
    std::vector<double> bottom(size_t(columns), -HUGE_VAL);
    const auto cover = [&](int c, double y0, double y1) {
        top[size_t(c)] = std::min({top[size_t(c)], y0, y1});
        bottom[size_t(c)] = std::max({bottom[size_t(c)], y0, y1});
    };
    const auto columnOf = [&](double x) { return int(std::floor((x - left) * dpr)); };
    for (const QPolygonF &run : runs) {
        if (run.size() == 1 && run[0].x() >= left && run[0].x() <= right)
            cover(std::clamp(columnOf(run[0].x()), 0, columns - 1), run[0].y(), run[0].y());
        for (qsizetype i = 1; i < run.size(); ++i) {
            const QPointF &a = run[i - 1];
            const QPointF &b = run[i];
            const double x0 = std::max(a.x(), left);
            const double x1 = std::min(b.x(), right);
            if (x0 > x1)
                continue;
            const double dx = b.x() - a.x();
            const auto yAt = [&](double x) {
                return dx > 0 ? a.y() + (b.y() - a.y()) * (x - a.x()) / dx : a.y();
            };
            const int c0 = std::clamp(columnOf(x0), 0, columns - 1);
            const int c1 = std::clamp(columnOf(x1), 0, columns - 1);
            for (int c = c0; c <= c1; ++c) {
                const double cl = std::max(x0, left + c / dpr);
                const double cr = std::min(x1, left + (c + 1) / dpr);
                cover(c, dx > 0 ? yAt(cl) : a.y(), dx > 0 ? yAt(cr) : b.y());
            }
        }
    }

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const double half = series.width / 2 * dpr;
    const qreal w = 1 / dpr;
    QColor partial = series.color;
    const qreal alpha = series.color.alphaF();
    for (int c = 0; c < columns; ++c) {
        if (top[size_t(c)] > bottom[size_t(c)])
            continue;
        const qreal x = left + c * w;
        const double y0 = top[size_t(c)] * dpr - half;
        const double y1 = bottom[size_t(c)] * dpr + half;
        const double full0 = std::ceil(y0);
        const double full1 = std::floor(y1);
        if (full0 > full1) { // both ends within one device pixel
            partial.setAlphaF(alpha * (y1 - y0));
            p.fillRect(QRectF(x, full1 / dpr, w, w), partial);
            continue;
        }
        if (full1 > full0)
            p.fillRect(QRectF(x, full0 / dpr, w, (full1 - full0) / dpr), series.color);
        partial.setAlphaF(alpha * (full0 - y0));
        p.fillRect(QRectF(x, (full0 - 1) / dpr, w, w), partial);
        partial.setAlphaF(alpha * (y1 - full1));
        p.fillRect(QRectF(x, full1 / dpr, w, w), partial);
    }
    p.restore();
}

// The dots in drawing order; past kDotsBeforeMerge, one per pixel.
QList<int> dotsToDraw(const ChartGeometry &geo, const LineSeries &series, std::span<const int> dots)
{
    if (dots.size() <= kDotsBeforeMerge)
        return QList<int>(dots.begin(), dots.end());
    const QRect area = geo.plot.toAlignedRect().adjusted(-8, -8, 8, 8);
    std::vector<bool> taken(size_t(area.width()) * size_t(area.height()), false);
    QList<int> kept;
    for (auto it = dots.rbegin(); it != dots.rend(); ++it) {
        const ChartPoint &pt = series.points[*it];
        const int x = int(std::floor(geo.toScreenX(pt.x))) - area.left();
        const int y = int(std::floor(geo.toScreenY(pt.y))) - area.top();
        if (x < 0 || y < 0 || x >= area.width() || y >= area.height())
            continue;
        const size_t cell = size_t(y) * size_t(area.width()) + size_t(x);
        if (!taken[cell]) {
            taken[cell] = true;
            kept.append(*it);
        }
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

} // namespace

namespace chartpaint {

QList<QPolygonF> screenRuns(const ChartGeometry &geo, const LineSeries &series,
                            const ReducedLine &line)
{
    QList<QPolygonF> runs;
    QPolygonF run;
    const auto close = [&] {
        if (!run.isEmpty())
            runs.append(series.curved && !line.reduced && run.size() > 2
                            ? flattenCurve(smoothCurve(run, series.smoothness))
                            : run);
        run.clear();
    };
    for (const ChartPoint &pt : line.points) {
        if (pt.isGap())
            close();
        else
            run.append(QPointF(geo.toScreenX(pt.x), geo.toScreenY(pt.y)));
    }
    close();
    return runs;
}

void paintSeries(QPainter &p, const ChartGeometry &geo, const LineSeries &series,
                 const ReducedLine &line, std::span<const int> dots, DotSprites &sprites, qreal dpr)
{
    const QList<QPolygonF> runs = screenRuns(geo, series, line);
    p.save();
    p.setClipRect(geo.plot, Qt::IntersectClip);
    // A dense line's fill has a vertex per pixel column: antialiasing adds nothing but cost.
    p.setRenderHint(QPainter::Antialiasing, !line.reduced);
    for (const AreaFill &fill : series.fills) {
        if (!line.reduced) {
            paintFill(p, geo, fill, runs);
            continue;
        }
        QList<QPolygonF> outline;
        for (const QPolygonF &run : runs)
            outline.append(
                envelope(run, geo.plot.left(), 1 / dpr, fill.side == AreaFill::Side::Below));
        paintFill(p, geo, fill, outline);
    }
    if (series.width > 0 && series.color.alpha() > 0) {
        if (line.reduced)
            paintBands(p, geo, series, runs, dpr);
        else
            paintSegments(p, series, runs);
    }
    p.restore();

    // Dots are not clipped: a point at the plot's edge keeps its whole dot.
    for (int index : dotsToDraw(geo, series, dots)) {
        const ChartPoint &pt = series.points[index];
        const DotStyle style =
            series.dotPainter ? series.dotPainter(pt, index) : DotStyle{3, series.color, {}, 0};
        sprites.draw(p, {geo.toScreenX(pt.x), geo.toScreenY(pt.y)}, style, dpr);
    }
}

} // namespace chartpaint

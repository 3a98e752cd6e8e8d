/*
 * Maps between data and screen coordinates and chooses where ticks and grid lines fall.
 * ChartGeometry::of carves the plot out of the widget's bounds by the room reserved for titles,
 * and the four conversions are linear maps between that plot and the configured ranges, with Y
 * flipped so larger values sit higher. roundInterval picks a step, which gridTicks and axisTicks
 * turn into the values to draw.
 */
#include "widgets/line_chart_geometry.h"

#include "widgets/line_chart_config.h"

#include <cmath>

namespace {

// gridTicks gives up, returning nothing, when a range would need more steps than this, so a tiny
// interval over a wide range cannot make a huge list.
constexpr int kMaxTicks = 4000;

// A range of zero width (or a broken one) maps as if it were one unit wide, so nothing divides
// by zero; everything then lands at the range's start.
double spanOf(double min, double max)
{
    const double span = max - min;
    return std::isfinite(span) && span > 0 ? span : 1.0;
}

} // namespace

ChartGeometry ChartGeometry::of(const QRectF &bounds, const LineChartConfig &config)
{
    QRectF plot = bounds;
    if (config.leftTitles.show)
        plot.setLeft(plot.left() + config.leftTitles.reservedSize);
    if (config.bottomTitles.show)
        plot.setBottom(plot.bottom() - config.bottomTitles.reservedSize);
    // Reserved sizes larger than the bounds would leave a negative size; clamping keeps an empty
    // plot instead.
    if (plot.width() < 0)
        plot.setWidth(0);
    if (plot.height() < 0)
        plot.setHeight(0);
    return {plot, config.minX, config.maxX, config.minY, config.maxY};
}

double ChartGeometry::toScreenX(double x) const
{
    return plot.left() + (x - minX) / spanOf(minX, maxX) * plot.width();
}

double ChartGeometry::toDataX(double screenX) const
{
    // A plot with no width has no inverse mapping, so every position reads as the range's start.
    if (plot.width() <= 0)
        return minX;
    return minX + (screenX - plot.left()) / plot.width() * spanOf(minX, maxX);
}

double ChartGeometry::toScreenY(double y) const
{
    // Screen Y grows downward, so minY lands on the plot's bottom and maxY on its top.
    return plot.bottom() - (y - minY) / spanOf(minY, maxY) * plot.height();
}

double ChartGeometry::toDataY(double screenY) const
{
    if (plot.height() <= 0)
        return minY;
    return minY + (plot.bottom() - screenY) / plot.height() * spanOf(minY, maxY);
}

double roundInterval(double span, int parts)
{
    if (!std::isfinite(span) || span <= 0 || parts < 1)
        return 1.0;
    const double raw = span / parts;
    // Example: span 37 in 5 parts gives raw 7.4, magnitude 1 and leading 7.4, so step 5; span 0.9
    // gives raw 0.18, magnitude 0.1, leading 1.8, so step 0.2.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double leading = raw / magnitude;
    const double step = leading < 1.5 ? 1 : leading < 3.5 ? 2 : leading < 7.5 ? 5 : 10;
    return step * magnitude;
}

QList<double> gridTicks(double min, double max, double interval)
{
    QList<double> out;
    if (!(interval > 0) || !std::isfinite(min) || !std::isfinite(max) || max <= min ||
        (max - min) / interval > kMaxTicks)
        return out;
    // A multiple within a millionth of a step of an end counts as the end.
    const double epsilon = interval * 1e-6;
    // Example: min 0, max 10, interval 2: k starts at 1, giving 2, 4, 6 and 8, and 10 ends the
    // loop without being added.
    for (double k = std::ceil((min + epsilon) / interval);; ++k) {
        const double v = k * interval;
        if (v >= max - epsilon)
            break;
        if (v > min + epsilon)
            out.append(v);
    }
    return out;
}

QList<double> axisTicks(double min, double max, double interval)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return {};
    // An empty or reversed range is titled at its start only.
    if (max <= min)
        return {min};
    QList<double> out{min};
    out.append(gridTicks(min, max, interval));
    out.append(max);
    return out;
}

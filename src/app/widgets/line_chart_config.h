#pragma once

// The plain values that drive LineChart: what a screen builds and a test inspects. No widgets,
// no colour of its own: every colour comes from the screen, which reads the theme.

#include <QColor>
#include <QList>
#include <QString>
#include <Qt>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

// One point of a series. A point whose y is not a number is a gap: the line breaks there. A gap
// keeps its x, because a series is sorted by x.
struct ChartPoint
{
    double x = 0;
    double y = 0;

    static ChartPoint gap(double x) { return {x, std::numeric_limits<double>::quiet_NaN()}; }
    bool isGap() const { return std::isnan(y); }
};

// A dot drawn on a point; a radius of 0 draws nothing.
struct DotStyle
{
    qreal radius = 0;
    QColor fill;
    QColor stroke;
    qreal strokeWidth = 0;
};

// `index` is the point's position in its series.
using DotRule = std::function<bool(const ChartPoint &point, int index)>;
using DotPainter = std::function<DotStyle(const ChartPoint &point, int index)>;

// The surface between a line and a height, on one side of the line: below the line down to the
// plot's bottom edge, or above it up to the top edge; with a cut-off height, only between the line
// and that height, and only where the line lies on the filled side of it.
struct AreaFill
{
    enum class Side { Below, Above };

    Side side = Side::Below;
    QColor top;    // at the top of the filled shape
    QColor bottom; // at its bottom; the same as `top` for a plain fill
    std::optional<double> cutOffY;

    static AreaFill plain(Side side, const QColor &color, std::optional<double> cutOffY = {})
    {
        return {side, color, color, cutOffY};
    }
    static AreaFill gradient(Side side, const QColor &top, const QColor &bottom)
    {
        return {side, top, bottom, std::nullopt};
    }
};

struct LineSeries
{
    QList<ChartPoint> points; // sorted by x; shared implicitly, so a configuration copies cheaply
    QColor color;
    qreal width = 2; // 0 draws no line: a series that only fills
    bool curved = false;
    // How far the curve's handles reach towards the neighbouring point, as a share of the gap
    // (0 … 0.5). The curve never leaves the range of the two points it joins.
    double smoothness = 0.35;
    DotRule showDot; // empty: no dots
    DotPainter dotPainter;
    QList<AreaFill> fills;
};

// One title of an axis; an empty text draws nothing.
struct AxisLabel
{
    QString text; // may hold line breaks
    QColor color;
    qreal pixelSize = 10;
    qreal lineHeight = 0; // from line to line, as a multiple of the text size; 0: the font's own
    qreal space = 0;      // from the plot's edge to the text
};

using TitleBuilder = std::function<AxisLabel(double value)>;

// Titles along one side. They are asked for at both ends of the axis and at every multiple of
// the interval between them; one that would overlap an earlier title is left out, the ends first.
struct AxisTitles
{
    bool show = false;
    qreal reservedSize = 0; // the room taken from the plot: width on the left, height at the bottom
    std::optional<double> interval; // none: a round step that gives about five titles
    TitleBuilder builder;
};

struct GridLines
{
    bool horizontal = false;
    std::optional<double> horizontalInterval; // none: a round step, as for titles
    bool vertical = false;
    std::optional<double> verticalInterval;
    QColor color;
    qreal width = 1;
    QList<qreal> dash; // on and off lengths in pixels; empty: solid
};

// A horizontal line across the plot at a data height, drawn over the series. A line outside the
// Y range is not drawn.
struct HorizontalLine
{
    double y = 0;
    QColor color;
    qreal width = 1;
    QList<qreal> dash; // on and off lengths in pixels; empty: solid
    QString label;
    QColor labelColor;
    qreal labelPixelSize = 10;
    // The label's corner: left or right end, above (AlignTop) or below (AlignBottom) the line.
    Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignTop;
};

// The point of one series nearest to the pointer.
struct TouchedSpot
{
    int series = -1;
    int index = -1;
    ChartPoint point;
};

// A vertical line from the plot's bottom up to the touched point, and a dot on it.
struct TouchIndicator
{
    QColor lineColor;
    qreal lineWidth = 1;
    DotStyle dot;
};

struct TooltipItem
{
    QString text; // may hold line breaks
    QColor color;
    qreal pixelSize = 12;
};

struct TouchSettings
{
    bool enabled = true;
    qreal distance = 10; // the farthest a point may lie from the pointer, horizontally, in pixels
    // Each called once per touched series; none: no indicator or no tooltip entry for it.
    std::function<std::optional<TouchIndicator>(const TouchedSpot &)> indicator;
    std::function<std::optional<TooltipItem>(const TouchedSpot &)> tooltip;
    QColor tooltipColor;
    qreal tooltipMaxWidth = 120; // of the text, padding not included
    qreal tooltipMargin = 16;    // from the point to the box
    qreal tooltipPaddingX = 16;
    qreal tooltipPaddingY = 8;
    qreal tooltipRadius = 4;
};

struct LineChartConfig
{
    QList<LineSeries> series; // drawn in this order
    double minX = 0;
    double maxX = 1;
    double minY = 0;
    double maxY = 1;
    GridLines grid;
    AxisTitles leftTitles;
    AxisTitles bottomTitles;
    QList<HorizontalLine> extraLines;
    TouchSettings touch;
    int animationMs = 150; // a change of configuration moves linearly to the new one in this time
    // Names the series' points and dot rules. A configuration with the same non-zero key as the
    // one before it promises the same points and rules, so the chart keeps what it worked out
    // from them (a zoom or pan step then scans no data); 0 promises nothing.
    quint64 dataKey = 0;
};

#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "models/models_tags.h"
#include "widgets/line_chart_config.h"

struct VisionColors;

// The thresholds readings are judged against: the what-if values typed in the readings card
// where set, else the tag's own. A value equal to a threshold is in range.
struct Thresholds
{
    std::optional<double> lo;
    std::optional<double> hi;

    bool over(double v) const { return hi && v > *hi; }
    bool under(double v) const { return lo && v < *lo; }
    bool operator==(const Thresholds &) const = default;
};

Thresholds effectiveThresholds(const std::optional<Tag> &tag, std::optional<double> minOverride,
                               std::optional<double> maxOverride);

// The readings in view, by position in the oldest-first list: both ends included.
struct ReadingsWindow
{
    int start = 0;
    int end = -1;

    int count() const { return end - start + 1; }
    bool operator==(const ReadingsWindow &) const = default;
};

// The whole list when no zoom window is set.
ReadingsWindow readingsWindow(int readingCount, std::optional<int> zoomStart,
                              std::optional<int> zoomEnd);

// The value axis of the chart: its ends and the step of its grid and titles.
struct ReadingsYAxis
{
    double minY = 0;
    double maxY = 1;
    double step = 0.5;
};

// Room for both thresholds when they make a band, else for the data with any threshold close
// to it; then a grid of about eight steps of a multiple of 0.5.
ReadingsYAxis readingsYAxis(double vmin, double vmax, const Thresholds &thresholds);

// A threshold typed in a what-if input: trimmed text read as a number; empty, unreadable or
// infinite text gives none, since the axis needs finite bounds.
std::optional<double> parseThreshold(const QString &text);

// The median gap between neighbouring readings in whole seconds (the upper one of an even
// count); gaps of 0 are left out. None for fewer than two readings or no gap left.
std::optional<qint64> samplingIntervalSeconds(const QList<TagReading> &readings);
// "hh:mm:ss", hours with as many digits as they need.
QString fmtHms(qint64 seconds);

// A reading time in the zone the page shows: UTC or local.
QDateTime inZone(const QDateTime &time, bool useUtc);

// "High 8.0°C", "Low 2.0" (no unit).
QString thresholdLabel(const QString &prefix, double value, const std::optional<QString> &unit);

// The tooltip of one reading: value, unit and the out-of-range words, then its time.
QString readingTooltip(const TagReading &reading, const std::optional<QString> &unit,
                       const Thresholds &thresholds, bool useUtc);

// A title of the time axis: date and time of the reading at `index`; empty outside the list.
QString timeTitle(const QList<TagReading> &readings, int index, bool withSeconds, bool useUtc);

struct LegendItem
{
    QColor color;
    QString text;
};
QList<LegendItem> chartLegend(const std::optional<QString> &unit, const Thresholds &thresholds);

// The chart's series points, made once per list and thresholds: the main series of every
// reading, and the readings above and below the thresholds with gaps elsewhere.
struct ReadingsSeries
{
    QList<ChartPoint> main;
    QList<ChartPoint> high;
    QList<ChartPoint> low;
    bool anyAbove = false;
    bool anyBelow = false;

    // The main line's position in the configuration: after the area and any fill series.
    int mainIndex() const { return 1 + (anyAbove ? 1 : 0) + (anyBelow ? 1 : 0); }
};
ReadingsSeries readingsSeries(const QList<TagReading> &readings, const Thresholds &thresholds);

// What the chart shows, from the page's state.
struct ReadingsChartInput
{
    const QList<TagReading> *readings = nullptr;
    std::optional<QString> unit;
    Thresholds thresholds;
    ReadingsWindow window;
    bool useUtc = false;
    bool boxSelectArmed = false;
};

// Dots on every reading up to this many in the window; beyond, only on those out of range.
inline constexpr int kDotAllLimit = 200;
// Curves up to this many readings in the window; beyond, straight segments.
inline constexpr int kCurveLimit = 500;

// The line chart's configuration for a window of at least two readings. `series` must have
// been made from the same readings and thresholds.
LineChartConfig readingsChartConfig(const ReadingsChartInput &input, const ReadingsSeries &series,
                                    const VisionColors &colors);

// Keeps the series of the last list and thresholds, and names each distinct set of points and
// dot rules with a key of its own, so the chart reduces its data again only when they change
// and not on every zoom or pan step.
class ReadingsSeriesCache
{
public:
    // `revision` names the list: the page gives a new one whenever it replaces its readings.
    const ReadingsSeries &series(const QList<TagReading> &readings, quint64 revision,
                                 const Thresholds &thresholds);
    // The data key for a configuration of these series whose dots follow `dotsOnAll`.
    quint64 dataKey(bool dotsOnAll);
    // The chart's configuration with the series of this cache and their data key.
    LineChartConfig config(const ReadingsChartInput &input, quint64 revision,
                           const VisionColors &colors);

private:
    std::optional<quint64> m_revision;
    Thresholds m_thresholds;
    ReadingsSeries m_series;
    quint64 m_seriesKey = 0; // changes with the series
    quint64 m_keyedSeries = 0;
    bool m_keyedDots = false;
    quint64 m_key = 0; // changes with the series or the dot rule
};

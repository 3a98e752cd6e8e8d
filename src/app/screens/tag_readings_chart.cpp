/*
 * Turns a tag's readings and thresholds into the pieces of the readings chart. These are the
 * effective thresholds, the zoom window, a padded y axis, parsed what-if inputs, the sampling
 * interval, formatted times, tooltips, the legend and a LineChartConfig. readingsSeries splits the
 * readings into a main series plus high and low series that hold only breaching points.
 * readingsChartConfig stacks these with threshold lines, axis titles and touch callbacks that keep
 * their own copies of what they use. ReadingsSeriesCache rebuilds the series only when the
 * readings revision or thresholds change, and gives a data key that changes with the series or the
 * dot mode.
 */
#include "screens/tag_readings_chart.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "screens/tag_detail_texts.h"
#include "theme/app_theme.h"

namespace {

namespace texts = TagDetailTexts;

// A fixed US English locale, built once, so month names and formats do not follow the system
// locale.
const QLocale &enUs()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QColor readingColor(double v, const Thresholds &t)
{
    // Over is checked before under, so a value that breaches both ways counts as over.
    return t.over(v) ? AppColors::red : t.under(v) ? AppColors::violet : AppColors::accent;
}

// A key no other series set or dot rule of this run has had.
quint64 freshKey()
{
    // Counts up from 0, so 0 is never given out and dataKey can treat it as "no key yet". The
    // atomic keeps keys distinct across threads.
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

Thresholds effectiveThresholds(const std::optional<Tag> &tag, std::optional<double> minOverride,
                               std::optional<double> maxOverride)
{
    Thresholds t;
    // Each side is chosen on its own: an override wins, then the tag's threshold, then none. A min
    // override of 5 with a tag max of 30 gives lo 5 and hi 30.
    t.lo = minOverride ? minOverride : tag ? tag->minThreshold : std::nullopt;
    t.hi = maxOverride ? maxOverride : tag ? tag->maxThreshold : std::nullopt;
    return t;
}

ReadingsWindow readingsWindow(int readingCount, std::optional<int> zoomStart,
                              std::optional<int> zoomEnd)
{
    // Without zoom the window spans every reading; with zero readings its end is -1.
    return {zoomStart.value_or(0), zoomEnd.value_or(readingCount - 1)};
}

ReadingsYAxis readingsYAxis(double vmin, double vmax, const Thresholds &t)
{
    double yMin = vmin;
    double yMax = vmax;
    // With both thresholds set and in order, the axis spans them plus a quarter of their gap each
    // way, widened to any data beyond. For lo 10, hi 20 and data 12..18 that is 7.5..22.5, with
    // step 2 and axis 6..24.
    if (t.lo && t.hi && *t.hi > *t.lo) {
        const double pad = (*t.hi - *t.lo) * 0.25;
        yMin = std::min(*t.lo - pad, vmin);
        yMax = std::max(*t.hi + pad, vmax);
    } else {
        // A threshold within twice the data's spread of it is brought into view; a farther one
        // would squash the data into a line.
        const double reach = vmax == vmin ? 2 : 2 * (vmax - vmin);
        // With data 10..12 the reach is 4: a lo of 7 is drawn in and a hi of 20 is left out.
        // Padding of max(0.6, 0.5) then gives 6.4..12.6, with step 1 and axis 6..13.
        if (t.lo && *t.lo >= yMin - reach)
            yMin = std::min(yMin, *t.lo);
        if (t.hi && *t.hi <= yMax + reach)
            yMax = std::max(yMax, *t.hi);
        // Padding is 12% of the span but at least 0.5, so flat data still gets a band around it.
        const double pad = std::max(0.12 * (yMax - yMin), 0.5);
        yMin -= pad;
        yMax += pad;
    }
    const double f = (yMax - yMin) / 8;
    // The step is an eighth of the span rounded up to a multiple of 0.5, and never below 0.5. The
    // two ends snap outward to multiples of the step.
    const double step = f > 0.5 ? std::ceil(f / 0.5) * 0.5 : 0.5;
    return {std::floor(yMin / step) * step, std::ceil(yMax / step) * step, step};
}

std::optional<double> parseThreshold(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank input means no override, not an error.
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = trimmed.toDouble(&ok);
    // Text that is not a number, or that parses to infinity or NaN, also means no override.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> samplingIntervalSeconds(const QList<TagReading> &readings)
{
    if (readings.size() < 2)
        return std::nullopt;
    std::vector<qint64> gaps;
    gaps.reserve(size_t(readings.size()) - 1);
    for (qsizetype i = 1; i < readings.size(); ++i) {
        const qint64 gap = readings[i - 1].timestamp.secsTo(readings[i].timestamp);
        // Zero or negative gaps, from equal or out-of-order timestamps, are left out.
        if (gap > 0)
            gaps.push_back(gap);
    }
    if (gaps.empty())
        return std::nullopt;
    // The median comes from a partial sort, and an even count takes the upper of the two middle
    // gaps: 60, 60, 120, 300 gives 120.
    const auto middle = gaps.begin() + qsizetype(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

QString fmtHms(qint64 seconds)
{
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Hours do not wrap at a day: 3725 gives 01:02:05 and 90000 gives 25:00:00.
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds % 3600 / 60) + QLatin1Char(':') +
           two(seconds % 60);
}

QDateTime inZone(const QDateTime &time, bool useUtc)
{
    return useUtc ? time.toUTC() : time.toLocalTime();
}

QString thresholdLabel(const QString &prefix, double value, const std::optional<QString> &unit)
{
    // The value at one decimal with the unit appended directly, with no space.
    return prefix + fixed(value, 1) + unit.value_or(QString());
}

QString readingTooltip(const TagReading &reading, const std::optional<QString> &unit,
                       const Thresholds &t, bool useUtc)
{
    const double v = reading.value;
    const QString words = t.over(v)    ? texts::aboveWords
                          : t.under(v) ? texts::belowWords
                                       : QString();
    QString time =
        enUs().toString(inZone(reading.timestamp, useUtc), QStringLiteral("MMM d \u00b7 HH:mm:ss"));
    if (useUtc)
        time += texts::utcSuffix;
    // Two decimals, a space, the unit if any and the breach words, then the time on a second line.
    return fixed(v, 2) + QLatin1Char(' ') + unit.value_or(QString()) + words + QLatin1Char('\n') +
           time;
}

QString timeTitle(const QList<TagReading> &readings, int index, bool withSeconds, bool useUtc)
{
    // An index outside the readings, such as an axis position past the data, gets an empty title.
    if (index < 0 || index >= readings.size())
        return {};
    const QDateTime t = inZone(readings[index].timestamp, useUtc);
    return enUs().toString(t, QStringLiteral("MM/dd")) + QLatin1Char('\n') +
           enUs().toString(t, withSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

QList<LegendItem> chartLegend(const std::optional<QString> &unit, const Thresholds &t)
{
    // In range always comes first; high and low follow only when their threshold is set.
    QList<LegendItem> items{{AppColors::accent, texts::inRange}};
    const QString u = unit.value_or(QString());
    if (t.hi)
        items.append({AppColors::red, texts::aboveHigh + QStringLiteral(" (") + fixed(*t.hi, 1) +
                                          u + QLatin1Char(')')});
    if (t.lo)
        items.append({AppColors::violet, texts::belowLow + QStringLiteral(" (") + fixed(*t.lo, 1) +
                                             u + QLatin1Char(')')});
    return items;
}

ReadingsSeries readingsSeries(const QList<TagReading> &readings, const Thresholds &t)
{
    ReadingsSeries s;
    const qsizetype n = readings.size();
    s.main.reserve(n);
    s.high.reserve(n);
    s.low.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // X is the reading's index, not its time, so the chart spaces readings evenly.
        const double x = double(i);
        const double v = readings[i].value;
        s.main.append({x, v});
        const bool over = t.over(v);
        const bool under = t.under(v);
        // The high and low series keep a point for every index but hold gaps where a reading does
        // not breach, so their fills cover only the breaching stretches.
        s.high.append(over ? ChartPoint{x, v} : ChartPoint::gap(x));
        s.low.append(under ? ChartPoint{x, v} : ChartPoint::gap(x));
        s.anyAbove = s.anyAbove || over;
        s.anyBelow = s.anyBelow || under;
    }
    return s;
}

LineChartConfig readingsChartConfig(const ReadingsChartInput &in, const ReadingsSeries &series,
                                    const VisionColors &colors)
{
    const QList<TagReading> readings = *in.readings; // shared, so the callbacks may keep it
    const Thresholds t = in.thresholds;
    const ReadingsWindow w = in.window;
    const int count = w.count();
    // Curves, and dots on every point, are used only while the window holds few enough readings.
    const bool curved = count <= kCurveLimit;
    const bool dotsOnAll = count <= kDotAllLimit;

    LineChartConfig c;

    // Series, in drawing order: area, high fill, low fill, main line.
    LineSeries area;
    area.points = series.main;
    area.width = 0;
    area.curved = curved;
    area.smoothness = 0.35;
    area.fills = {AreaFill::gradient(AreaFill::Side::Below, withAlpha(AppColors::accent, 0.28),
                                     withAlpha(AppColors::accent, 0))};
    c.series.append(area);
    // Breach series are added only when some reading breaches, which changes where the main line
    // sits in the series list.
    if (series.anyAbove) {
        LineSeries high;
        high.points = series.high;
        high.width = 0;
        high.fills = {AreaFill::plain(AreaFill::Side::Below, withAlpha(AppColors::red, 0.3), t.hi)};
        c.series.append(high);
    }
    if (series.anyBelow) {
        LineSeries low;
        low.points = series.low;
        low.width = 0;
        low.fills = {
            AreaFill::plain(AreaFill::Side::Above, withAlpha(AppColors::violet, 0.3), t.lo)};
        c.series.append(low);
    }
    LineSeries line;
    line.points = series.main;
    line.color = AppColors::accent;
    line.width = 2.5;
    line.curved = curved;
    line.smoothness = 0.35;
    // On large windows only breaching readings get a dot.
    line.showDot = [t, dotsOnAll](const ChartPoint &p, int) {
        return dotsOnAll || t.over(p.y) || t.under(p.y);
    };
    // Breaching dots are larger and coloured by their side; the rest are small accent dots.
    line.dotPainter = [t](const ChartPoint &p, int) {
        if (t.over(p.y) || t.under(p.y))
            return DotStyle{2.2, readingColor(p.y, t), AppColors::onAccent, 0.8};
        return DotStyle{1.4, AppColors::accent, {}, 0};
    };
    c.series.append(line);
    const int mainIndex = series.mainIndex();

    // Ranges: only the window is in view; the series still carry every reading.
    double vmin = readings[w.start].value;
    double vmax = vmin;
    for (int i = w.start + 1; i <= w.end; ++i) {
        vmin = std::min(vmin, readings[i].value);
        vmax = std::max(vmax, readings[i].value);
    }
    const ReadingsYAxis y = readingsYAxis(vmin, vmax, t);
    c.minX = w.start;
    c.maxX = w.end;
    c.minY = y.minY;
    c.maxY = y.maxY;

    c.grid.horizontal = true;
    c.grid.horizontalInterval = y.step;
    c.grid.color = colors.border;
    c.grid.width = 1;

    const QColor faint = colors.textFaint;
    c.leftTitles.show = true;
    c.leftTitles.reservedSize = 44;
    c.leftTitles.interval = y.step;
    c.leftTitles.builder = [y, faint](double v) {
        // The lowest and highest grid values carry no title.
        if (v < y.minY + 0.001 || v > y.maxY - 0.001)
            return AxisLabel{{}, faint, 10, 0, 6};
        return AxisLabel{fixed(v, 1), faint, 10, 0, 6};
    };
    // Titles show seconds when the window covers less than ten minutes.
    const bool withSeconds = readings[w.start].timestamp.secsTo(readings[w.end].timestamp) < 600;
    const bool useUtc = in.useUtc;
    c.bottomTitles.show = true;
    c.bottomTitles.reservedSize = 40;
    // About four bottom titles fit across the window: 100 readings give an interval of 25, and
    // windows of four or fewer get one title per reading.
    c.bottomTitles.interval = std::max(1.0, std::ceil(count / 4.0));
    c.bottomTitles.builder = [readings, withSeconds, useUtc, faint](double x) {
        return AxisLabel{timeTitle(readings, int(std::floor(x)), withSeconds, useUtc), faint, 10,
                         1.25, 6};
    };

    const QList<qreal> dash{8, 4};
    // Threshold lines are dashed 8 on and 4 off, with right-aligned labels: top-aligned for high
    // and bottom-aligned for low.
    if (t.hi)
        c.extraLines.append({*t.hi, withAlpha(AppColors::red, 0.7), 1.5, dash,
                             thresholdLabel(texts::high, *t.hi, in.unit), AppColors::red, 10,
                             Qt::AlignRight | Qt::AlignTop});
    if (t.lo)
        c.extraLines.append({*t.lo, withAlpha(AppColors::violet, 0.7), 1.5, dash,
                             thresholdLabel(texts::low, *t.lo, in.unit), AppColors::violet, 10,
                             Qt::AlignRight | Qt::AlignBottom});

    // Touch is off while box select is armed, so a drag does not also raise tooltips.
    c.touch.enabled = !in.boxSelectArmed;
    c.touch.distance = 10;
    const QColor border = colors.border;
    c.touch.indicator = [mainIndex, t,
                         border](const TouchedSpot &spot) -> std::optional<TouchIndicator> {
        // Only the main line reacts to touch; the area and breach series are ignored.
        if (spot.series != mainIndex)
            return std::nullopt;
        return TouchIndicator{border, 1,
                              DotStyle{3, readingColor(spot.point.y, t), AppColors::onAccent, 1}};
    };
    const std::optional<QString> unit = in.unit;
    const QColor text = colors.text;
    c.touch.tooltip = [mainIndex, readings, unit, t, useUtc,
                       text](const TouchedSpot &spot) -> std::optional<TooltipItem> {
        // An index outside the captured readings gives no tooltip.
        if (spot.series != mainIndex || spot.index < 0 || spot.index >= readings.size())
            return std::nullopt;
        return TooltipItem{readingTooltip(readings[spot.index], unit, t, useUtc), text, 12};
    };
    c.touch.tooltipColor = colors.fieldFill;
    c.touch.tooltipMargin = 16;
    c.touch.tooltipMaxWidth = 120;
    c.animationMs = 150;
    return c;
}

const ReadingsSeries &ReadingsSeriesCache::series(const QList<TagReading> &readings,
                                                  quint64 revision, const Thresholds &thresholds)
{
    // The series are rebuilt when the readings revision or the thresholds differ, and each rebuild
    // takes a fresh series key.
    if (m_revision != revision || !(m_thresholds == thresholds)) {
        m_series = readingsSeries(readings, thresholds);
        m_revision = revision;
        m_thresholds = thresholds;
        m_seriesKey = freshKey();
    }
    return m_series;
}

quint64 ReadingsSeriesCache::dataKey(bool dotsOnAll)
{
    // A new key is issued when none exists yet, the series were rebuilt, or the dots switched
    // between all readings and breaches only. Otherwise the key stays the same, for example while
    // panning within one dot mode.
    if (m_key == 0 || m_keyedSeries != m_seriesKey || m_keyedDots != dotsOnAll) {
        m_key = freshKey();
        m_keyedSeries = m_seriesKey;
        m_keyedDots = dotsOnAll;
    }
    return m_key;
}

LineChartConfig ReadingsSeriesCache::config(const ReadingsChartInput &input, quint64 revision,
                                            const VisionColors &colors)
{
    LineChartConfig c =
        readingsChartConfig(input, series(*input.readings, revision, input.thresholds), colors);
    // The dot mode is part of the key because it changes which points of the same series get dots.
    c.dataKey = dataKey(input.window.count() <= kDotAllLimit);
    return c;
}

/*
 * Checks how chart settings are derived from tag readings and thresholds: the y-axis range and
 * ticks, the line style for each window size, out-of-range dots, series order, tooltips, time
 * labels, touch, the sampling interval and the cache key. Each test builds readings at a fixed
 * spacing, runs readingsSeries and then readingsChartConfig through the build helper, and compares
 * the resulting config. Table-driven tests pair each `_data` slot with a slot of the same name
 * that fetches one row at a time. initTestCase fixes the time zone before any test runs, so the
 * expected local and UTC labels hold on every machine.
 */
#include <QTest>

#include "screens/tag_detail_texts.h"
#include "screens/tag_readings_chart.h"
#include "theme/app_theme.h"
#include "widgets/line_chart_geometry.h"

#include <cmath>

namespace texts = TagDetailTexts;

namespace {

using Values = QList<double>;
// A quiet NaN stands for "no value" in data rows, because the QTest columns are plain doubles.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Turns the NaN marker into an empty optional, so rows can express a missing threshold or a failed
// parse and still compare against real optionals.
std::optional<double> opt(double v)
{
    return std::isnan(v) ? std::nullopt : std::optional<double>(v);
}

// Readings one `step` seconds apart from Jan 5, 2025 14:03 local time.
QList<TagReading> readingsOf(const Values &values, int step = 60)
{
    const QDateTime base(QDate(2025, 1, 5), QTime(14, 3, 0));
    QList<TagReading> out;
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append({values[i], base.addSecs(i * step)});
    return out;
}

// The default value 5 lies inside the 2..8 band that many tests use, so these readings start out
// in range.
QList<TagReading> flat(int count, double value = 5, int step = 60)
{
    return readingsOf(Values(count, value), step);
}

// Holds the readings together with the series and config built from them, because the chart input
// refers to the readings by pointer.
struct Built
{
    QList<TagReading> readings;
    ReadingsSeries series;
    LineChartConfig config;
};

// The defaults are a window over every reading, local time and a °C unit, so most tests only pass
// readings and thresholds.
Built build(const QList<TagReading> &readings, const Thresholds &t,
            std::optional<ReadingsWindow> window = {}, bool useUtc = false,
            std::optional<QString> unit = QStringLiteral("\u00b0C"))
{
    Built b{readings, readingsSeries(readings, t), {}};
    ReadingsChartInput in;
    in.readings = &b.readings;
    in.unit = unit;
    in.thresholds = t;
    // With no window given, the last index is size - 1; for example, five readings give the window
    // {0, 4}.
    in.window = window.value_or(ReadingsWindow{0, int(readings.size()) - 1});
    in.useUtc = useUtc;
    b.config = readingsChartConfig(in, b.series, VisionColors::dark());
    return b;
}

// mainIndex locates the main line among the config series, and its position depends on how many
// threshold series exist.
const LineSeries &mainLine(const Built &b)
{
    return b.config.series[b.series.mainIndex()];
}

// Walks the ticks from minY to maxY at the label interval and keeps only non-empty labels; the
// expected lists in the y-axis rows never include minY or maxY.
QStringList leftTitles(const LineChartConfig &c)
{
    QStringList out;
    for (double v : axisTicks(c.minY, c.maxY, *c.leftTitles.interval)) {
        const QString text = c.leftTitles.builder(v).text;
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

} // namespace

class TagReadingsChartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A fixed zone two hours east of UTC, so local and UTC times differ the same way here
        // and on every machine.
        qputenv("TZ", "XYZ-2");
    }

    // Each row gives readings, optional low and high thresholds (NaN means none), and the expected
    // axis bounds, step and labels. A threshold near the data widens the axis: a low of 2 against
    // readings 4..6 gives minY 1. A threshold far away is ignored: a low of -10 leaves the axis at
    // 3.5..6.5. Inverted thresholds of 8 and 2 also stay off the 19.5..22.5 axis.
    void yAxis_followsDataAndThresholds_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        QTest::addColumn<double>("step");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("flat, no thresholds") << Values{20.3, 20.3} << kNone << kNone << 19.5 << 21.0
                                             << 0.5 << QStringList{"20.0", "20.5"};
        QTest::newRow("band 2..8 around 3..7")
            << Values{3, 5, 7} << 2.0 << 8.0 << 0.0 << 10.5 << 1.5
            << QStringList{"1.5", "3.0", "4.5", "6.0", "7.5", "9.0"};
        QTest::newRow("3..7, no thresholds")
            << Values{3, 5, 7} << kNone << kNone << 2.0 << 8.0 << 1.0
            << QStringList{"3.0", "4.0", "5.0", "6.0", "7.0"};
        QTest::newRow("low threshold within reach")
            << Values{4, 5, 6} << 2.0 << kNone << 1.0 << 7.0 << 1.0
            << QStringList{"2.0", "3.0", "4.0", "5.0", "6.0"};
        QTest::newRow("low threshold beyond reach")
            << Values{4, 5, 6} << -10.0 << kNone << 3.5 << 6.5 << 0.5
            << QStringList{"4.0", "4.5", "5.0", "5.5", "6.0"};
        QTest::newRow("equal thresholds")
            << Values{1, 2} << 5.0 << 5.0 << 0.5 << 2.5 << 0.5 << QStringList{"1.0", "1.5", "2.0"};
        QTest::newRow("inverted thresholds")
            << Values{20, 21, 22} << 8.0 << 2.0 << 19.5 << 22.5 << 0.5
            << QStringList{"20.0", "20.5", "21.0", "21.5", "22.0"};
    }
    void yAxis_followsDataAndThresholds()
    {
        QFETCH(double, minY);
        QFETCH(double, maxY);
        QFETCH(double, step);
        QFETCH(QStringList, titles);
        QFETCH(Values, values);
        QFETCH(double, lo);
        QFETCH(double, hi);
        const Built b = build(readingsOf(values), {opt(lo), opt(hi)});
        QCOMPARE(b.config.minY, minY);
        QCOMPARE(b.config.maxY, maxY);
        QCOMPARE(*b.config.grid.horizontalInterval, step);
        // The labels must sit on the grid lines, so both intervals have to match.
        QCOMPARE(*b.config.leftTitles.interval, *b.config.grid.horizontalInterval);
        QCOMPARE(leftTitles(b.config), titles);
    }

    // With the inverted pair 8 and 2, both lines fall outside the 19.5..22.5 axis but are still
    // passed in extraLines.
    void yAxis_thresholdsOutsideTheAxisAreNotInView()
    {
        // Both lines are handed over; the chart skips those outside the axis.
        const Built b = build(readingsOf({20, 21, 22}), {8.0, 2.0});
        QCOMPARE(b.config.extraLines.size(), 2);
        for (const HorizontalLine &line : b.config.extraLines)
            QVERIFY(line.y < b.config.minY || line.y > b.config.maxY);
        // Every reading lies above the inverted high threshold.
        QVERIFY(b.series.anyAbove);
        QVERIFY(b.series.anyBelow == false);
    }

    // Rows sit on either side of each limit: dots on in-range readings appear for windows of at
    // most 200 readings, and the line stays curved up to 500.
    void lineStyle_switchesAtTheWindowCounts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("dotOnInRange");
        QTest::addColumn<bool>("curved");
        QTest::newRow("200") << 200 << true << true;
        QTest::newRow("201") << 201 << false << true;
        QTest::newRow("500") << 500 << false << true;
        QTest::newRow("501") << 501 << false << false;
    }
    void lineStyle_switchesAtTheWindowCounts()
    {
        QFETCH(bool, dotOnInRange);
        QFETCH(bool, curved);
        QFETCH(int, count);
        // The list is longer than the window: only the window's count decides.
        const QList<TagReading> readings = flat(1000);
        // The window starts at 100, so reading 150 lies inside it for every count.
        const Built b = build(readings, {2.0, 8.0}, ReadingsWindow{100, 100 + count - 1});
        const LineSeries &line = mainLine(b);
        // Reading 150 has the value 5, inside 2..8, so only the window rule decides whether it
        // gets a dot.
        QCOMPARE(line.showDot(line.points[150], 150), dotOnInRange);
        QCOMPARE(line.curved, curved);
        QCOMPARE(b.config.series[0].curved, line.curved);
        // The points still cover all 1000 readings, while minX and maxX follow the window indices.
        QCOMPARE(line.points.size(), 1000);
        QCOMPARE(b.config.minX, 100.0);
        QCOMPARE(b.config.maxX, double(100 + count - 1));
    }

    // With 600 readings, above both style limits, readings outside the band must still get dots.
    void dots_markOutOfRangeReadingsAtAnyCount()
    {
        QList<TagReading> readings = flat(600);
        readings[10].value = 8.01;
        readings[20].value = 8.0; // on the threshold: in range
        readings[30].value = 1.5;
        const Built b = build(readings, {2.0, 8.0});
        const LineSeries &line = mainLine(b);
        QVERIFY(line.showDot(line.points[10], 10));
        QVERIFY(!line.showDot(line.points[20], 20));
        QVERIFY(line.showDot(line.points[30], 30));
        const DotStyle over = line.dotPainter(line.points[10], 10);
        // Out-of-range dots are larger and outlined, while in-range dots are smaller with no
        // stroke.
        QCOMPARE(over.radius, 2.2);
        QCOMPARE(over.fill, AppColors::red);
        QCOMPARE(over.stroke, AppColors::onAccent);
        QCOMPARE(over.strokeWidth, 0.8);
        QCOMPARE(line.dotPainter(line.points[30], 30).fill, AppColors::violet);
        const DotStyle inRange = line.dotPainter(line.points[20], 20);
        QCOMPARE(inRange.radius, 1.4);
        QCOMPARE(inRange.fill, AppColors::accent);
        QCOMPARE(inRange.strokeWidth, 0.0);
    }

    // Readings 5, 9, 9, 5, 1 cross both thresholds, which gives four series: the area fill at 0,
    // above-high at 1, below-low at 2 and the main line at 3. The threshold series draw no line
    // and are gaps wherever the reading is not beyond their threshold.
    void series_haveTheirOrderAndGaps()
    {
        const Built b = build(readingsOf({5, 9, 9, 5, 1}), {2.0, 8.0});
        QCOMPARE(b.config.series.size(), 4);
        QCOMPARE(b.series.mainIndex(), 3);
        const LineSeries &high = b.config.series[1];
        QCOMPARE(high.width, 0.0);
        QCOMPARE(high.fills.first().cutOffY, std::optional<double>(8.0));
        QCOMPARE(high.fills.first().side, AreaFill::Side::Below);
        QVERIFY(high.points[0].isGap());
        QCOMPARE(high.points[1].y, 9.0);
        QVERIFY(high.points[3].isGap());
        const LineSeries &low = b.config.series[2];
        QCOMPARE(low.fills.first().side, AreaFill::Side::Above);
        QCOMPARE(low.fills.first().cutOffY, std::optional<double>(2.0));
        QCOMPARE(low.points[4].y, 1.0);
        // The tolerance allows for 8-bit alpha: 0.28 × 255 = 71.4 is stored as 71, and 71 / 255 ≈
        // 0.278.
        QVERIFY(qAbs(b.config.series[0].fills.first().top.alphaF() - 0.28) < 0.003);
        QCOMPARE(b.config.series[0].fills.first().bottom.alpha(), 0);
        QCOMPARE(mainLine(b).width, 2.5);
        QCOMPARE(mainLine(b).smoothness, 0.35);
    }

    void whatIf_thresholdsMoveTheColours()
    {
        Tag tag;
        tag.minThreshold = 2;
        tag.maxThreshold = 8;
        tag.unit = QStringLiteral("\u00b0C");
        const QList<TagReading> readings = readingsOf({5, 7, 5});

        // Empty overrides keep the tag's own 2..8 band, so no series goes beyond it and the main
        // line drops to index 1.
        const Built own = build(readings, effectiveThresholds(tag, {}, {}));
        QVERIFY(!own.series.anyAbove);
        QCOMPARE(own.series.mainIndex(), 1);
        QCOMPARE(mainLine(own).dotPainter(mainLine(own).points[1], 1).fill, AppColors::accent);

        // Overrides of 6.0 and 6.5 put the 7 reading above the band and the 5 readings below it,
        // giving four series with the main line at index 3.
        const Thresholds whatIf = effectiveThresholds(tag, 6.0, 6.5);
        QCOMPARE(whatIf.lo, std::optional<double>(6.0));
        const Built moved = build(readings, whatIf);
        QVERIFY(moved.series.anyAbove);
        QVERIFY(moved.series.anyBelow);
        QCOMPARE(moved.series.mainIndex(), 3);
        QCOMPARE(mainLine(moved).dotPainter(mainLine(moved).points[1], 1).fill, AppColors::red);
        QCOMPARE(mainLine(moved).dotPainter(mainLine(moved).points[0], 0).fill, AppColors::violet);
        QCOMPARE(moved.config.extraLines[0].label, QStringLiteral("High 6.5\u00b0C"));
        QCOMPARE(moved.config.extraLines[1].label, QStringLiteral("Low 6.0\u00b0C"));
        // The low label is placed at the bottom right, under its line.
        QCOMPARE(moved.config.extraLines[1].labelAlignment, Qt::AlignRight | Qt::AlignBottom);

        QStringList legend;
        // The legend lists the in-range entry first, then high, then low, with values taken from
        // the overridden thresholds.
        for (const LegendItem &item : chartLegend(tag.unit, whatIf))
            legend.append(item.text);
        QCOMPARE(legend,
                 (QStringList{"In range", "Above high (6.5\u00b0C)", "Below low (6.0\u00b0C)"}));
    }

    // Text is trimmed before parsing. Non-numbers, blank text, infinity and NaN all give no value,
    // shown by NaN in the value column.
    void parseThreshold_readsTrimmedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("spaces around") << " 7.5 " << 7.5;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("exponent") << "1e1" << 10.0;
        QTest::newRow("letters") << "abc" << kNone;
        QTest::newRow("empty") << "" << kNone;
        QTest::newRow("blank") << "   " << kNone;
        QTest::newRow("infinity") << "inf" << kNone;
        QTest::newRow("not a number") << "nan" << kNone;
    }
    void parseThreshold_readsTrimmedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(parseThreshold(text), opt(value));
    }

    // The tooltip shows the value to two decimals, the unit, two spaces and an arrow word, then
    // the date and time on a second line. UTC adds a suffix and reads two hours earlier. An empty
    // unit keeps its surrounding spaces, and a value exactly on the threshold gets no word.
    void tooltip_tellsValueWordsAndTime_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("useUtc");
        QTest::addColumn<QString>("text");
        QTest::newRow("above, local") << 8.5 << "\u00b0C" << false
                                      << "8.50 \u00b0C  \u25b2 above high\nJan 5 \u00b7 14:03:00";
        QTest::newRow("above, UTC") << 8.5 << "\u00b0C" << true
                                    << "8.50 \u00b0C  \u25b2 above high\nJan 5 \u00b7 12:03:00 UTC";
        QTest::newRow("above, no unit")
            << 8.5 << QString() << false << "8.50   \u25b2 above high\nJan 5 \u00b7 14:03:00";
        QTest::newRow("below") << 1.0 << "%" << false
                               << "1.00 %  \u25bc below low\nJan 5 \u00b7 14:03:00";
        QTest::newRow("on the threshold") << 8.0 << "%" << false << "8.00 %\nJan 5 \u00b7 14:03:00";
    }
    void tooltip_tellsValueWordsAndTime()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, unit);
        QFETCH(bool, useUtc);
        // An empty unit cell means no unit at all, rather than an empty one.
        const std::optional<QString> u = unit.isEmpty() ? std::nullopt : std::optional(unit);
        const Built b = build(readingsOf({value, 5, 5}), {2.0, 8.0}, {}, useUtc, u);
        const int main = b.series.mainIndex();
        // The spot points at reading 0 of the main series, which holds the tested value.
        const TouchedSpot spot{main, 0, mainLine(b).points[0]};
        QCOMPARE(b.config.touch.tooltip(spot)->text, text);
        // Only the main line answers, with the indicator as well.
        QVERIFY(!b.config.touch.tooltip(TouchedSpot{0, 0, spot.point}));
        QVERIFY(!b.config.touch.indicator(TouchedSpot{0, 0, spot.point}));
        QCOMPARE(b.config.touch.indicator(spot)->dot.radius, 3.0);
    }

    // The seconds disappear once the readings span 600 seconds or more.
    void bottomTitles_showSecondsForShortSpans_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<QString>("first");
        QTest::newRow("599 s") << 599 << "01/05\n14:03:00";
        QTest::newRow("600 s") << 600 << "01/05\n14:03";
    }
    void bottomTitles_showSecondsForShortSpans()
    {
        QFETCH(QString, first);
        QFETCH(int, span);
        const Built b = build(readingsOf({5, 5}, span), {});
        QCOMPARE(b.config.bottomTitles.builder(0.0).text, first);
        // With two readings, x = 2 is past the last index and gets no label.
        QVERIFY(b.config.bottomTitles.builder(2.0).text.isEmpty());
        QCOMPARE(*b.config.bottomTitles.interval, 1.0);
    }

    void bottomTitles_stepAQuarterOfTheWindow()
    {
        const Built b = build(flat(1000), {}, ReadingsWindow{0, 9});
        // A window of ten readings gives a label step of 3, independent of the 1000 readings in
        // the list.
        QCOMPARE(*b.config.bottomTitles.interval, 3.0);
        // Eleven readings 60 s apart span exactly 600 s, so the label drops seconds; in UTC it
        // reads 12:03.
        const Built utc = build(flat(11), {}, {}, true); // a span of 600 s
        QCOMPARE(utc.config.bottomTitles.builder(0.5).text, QStringLiteral("01/05\n12:03"));
    }

    void touch_isOffWhileBoxSelectIsArmed()
    {
        QList<TagReading> readings = flat(5);
        const ReadingsSeries series = readingsSeries(readings, {});
        ReadingsChartInput in;
        in.readings = &readings;
        in.window = {0, 4};
        // Touch stays on by default and turns off only once boxSelectArmed is set.
        QVERIFY(readingsChartConfig(in, series, VisionColors::dark()).touch.enabled);
        in.boxSelectArmed = true;
        QVERIFY(!readingsChartConfig(in, series, VisionColors::dark()).touch.enabled);
    }

    // The gaps between successive readings are sorted after zero gaps are dropped, and the upper
    // middle one is taken: 10, 20, 30, 40 yields 30. With no non-zero gap there is no interval,
    // and the hours in the formatted text do not wrap at 24.
    void samplingInterval_isTheUpperMedianGap_data()
    {
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<int>("seconds"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::newRow("zero dropped") << QList<int>{60, 60, 120, 0} << 60 << "00:01:00";
        QTest::newRow("even count") << QList<int>{10, 20, 30, 40} << 30 << "00:00:30";
        QTest::newRow("100 hours") << QList<int>{360000} << 360000 << "100:00:00";
        QTest::newRow("same second") << QList<int>{0, 0} << -1 << "";
        QTest::newRow("one reading") << QList<int>{} << -1 << "";
    }
    void samplingInterval_isTheUpperMedianGap()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, gaps);
        QFETCH(int, seconds);
        QDateTime t(QDate(2025, 1, 5), QTime(0, 0));
        QList<TagReading> readings{{1, t}};
        // Each gap moves t forward and appends a reading at the new time.
        for (int gap : gaps)
            readings.append({1, t = t.addSecs(gap)});
        const std::optional<qint64> found = samplingIntervalSeconds(readings);
        QCOMPARE(found.value_or(-1), qint64(seconds));
        if (found)
            QCOMPARE(fmtHms(*found), text);
    }

    // The data key stays the same while zooming between windows that share one style rule, and
    // changes when the dot rule, a threshold or the second config argument changes.
    void cache_keepsTheDataKeyAcrossZoomSteps()
    {
        QList<TagReading> readings = flat(1000);
        ReadingsSeriesCache cache;
        ReadingsChartInput in;
        in.readings = &readings;
        in.window = {0, 999};
        // Rebuilds through the cache with whatever the input holds at call time.
        const auto key = [&] { return cache.config(in, 1, VisionColors::dark()).dataKey; };
        const quint64 whole = key();
        // Both 1000 and 601 readings are above 500, so the style rule and the key stay the same.
        in.window = {0, 600};
        QCOMPARE(key(), whole);
        in.window = {0, 199}; // dots on every reading: another rule
        const quint64 dotted = key();
        QVERIFY(dotted != whole);
        in.thresholds.hi = 4;
        QVERIFY(key() != dotted);
        const quint64 withHi = key();
        QCOMPARE(cache.config(in, 2, VisionColors::dark()).dataKey == withHi, false);
    }
};

QTEST_MAIN(TagReadingsChartTest)
#include "tag_readings_chart_test.moc"

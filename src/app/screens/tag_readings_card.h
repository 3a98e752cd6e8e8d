#pragma once

#include <QList>
#include <QWidget>

#include "screens/tag_detail_state.h"
#include "screens/tag_readings_chart.h"
#include "widgets/vision_widgets.h"

class BoxSelectLayer;
class BoxSelectToggle;
class FlowLayout;
class LineChart;
class PanScrollbar;
class QLabel;
class RangeChip;
class SelectionBand;
class Spinner;
class ThresholdInput;
class ValuePill;
class ZoomPill;

// The chart area of the readings card: a spinner while a load runs, the chart under its
// selection band and box-select layer, or a line saying there is too little to chart.
class ReadingsChartArea : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 280;

    explicit ReadingsChartArea(QWidget *parent = nullptr);
    LineChart *chart() const { return m_chart; }
    BoxSelectLayer *layer() const { return m_layer; }
    SelectionBand *band() const { return m_band; }
    enum class Show { spinner, chart, tooFew };
    void setShow(Show show);
    Show shown() const { return m_show; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Show m_show = Show::tooFew;
    Spinner *m_spinner;
    LineChart *m_chart;
    SelectionBand *m_band;
    BoxSelectLayer *m_layer;
    QLabel *m_tooFew;
};

// `chartCard`: the readings of the chosen range as a line chart with the range chips, what-if
// thresholds, legend, sampling interval, zoom and pan. It never calls the server: a chip asks
// the page's state to load.
class TagReadingsCard : public VisionCard
{
    Q_OBJECT

public:
    explicit TagReadingsCard(TagDetailScreenState &state, QWidget *parent = nullptr);

    // The parts, for checks.
    LineChart *chart() const;
    ReadingsChartArea *chartArea() const { return m_area; }
    const QList<RangeChip *> &chips() const { return m_chips; }
    BoxSelectToggle *boxSelectToggle() const { return m_toggle; }
    ZoomPill *zoomPill() const { return m_pill; }
    PanScrollbar *panBar() const { return m_pan; }
    ThresholdInput *minInput() const { return m_min; }
    ThresholdInput *maxInput() const { return m_max; }
    QLabel *countLabel() const { return m_count; }
    QLabel *hintLabel() const { return m_hint; }
    QWidget *samplingLabel() const { return m_sampling; }
    ValuePill *samplingPill() const { return m_samplingPill; }
    QWidget *legend() const { return m_legend; }
    QStringList legendTexts() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh(TagDetailScreenState::Aspects aspects);
    void refreshChart();
    void refreshLegend();

    TagDetailScreenState &m_state;
    ReadingsSeriesCache m_cache;
    QLabel *m_count;
    BoxSelectToggle *m_toggle;
    ZoomPill *m_pill;
    QList<RangeChip *> m_chips;
    QWidget *m_sampling;
    ValuePill *m_samplingPill;
    ThresholdInput *m_min;
    ThresholdInput *m_max;
    QWidget *m_legend;
    FlowLayout *m_legendLayout;
    ReadingsChartArea *m_area;
    PanScrollbar *m_pan;
    QLabel *m_hint;
    std::optional<quint64> m_samplingFor; // the readings revision the interval was found for
};

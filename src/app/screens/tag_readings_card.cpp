/*
 * Builds the readings card's widgets and keeps them in step with TagDetailScreenState. The
 * constructor lays out the title row, the range chips with the sampling interval, the what-if
 * inputs, the legend, the chart area, the pan bar and the hint. It wires each user action to a
 * state call; the card changes no data itself. The state's changed signal names the aspects that
 * changed. refresh moves the drag band for the drag aspect and updates everything else for the
 * page, readings or chart aspects. ReadingsChartArea stacks its layers over one rect and shows one
 * mode at a time, and chart configurations come through a ReadingsSeriesCache.
 */
#include "screens/tag_readings_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "screens/tag_chart_controls.h"
#include "screens/tag_chart_zoom.h"
#include "screens/tag_detail_texts.h"
#include "theme/app_theme.h"
#include "theme/style_roles.h"
#include "widgets/flow_layout.h"
#include "widgets/line_chart.h"
#include "widgets/range_chip.h"
#include "widgets/spinner.h"

namespace texts = TagDetailTexts;
using Aspect = TagDetailScreenState::Aspect;

namespace {

// Uses the plain-text format, so any text set later is shown as written and never read as rich
// text.
QLabel *plainLabel(const QFont &font, Tone tone)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextTone(label, tone);
    return label;
}

// Used as a threshold input's hint: the tag's own threshold at one decimal, so 25 gives "25.0", or
// an empty string when the tag has none.
QString hintOf(const std::optional<double> &threshold)
{
    return threshold ? QString::number(*threshold, 'f', 1) : QString();
}

} // namespace

// ---- ReadingsChartArea ----

ReadingsChartArea::ReadingsChartArea(QWidget *parent)
    : QWidget(parent), m_spinner(new Spinner(36, {}, 4, this)), m_chart(new LineChart(this)),
      m_band(new SelectionBand(this)), m_layer(new BoxSelectLayer(this)),
      m_tooFew(plainLabel(appFont(13), Tone::textFaint))
{
    // plainLabel creates the label without a parent, so it is adopted here to be stacked with the
    // other layers.
    m_tooFew->setParent(this);
    m_tooFew->setText(texts::notEnoughReadings);
    m_tooFew->setAlignment(Qt::AlignCenter);
    setFixedHeight(kHeight);
    // Starts on the too-few text until the first refresh picks the real mode.
    setShow(Show::tooFew);
}

void ReadingsChartArea::setShow(Show show)
{
    m_show = show;
    m_spinner->setVisible(show == Show::spinner);
    // The chart, its selection band and its box-select layer show and hide together, while the
    // spinner and the label each show alone.
    for (QWidget *w : {static_cast<QWidget *>(m_chart), static_cast<QWidget *>(m_band),
                       static_cast<QWidget *>(m_layer)})
        w->setVisible(show == Show::chart);
    m_tooFew->setVisible(show == Show::tooFew);
}

void ReadingsChartArea::resizeEvent(QResizeEvent *)
{
    // Every layer covers the whole area, so the band and the drag layer line up with the chart's
    // pixels.
    const QRect all = rect();
    m_chart->setGeometry(all);
    m_band->setGeometry(all);
    m_layer->setGeometry(all);
    m_tooFew->setGeometry(all);
    const QSize s = m_spinner->sizeHint();
    // The spinner keeps its size hint and is centred: in a 400 by 280 area, a 36 by 36 hint puts
    // it at (182, 122).
    m_spinner->setGeometry(
        QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

// ---- TagReadingsCard ----

TagReadingsCard::TagReadingsCard(TagDetailScreenState &state, QWidget *parent)
    : VisionCard(nullptr, parent), m_state(state),
      m_count(plainLabel(appFont(12), Tone::textMuted)), m_toggle(new BoxSelectToggle),
      m_pill(new ZoomPill), m_sampling(new QWidget), m_samplingPill(new ValuePill),
      m_min(new ThresholdInput(texts::min)), m_max(new ThresholdInput(texts::max)),
      m_legend(new QWidget), m_legendLayout(new FlowLayout(16, 8, m_legend)),
      m_area(new ReadingsChartArea), m_pan(new PanScrollbar),
      m_hint(plainLabel(appFont(11), Tone::textFaint))
{
    QVBoxLayout *column = contentLayout();
    column->setSpacing(14);

    // Title row: the toggle, then the count over the Viewing pill.
    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(12);
    trailingRow->addWidget(m_toggle, 0, Qt::AlignTop);
    auto *counts = new QVBoxLayout;
    counts->setSpacing(6);
    counts->addWidget(m_count, 0, Qt::AlignRight);
    counts->addWidget(m_pill, 0, Qt::AlignRight);
    trailingRow->addLayout(counts);
    column->addWidget(sectionTitle(texts::readingsTitle, trailing));

    // Chips and the sampling interval in a wrap, then the two what-if inputs.
    auto *controls = new QHBoxLayout;
    controls->setSpacing(0);
    auto *chipsBox = new QWidget;
    auto *chipsFlow = new FlowLayout(8, 8, chipsBox);
    // Each chip captures its position in readingsRanges() and passes it to selectRange. refresh
    // marks the chip whose position equals rangeIndex().
    for (int i = 0; i < readingsRanges().size(); ++i) {
        auto *chip = new RangeChip(readingsRanges()[i].label);
        connect(chip, &RangeChip::clicked, this, [this, i] { m_state.selectRange(i); });
        chipsFlow->addWidget(chip);
        m_chips.append(chip);
    }
    auto *samplingRow = new QHBoxLayout(m_sampling);
    samplingRow->setContentsMargins(8, 0, 0, 0);
    samplingRow->setSpacing(8);
    auto *samplingCaption = plainLabel(appFont(11, 600), Tone::textMuted);
    samplingCaption->setText(texts::samplingInterval);
    samplingRow->addWidget(samplingCaption);
    samplingRow->addWidget(m_samplingPill);
    // The sampling pill sits in the same flow as the chips, so it wraps with them on narrow cards.
    chipsFlow->addWidget(m_sampling);
    QSizePolicy chipsPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets the wrapping flow ask for more height when its chips break onto extra
    // rows; the legend below uses the same policy.
    chipsPolicy.setHeightForWidth(true);
    chipsBox->setSizePolicy(chipsPolicy);
    controls->addWidget(chipsBox, 1);
    controls->addSpacing(12);
    controls->addWidget(m_min, 0, Qt::AlignTop);
    controls->addSpacing(8);
    controls->addWidget(m_max, 0, Qt::AlignTop);
    column->addLayout(controls);

    QSizePolicy legendPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    legendPolicy.setHeightForWidth(true);
    m_legend->setSizePolicy(legendPolicy);
    column->addWidget(m_legend);
    column->addWidget(m_area);
    column->addWidget(m_pan);
    column->addWidget(m_hint);

    connect(m_toggle, &BoxSelectToggle::clicked, this, [this] { m_state.toggleBoxSelect(); });
    connect(m_pill, &ZoomPill::clicked, this, [this] { m_state.resetZoom(); });
    connect(m_min, &ThresholdInput::textEdited, this,
            [this](const QString &text) { m_state.setMinInput(text); });
    connect(m_max, &ThresholdInput::textEdited, this,
            [this](const QString &text) { m_state.setMaxInput(text); });
    BoxSelectLayer *layer = m_area->layer();
    connect(layer, &BoxSelectLayer::dragStarted, this, [this](double x) { m_state.startDrag(x); });
    connect(layer, &BoxSelectLayer::dragMoved, this, [this](double x) { m_state.updateDrag(x); });
    connect(layer, &BoxSelectLayer::dragFinished, this,
            [this](double width) { m_state.applyDragZoom(width); });
    connect(layer, &BoxSelectLayer::dragCancelled, this, [this] { m_state.cancelDrag(); });
    connect(m_pan, &PanScrollbar::startRequested, this,
            [this](int start) { m_state.panTo(start); });
    connect(&m_state, &TagDetailScreenState::changed, this, &TagReadingsCard::refresh);

    // The inputs are filled from the state only here. refresh changes their hints but never their
    // text, so typing is not overwritten.
    m_min->field()->setText(m_state.minInput());
    m_max->field()->setText(m_state.maxInput());
    // The first refresh passes every aspect, so all parts start in step with the state.
    refresh(Aspect::page | Aspect::readings | Aspect::chart | Aspect::drag);
}

LineChart *TagReadingsCard::chart() const
{
    return m_area->chart();
}

QStringList TagReadingsCard::legendTexts() const
{
    QStringList out;
    // Items that are not LegendEntry widgets are skipped, and the order follows the layout.
    for (int i = 0; i < m_legendLayout->count(); ++i) {
        if (auto *entry = qobject_cast<LegendEntry *>(m_legendLayout->itemAt(i)->widget()))
            out.append(entry->text());
    }
    return out;
}

void TagReadingsCard::refresh(TagDetailScreenState::Aspects aspects)
{
    // A drag update touches only the band, so moving the pointer does not rebuild the chart.
    if (aspects & Aspect::drag)
        m_area->band()->setDrag(m_state.dragStartX(), m_state.dragEndX());
    if (!(aspects & (Aspect::page | Aspect::readings | Aspect::chart)))
        return;

    const bool ready = m_state.chartReady();
    const int n = int(m_state.readings().size());
    const bool windowed = m_state.hasWindow();

    // While loading, the count shows the loading text instead of the number of readings.
    m_count->setText(m_state.readingsLoading() ? texts::loading
                                               : QString::number(n) + texts::points);
    m_toggle->setVisible(ready);
    m_toggle->setOn(m_state.boxSelectArmed());
    m_pill->setVisible(windowed);
    if (windowed)
        m_pill->setCounts(m_state.visiblePointCount(), n);
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(i == m_state.rangeIndex());

    // The interval is recomputed only for a new readings revision; the empty optional makes the
    // first refresh compute it.
    if (m_samplingFor != m_state.readingsRevision()) {
        m_samplingFor = m_state.readingsRevision();
        const std::optional<qint64> seconds = samplingIntervalSeconds(m_state.readings());
        m_samplingPill->setText(seconds ? fmtHms(*seconds) : QString());
    }
    // Hidden when the readings give no interval, which leaves the pill text empty.
    m_sampling->setVisible(ready && !m_samplingPill->text().isEmpty());

    const std::optional<Tag> &tag = m_state.tag();
    m_min->setHint(hintOf(tag ? tag->minThreshold : std::nullopt));
    m_max->setHint(hintOf(tag ? tag->maxThreshold : std::nullopt));

    m_legend->setVisible(ready);
    if (ready)
        refreshLegend();

    // Loading comes first. After loading, two or more readings show the chart, and zero or one
    // show the too-few text.
    m_area->setShow(m_state.readingsLoading()        ? ReadingsChartArea::Show::spinner
                    : m_state.readings().size() >= 2 ? ReadingsChartArea::Show::chart
                                                     : ReadingsChartArea::Show::tooFew);
    // The drag layer takes input only when the chart is ready and box select is armed.
    m_area->layer()->setArmed(ready && m_state.boxSelectArmed());
    if (ready)
        refreshChart();

    // The window is passed even when the bar is hidden. The bar is shown only when the chart is
    // ready, a window is set and the bar itself reports something to show.
    m_pan->setWindow(n, m_state.window());
    m_pan->setVisible(ready && windowed && m_pan->bar().shown);
    m_hint->setVisible(ready);
    // The armed hint outranks the whole-range and zoomed hints.
    m_hint->setText(m_state.boxSelectArmed() ? texts::hintArmed
                    : !windowed              ? texts::hintWhole
                                             : texts::hintZoomed);
}

void TagReadingsCard::refreshChart()
{
    const std::optional<Tag> &tag = m_state.tag();
    ReadingsChartInput input;
    input.readings = &m_state.readings();
    input.unit = tag ? tag->unit : std::nullopt;
    input.thresholds = m_state.thresholds();
    input.window = m_state.window();
    input.useUtc = m_state.useUtc();
    input.boxSelectArmed = m_state.boxSelectArmed();
    // The cache reuses the series while the readings revision and thresholds stay the same, and
    // the current palette colours go into each config.
    chart()->setConfig(m_cache.config(input, m_state.readingsRevision(), VisionColors::current()));
}

void TagReadingsCard::refreshLegend()
{
    const std::optional<Tag> &tag = m_state.tag();
    const QList<LegendItem> items =
        chartLegend(tag ? tag->unit : std::nullopt, m_state.thresholds());
    // Legend entries are compared by text only; the same count and texts in the same order keep
    // the existing widgets.
    bool same = m_legendLayout->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) {
        auto *entry = qobject_cast<LegendEntry *>(m_legendLayout->itemAt(i)->widget());
        same = entry && entry->text() == items[i].text;
    }
    if (same)
        return;
    // Otherwise each entry widget and its layout item are deleted, and the legend is built again
    // from items.
    while (QLayoutItem *item = m_legendLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const LegendItem &item : items)
        m_legendLayout->addWidget(new LegendEntry(item.color, item.text));
}

void TagReadingsCard::changeEvent(QEvent *event)
{
    // The chart's configuration carries palette colours: a theme switch builds it again.
    if (event->type() == QEvent::PaletteChange && m_state.chartReady())
        refreshChart();
    VisionCard::changeEvent(event);
}

/*
 * Formats a tag's data into display strings and builds the alerts, asset details and events cards
 * of the tag detail page. The tagdetail functions are pure formatters. They use a fixed US English
 * locale for dates, show the no-value text for missing parts, and leave out asset rows that have
 * no data. Each card holds a reference to TagDetailScreenState and refreshes once at construction.
 * It refreshes again when a changed signal carries its aspect, rebuilding its rows by deleting the
 * old row widgets. AlertsCard and EventsCard show a StateView instead of rows while loading, on
 * error, or when empty; AssetCard skips the rebuild when its rows are unchanged.
 */
#include "screens/tag_detail_cards.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/tag_detail_texts.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/glyph_label.h"
#include "widgets/range_chip.h"
#include "widgets/spinner.h"

namespace texts = TagDetailTexts;
using Aspect = TagDetailScreenState::Aspect;

namespace tagdetail {

namespace {

// A function-local static built on first use; the fixed locale keeps month names in English
// whatever the system locale is.
const QLocale &enUs()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString fixed(double v, int decimals)
{
    // Fixed-point with the given number of decimals; e.g. 3.6 with 2 gives "3.60".
    return QString::number(v, 'f', decimals);
}

QString orDash(const std::optional<QString> &text)
{
    return text.value_or(texts::noValue);
}

} // namespace

QString shortTime(const QDateTime &time)
{
    // Converts to local time first, then writes the abbreviated month, the day without a leading
    // zero, and 24-hour time.
    return enUs().toString(time.toLocalTime(), QStringLiteral("MMM d HH:mm"));
}

QList<InfoFact> tagFacts(const Tag &tag)
{
    // batteryStatus is divided by 1000 and shown with two decimals and " V"; e.g. 3012 gives "3.01
    // V".
    const QString battery = tag.batteryStatus
                                ? fixed(double(*tag.batteryStatus) / 1000, 2) + QStringLiteral(" V")
                                : texts::noValue;
    QString thresholds = texts::noValue;
    // The thresholds text is built when either bound is set; a missing bound shows noThreshold,
    // and each bound present is shown with one decimal.
    if (tag.minThreshold || tag.maxThreshold) {
        const auto part = [](const std::optional<double> &v) {
            return v ? fixed(*v, 1) : texts::noThreshold;
        };
        thresholds = part(tag.minThreshold) + texts::rangeSeparator + part(tag.maxThreshold) +
                     QLatin1Char(' ') + tag.unit.value_or(QString());
    }
    const QString lastSeen = tag.lastSeenAt ? enUs().toString(tag.lastSeenAt->toLocalTime(),
                                                              QStringLiteral("MMM d, yyyy HH:mm"))
                                            : texts::noValue;
    // The result always holds these eight facts in this order, with missing values shown as the
    // no-value text.
    return {
        {texts::type, orDash(tag.tagType)}, {texts::chip, orDash(tag.chipType)},
        {texts::battery, battery},          {texts::readings, QString::number(tag.readingCount)},
        {texts::thresholds, thresholds},    {texts::lastReader, orDash(tag.lastSeenByReaderName)},
        {texts::sku, orDash(tag.sku)},      {texts::lastSeen, lastSeen}};
}

QString alertSubtitle(const TagAlert &alert)
{
    // Only the timestamps present are joined; e.g. triggered and acknowledged give two parts, and
    // none at all gives the no-value text.
    QStringList parts;
    if (alert.triggeredAt)
        parts.append(QStringLiteral("Triggered ") + shortTime(*alert.triggeredAt));
    if (alert.resolvedAt)
        parts.append(QStringLiteral("resolved ") + shortTime(*alert.resolvedAt));
    if (alert.acknowledgedAt)
        parts.append(QStringLiteral("acknowledged ") + shortTime(*alert.acknowledgedAt));
    return parts.isEmpty() ? texts::noValue : parts.join(texts::detailSeparator);
}

std::optional<QString> alertValues(const TagAlert &alert)
{
    // Returns none only when both numbers are missing; with one missing, that half shows the
    // no-value text.
    if (!alert.triggerValue && !alert.thresholdValue)
        return std::nullopt;
    const auto part = [](const std::optional<double> &v) {
        return v ? fixed(*v, 1) : texts::noValue;
    };
    return QStringLiteral("Value ") + part(alert.triggerValue) +
           QStringLiteral(" \u00b7 threshold ") + part(alert.thresholdValue);
}

std::optional<QString> tagLocation(const Tag &tag)
{
    QStringList parts;
    for (const auto &part :
         {tag.locationBuilding, tag.locationFloor, tag.locationZone, tag.locationRoom}) {
        // Parts that are missing or only whitespace are skipped; the kept parts are joined as they
        // are, untrimmed.
        if (part && !part->trimmed().isEmpty())
            parts.append(*part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(texts::detailSeparator);
}

QList<InfoFact> assetRows(const Tag &tag)
{
    // Only fields that have a value become rows, in this fixed order; an empty list makes
    // AssetCard show the no-metadata text.
    QList<InfoFact> rows;
    const auto add = [&rows](const QString &label, const std::optional<QString> &value) {
        if (value)
            rows.append({label, *value});
    };
    add(texts::description, tag.description);
    add(texts::category, tag.category);
    add(texts::serialNumber, tag.serialNumber);
    add(texts::sku, tag.sku);
    add(texts::location, tagLocation(tag));
    add(texts::assignedTo, tag.assignedTo);
    if (tag.acquisitionDate)
        add(texts::acquired,
            enUs().toString(tag.acquisitionDate->toLocalTime(), QStringLiteral("MMM d, yyyy")));
    if (tag.assetValue)
        add(texts::assetValue, fixed(*tag.assetValue, 2));
    add(texts::assetStatus, tag.assetStatus);
    add(texts::notes, tag.notes);
    return rows;
}

std::optional<QString> eventCoordinates(const TagEvent &event)
{
    // A position of exactly 0, 0 counts as no position; any other pair is shown with five decimals
    // each.
    if (event.lat == 0 && event.lon == 0)
        return std::nullopt;
    return fixed(event.lat, 5) + QStringLiteral(", ") + fixed(event.lon, 5);
}

} // namespace tagdetail

namespace {

QLabel *plainLabel(const QString &text, const QFont &font, Tone tone, bool wrap = false)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wrap);
    setTextTone(label, tone);
    return label;
}

void clearLayout(QVBoxLayout *layout)
{
    // Takes items off the front until the layout is empty, deleting each item's widget and then
    // the item; deleting a null widget pointer for a spacer is harmless.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

StateView::Params loadingParams()
{
    // A card starts in the loading state until its first refresh replaces these parameters.
    StateView::Params p;
    p.loading = true;
    return p;
}

// The body of the alerts and events cards: loading, error with "Retry", or the empty text, each
// in its box; none when there are rows to show.
bool showState(StateView *view, bool loading, const std::optional<QString> &error, bool empty,
               const QString &emptyText)
{
    StateView::Params p;
    p.loading = loading;
    p.error = error;
    // Retry is offered exactly when there is an error.
    p.offerRetry = error.has_value();
    p.empty = empty;
    p.emptyText = emptyText;
    view->setParams(p);
    // Returns whether the state box is showing; the caller then hides the rows.
    const bool shown = loading || error || empty;
    view->setVisible(shown);
    // The box is 80 high for loading or an error, and 60 for the empty text.
    view->setFixedHeight(loading || error ? 80 : 60);
    return shown;
}

} // namespace

// ---- RowSeparator ----

RowSeparator::RowSeparator(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RowSeparator::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), VisionColors::current().separator);
}

// ---- AlertsCard ----

AlertsCard::AlertsCard(TagDetailScreenState &state, QWidget *parent)
    : VisionCard(nullptr, parent), m_state(state), m_trailing(trailingText(texts::loading)),
      m_stateView(new StateView(loadingParams())), m_rows(new QWidget),
      m_rowsLayout(new QVBoxLayout(m_rows))
{
    contentLayout()->setSpacing(12);
    contentLayout()->addWidget(sectionTitle(texts::alerts, m_trailing));
    contentLayout()->addWidget(m_stateView);
    contentLayout()->addWidget(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // Retry reloads only the alerts.
    connect(m_stateView, &StateView::retryRequested, this, [this] { m_state.loadAlerts(); });
    connect(&m_state, &TagDetailScreenState::changed, this,
            [this](TagDetailScreenState::Aspects a) {
                // Only changes flagged with the alerts aspect rebuild this card.
                if (a & Aspect::alerts)
                    refresh();
            });
    refresh();
}

void AlertsCard::changeEvent(QEvent *event)
{
    // The ACKNOWLEDGED badge carries a palette colour.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    VisionCard::changeEvent(event);
}

QString AlertsCard::trailing() const
{
    return m_trailing->text();
}

QPushButton *AlertsCard::acknowledgeButton(const QString &alertId) const
{
    // Finds the button by the alertId property set in refresh(). Returns null when the alert has
    // no button, e.g. because it is acknowledged or resolved, or is not listed.
    for (QPushButton *b : m_rows->findChildren<QPushButton *>()) {
        if (b->property("alertId").toString() == alertId)
            return b;
    }
    return nullptr;
}

void AlertsCard::refresh()
{
    const QList<TagAlert> &alerts = m_state.alerts();
    // The trailing text shows the loading text while loading, otherwise the count, e.g. "3".
    m_trailing->setText(m_state.alertsLoading() ? texts::loading : QString::number(alerts.size()));
    clearLayout(m_rowsLayout);
    // m_rowCount restarts at zero each rebuild, so separators go only between rows and never above
    // the first.
    m_rowCount = 0;
    if (showState(m_stateView, m_state.alertsLoading(), m_state.alertsError(), alerts.isEmpty(),
                  texts::noAlerts)) {
        m_rows->hide();
        return;
    }
    m_rows->show();
    for (const TagAlert &alert : alerts) {
        if (m_rowCount++ > 0)
            m_rowsLayout->addWidget(new RowSeparator);
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 12, 0, 12);
        line->setSpacing(12);
        // resolvedAt alone picks the glyph: a check in the success tone when it is set, a warning
        // in the danger tone otherwise.
        const bool resolved = alert.resolvedAt.has_value();
        line->addWidget(
            new GlyphLabel(resolved ? QStringLiteral("check_circle") : QStringLiteral("warning"),
                           resolved ? Tone::success : Tone::danger, 18),
            0, Qt::AlignTop);

        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        auto *first = new QHBoxLayout;
        first->setSpacing(8);
        // An alert with no type shows the fallback text; the severity badge appears only when a
        // severity is set.
        first->addWidget(plainLabel(alert.alertType.value_or(texts::alertFallback),
                                    appFont(14, 600), Tone::textStrong));
        if (alert.severity)
            first->addWidget(new StatusBadge(*alert.severity, AppColors::warning));
        first->addStretch(1);
        column->addLayout(first);
        column->addWidget(
            plainLabel(tagdetail::alertSubtitle(alert), appFont(12), Tone::textMuted, true));
        if (const auto values = tagdetail::alertValues(alert))
            column->addWidget(plainLabel(*values, appFont(12), Tone::textFaint, true));
        line->addLayout(column, 1);

        // Acknowledged takes precedence over resolved; only alerts with neither get a button.
        if (alert.acknowledgedAt) {
            line->addWidget(new StatusBadge(texts::acknowledged, VisionColors::current().textFaint),
                            0, Qt::AlignVCenter);
        } else if (resolved) {
            line->addWidget(new StatusBadge(texts::resolved, AppColors::success), 0,
                            Qt::AlignVCenter);
        } else {
            // While this alert is being acknowledged, its button is blank and disabled, with a
            // spinner centred in it.
            const bool busy = m_state.acknowledgingId() == alert.id;
            auto *button = new QPushButton(busy ? QString() : texts::acknowledge);
            setButtonStyle(button, ButtonVariant::outlined, Tone::accent);
            button->setProperty("alertId", alert.id);
            button->setEnabled(!busy);
            // The minimum width pins the button at the width of its own label.
            button->setMinimumWidth(button->sizeHint().width());
            if (busy) {
                // A temporary button holding the label measures the width, so the blank busy
                // button keeps the same size as the labelled one.
                button->setMinimumWidth(QPushButton(texts::acknowledge).sizeHint().width());
                auto *spinner = new Spinner(14, AppColors::accent, 2, button);
                auto *centre = new QHBoxLayout(button);
                centre->setContentsMargins(0, 0, 0, 0);
                centre->addWidget(spinner, 0, Qt::AlignCenter);
            }
            // Queued: the change rebuilds the rows, this button among them.
            connect(
                button, &QPushButton::clicked, this, [this, alert] { m_state.acknowledge(alert); },
                Qt::QueuedConnection);
            line->addWidget(button, 0, Qt::AlignVCenter);
        }
        m_rowsLayout->addWidget(row);
    }
}

// ---- AssetCard ----

AssetCard::AssetCard(TagDetailScreenState &state, QWidget *parent)
    : VisionCard(nullptr, parent), m_state(state), m_edit(new QPushButton(texts::edit)),
      m_rows(new QWidget), m_rowsLayout(new QVBoxLayout(m_rows))
{
    setButtonStyle(m_edit, ButtonVariant::text, Tone::accent);
    m_edit->setIcon(Glyphs::icon(QStringLiteral("edit"), Tone::accent));
    contentLayout()->setSpacing(12);
    contentLayout()->addWidget(sectionTitle(texts::assetDetails, m_edit));
    contentLayout()->addWidget(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // Clicks are forwarded as editRequested; the card itself edits nothing.
    connect(m_edit, &QPushButton::clicked, this, &AssetCard::editRequested);
    connect(&m_state, &TagDetailScreenState::changed, this,
            [this](TagDetailScreenState::Aspects a) {
                // Asset rows follow the page aspect, not the alerts or events aspects.
                if (a & Aspect::page)
                    refresh();
            });
    refresh();
}

void AssetCard::refresh()
{
    // Without a tag the list is empty and the no-metadata text is shown.
    const QList<InfoFact> rows =
        m_state.tag() ? tagdetail::assetRows(*m_state.tag()) : QList<InfoFact>{};
    // Equal rows skip the rebuild only when the layout already has items, so a first refresh with
    // an empty list still adds the no-metadata text.
    if (rows == m_shown && m_rowsLayout->count() > 0)
        return;
    m_shown = rows;
    clearLayout(m_rowsLayout);
    if (rows.isEmpty()) {
        m_rowsLayout->addWidget(plainLabel(texts::noAssetMetadata, appFont(13), Tone::textFaint));
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            m_rowsLayout->addWidget(new RowSeparator);
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 10, 0, 10);
        line->setSpacing(0);
        // Labels are upper-cased in a 140-wide column, so values line up across rows.
        QLabel *label = plainLabel(rows[i].first.toUpper(), appFont(11, 600, 0.6), Tone::textMuted);
        label->setFixedWidth(140);
        line->addWidget(label, 0, Qt::AlignTop);
        // The value wraps and takes all remaining width (stretch 1).
        line->addWidget(plainLabel(rows[i].second, appFont(14, 500), Tone::text, true), 1);
        m_rowsLayout->addWidget(row);
    }
}

// ---- EventsCard ----

EventsCard::EventsCard(TagDetailScreenState &state, QWidget *parent)
    : VisionCard(nullptr, parent), m_state(state), m_trailing(trailingText(texts::loading)),
      m_stateView(new StateView(loadingParams())), m_rows(new QWidget),
      m_rowsLayout(new QVBoxLayout(m_rows))
{
    contentLayout()->setSpacing(12);
    contentLayout()->addWidget(sectionTitle(texts::events, m_trailing));
    contentLayout()->addWidget(m_stateView);
    contentLayout()->addWidget(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // Retry reloads only the events.
    connect(m_stateView, &StateView::retryRequested, this, [this] { m_state.loadEvents(); });
    connect(&m_state, &TagDetailScreenState::changed, this,
            [this](TagDetailScreenState::Aspects a) {
                // Only changes flagged with the events aspect rebuild this card.
                if (a & Aspect::events)
                    refresh();
            });
    refresh();
}

QString EventsCard::trailing() const
{
    return m_trailing->text();
}

void EventsCard::refresh()
{
    const QList<TagEvent> &events = m_state.events();
    // The trailing text shows the loading text while loading, otherwise the number of events.
    m_trailing->setText(m_state.eventsLoading() ? texts::loading : QString::number(events.size()));
    clearLayout(m_rowsLayout);
    m_rowCount = 0;
    if (showState(m_stateView, m_state.eventsLoading(), m_state.eventsError(), events.isEmpty(),
                  texts::noEvents)) {
        m_rows->hide();
        return;
    }
    m_rows->show();
    for (const TagEvent &event : events) {
        // Separators go only between rows, since m_rowCount restarts at zero each rebuild.
        if (m_rowCount++ > 0)
            m_rowsLayout->addWidget(new RowSeparator);
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 10, 0, 10);
        line->setSpacing(12);
        line->addWidget(new GlyphLabel(QStringLiteral("bolt"), Tone::textFaint, 16), 0,
                        Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        // An empty event name shows the no-value text.
        column->addWidget(plainLabel(event.event.isEmpty() ? texts::noValue : event.event,
                                     appFont(14, 500), Tone::text, true));
        // The coordinates line appears only when the event has a position other than 0, 0.
        if (const auto where = tagdetail::eventCoordinates(event))
            column->addWidget(plainLabel(*where, appFont(12), Tone::textFaint));
        line->addLayout(column, 1);
        // The event's time sits top-right, in the same short format the alert subtitles use.
        line->addWidget(
            plainLabel(tagdetail::shortTime(event.timestamp), appFont(12), Tone::textMuted), 0,
            Qt::AlignTop);
        m_rowsLayout->addWidget(row);
    }
}

/*
 * Builds the event log page and redraws it from EventsScreenState on each changed. The search
 * field hands its text to the state on every edit and searches on Enter; the pager buttons and the
 * error view's retry call the state directly. A stacked layout shows either the StateView for
 * loading, error and empty, or the card holding a RowList whose rows are built on demand, by
 * index, from the state's events. The organisation watch starts on the first show, not at
 * construction.
 */
#include "screens/events_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/time_text.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/elided_label.h"
#include "widgets/pager_bar.h"
#include "widgets/record_list_view.h"
#include "widgets/row_list.h"
#include "widgets/vision_widgets.h"

namespace {

// Fixed height handed to the RowList for every event row.
constexpr int kRowHeight = 60;

QLabel *mutedLabel(int size)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(appFont(size));
    setTextTone(label, Tone::textMuted);
    return label;
}

// One event: the bolt, the event text over the tag it names, and the time.
QWidget *eventRow(const TagEvent &event)
{
    auto *row = new QWidget;
    auto *icon = new IconBox(QStringLiteral("bolt"), 34);
    icon->setIconSize(17);
    icon->setIconColor(AppColors::accent);
    auto *title = new ElidedLabel(event.event, appFont(14, 500), Tone::text);
    auto *subtitle =
        new ElidedLabel(EventsScreenState::subtitle(event), appFont(12), Tone::textFaint);
    auto *time = mutedLabel(12);
    // In local time with English month names, such as "Dec 14 09:56:44".
    time->setText(timeText::monthDayHms(event.timestamp));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Stretches above and below centre the two lines vertically in the row.
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    texts->addStretch(1);

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(12);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    layout->addWidget(time, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

EventsScreen::EventsScreen(AppState &session, QWidget *parent)
    : QWidget(parent), state_(new EventsScreenState(session, this)), search_(new QLineEdit),
      count_(mutedLabel(13)), body_(new QStackedLayout), stateView_(new StateView),
      card_(new VisionCard), rows_(new RowList(kRowHeight)), pager_(new PagerBar)
{
    search_->setPlaceholderText(eventsTexts::searchHint);
    search_->setFont(appFont(14));
    search_->addAction(Glyphs::icon(QStringLiteral("search"), Tone::textMuted),
                       QLineEdit::LeadingPosition);
    // Typing only keeps the text; Enter searches.
    connect(search_, &QLineEdit::textEdited, state_, &EventsScreenState::setSearch);
    connect(search_, &QLineEdit::returnPressed, state_, &EventsScreenState::submitSearch);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(16);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(count_);

    card_->setPadding(0);
    card_->contentLayout()->addWidget(rows_);
    // The list asks for rows by index; buildRow reads them from the state's current events.
    rows_->setRowFactory([this](int index) { return buildRow(index); });
    body_->addWidget(stateView_);
    body_->addWidget(card_);
    connect(stateView_, &StateView::retryRequested, state_, &EventsScreenState::load);

    connect(pager_, &PagerBar::previousClicked, state_, &EventsScreenState::previousPage);
    connect(pager_, &PagerBar::nextClicked, state_, &EventsScreenState::nextPage);

    const int pad = RecordListView::kPagePadding;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(16);
    layout->addLayout(searchRow);
    layout->addLayout(body_, 1);
    layout->addWidget(pager_);

    connect(state_, &EventsScreenState::changed, this, &EventsScreen::sync);
    // Draws the initial state, loading by default, before any request is made.
    sync();
}

// start() returns at once after its first call, so showing the page again does not restart the
// watch.
void EventsScreen::showEvent(QShowEvent *event)
{
    // The first display loads before the first frame.
    state_->start();
    QWidget::showEvent(event);
}

void EventsScreen::sync()
{
    const EventsScreenState &s = *state_;
    count_->setText(eventsTexts::count(s.total()));
    const bool empty = s.events().isEmpty();
    stateView_->setParams({.loading = s.loading(),
                           .error = s.error(),
                           .empty = empty,
                           .emptyText = eventsTexts::empty,
                           .offerRetry = true});
    // Rows show only when not loading, without an error, and with at least one event; otherwise
    // the StateView covers all three cases.
    const bool showRows = !s.loading() && !s.error() && !empty;
    body_->setCurrentWidget(showRows ? static_cast<QWidget *>(card_) : stateView_);
    // A count of 0 when the rows are hidden keeps the list from building rows that are not shown.
    rows_->reset(showRows ? int(s.events().size()) : 0);
    // The page index is zero-based: with page_ 0 and a total of 120, this shows "Page 1 of 3".
    pager_->setPosition(eventsTexts::page(s.page() + 1, s.pages()), s.hasPrevious(), s.hasNext());
}

QLabel *EventsScreen::pageView() const
{
    return pager_->textView();
}

QToolButton *EventsScreen::previousButton() const
{
    return pager_->previousButton();
}

QToolButton *EventsScreen::nextButton() const
{
    return pager_->nextButton();
}

QWidget *EventsScreen::buildRow(int index)
{
    // The index is below the count given to reset in sync.
    return eventRow(state_->events().at(index));
}

/*
 * Builds the tag list page and wires it to a TagsScreenState. Widget signals forward user actions
 * to the state, and each changed() of the state runs sync(), which rewrites every widget from the
 * state's getters. The state owns the data and the loading. The screen supplies the confirmation
 * dialog through setConfirm, shows message() as a snack bar, and handles navigation to the detail
 * route and the tag form. Organisation changes reach the state both through AppState::changed and
 * on each show.
 */
#include "screens/tags_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "main/router.h"
#include "screens/tag_form_screen.h"
#include "screens/tag_state_chips.h"
#include "screens/tag_table.h"
#include "state/app_state.h"
#include "state/pager.h"
#include "theme/glyphs.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list_toolbar.h"
#include "widgets/pager_bar.h"
#include "widgets/record_list_view.h"
#include "widgets/snack_bar.h"
#include "widgets/vision_widgets.h"

// state_ is parented to this screen and goes with it; the widgets created here get their parent
// when they are added to the layouts below.
TagsScreen::TagsScreen(AppState &session, Router &router, QWidget *parent)
    : QWidget(parent), session_(session), router_(router),
      state_(new TagsScreenState(session, this)), search_(new QLineEdit),
      toolbar_(new ListToolbar(QString(), TagsTexts::newTag)), chips_(new TagStateChips),
      content_(new QStackedLayout), stateView_(new StateView), table_(new TagTable),
      pager_(new PagerBar)
{
    search_->setPlaceholderText(TagsTexts::searchHint);
    search_->setFont(appFont(14));
    search_->addAction(Glyphs::icon(QStringLiteral("search"), Tone::textMuted),
                       QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(false);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(search_, 1);
    top->addWidget(toolbar_, 0);

    // The stacked layout holds the state view (loading, error, empty) and the table; sync()
    // decides which of the two is visible.
    content_->addWidget(stateView_);
    content_->addWidget(table_);

    auto *layout = new QVBoxLayout(this);
    // The page's own padding leaves room for the card's shadow, as on the record lists.
    const int pad = RecordListView::kPagePadding;
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addSpacing(16);
    layout->addWidget(chips_);
    layout->addSpacing(16);
    layout->addLayout(content_, 1);
    layout->addSpacing(12);
    layout->addWidget(pager_);

    // The state calls this with the question and runs onConfirmed only on a yes. The dialog is
    // parented to this screen.
    state_->setConfirm(
        [this](const QString &title, const QString &question, std::function<void()> onConfirmed) {
            ConfirmDialog::ask(this, {title, question}, std::move(onConfirmed));
        });
    connect(state_, &TagsScreenState::changed, this, &TagsScreen::sync);
    connect(state_, &TagsScreenState::message, this,
            [this](const QString &text) { snack(this, text); });
    // An organisation switch in the session reaches the state, which reloads from page 0 only when
    // the organisation actually differs.
    connect(&session_, &AppState::changed, state_, &TagsScreenState::didChangeDependencies);

    // Each keystroke goes straight to the state. sync() writes the text back only when it differs,
    // so the echo neither resets the field nor loops.
    connect(search_, &QLineEdit::textChanged, state_, &TagsScreenState::setSearch);
    connect(toolbar_, &ListToolbar::selectClicked, state_, &TagsScreenState::startSelecting);
    connect(toolbar_, &ListToolbar::cancelClicked, state_, &TagsScreenState::cancelSelecting);
    connect(toolbar_, &ListToolbar::deleteClicked, state_, &TagsScreenState::bulkDelete);
    // An empty optional opens the form for a new tag.
    connect(toolbar_, &ListToolbar::newClicked, this, [this] { openForm(std::nullopt); });
    connect(chips_, &TagStateChips::chosen, state_, &TagsScreenState::chooseState);
    connect(stateView_, &StateView::retryRequested, state_, &TagsScreenState::load);
    connect(pager_, &PagerBar::previousClicked, state_, &TagsScreenState::previousPage);
    connect(pager_, &PagerBar::nextClicked, state_, &TagsScreenState::nextPage);
    connect(table_, &TagTable::tapped, this, &TagsScreen::tap);
    connect(table_, &TagTable::toggled, state_, &TagsScreenState::toggleSelect);
    connect(table_, &TagTable::editRequested, this, [this](const Tag &tag) { openForm(tag); });
    connect(table_, &TagTable::deleteRequested, state_, &TagsScreenState::deleteTag);
    // Runs once before any load lands, so the page starts on the state view with the state's
    // initial values.
    sync();
}

void TagsScreen::showEvent(QShowEvent *event)
{
    // The first display runs the organisation watch, before the first frame.
    state_->didChangeDependencies();
    QWidget::showEvent(event);
}

void TagsScreen::openForm(const std::optional<Tag> &tag)
{
    // The callback reloads the current page after a save, so an edited or new tag appears.
    TagFormDialog::ask(this, session_, tag, [this] { state_->load(); });
}

void TagsScreen::tap(const Tag &tag)
{
    // In select mode a tap only toggles the tick; it never navigates.
    if (state_->selectMode()) {
        state_->toggleSelect(tag.id);
        return;
    }
    // The route is "/tags/" followed by the tag id, and the tag record travels with it.
    router_.push(QStringLiteral("/tags/") + tag.id, tag);
}

void TagsScreen::sync()
{
    const TagsScreenState &s = *state_;
    // Comparing first avoids setText resetting the cursor and re-emitting textChanged for a text
    // the field already holds.
    if (search_->text() != s.search())
        search_->setText(s.search());
    // The count passed is the page's unfiltered tag count, not the rows left after the search and
    // chip.
    toolbar_->setModel(
        {int(s.tags().size()), s.selectMode(), int(s.selectedIds().size()), s.bulkDeleting()});
    chips_->setChips(s.statesPresent(), s.stateFilter());

    // Filtering runs on every sync from the page's records. A search that matches nothing shows
    // the empty view with noTags even when the page has tags.
    const QList<Tag> rows = s.filtered();
    stateView_->setParams({.loading = s.loading(),
                           .error = s.error(),
                           .empty = rows.isEmpty(),
                           .emptyText = TagsTexts::noTags,
                           .offerRetry = true});
    // The table is shown only with no load running, no error and at least one row; every other
    // case shows the state view.
    const bool showRows = !s.loading() && !s.error() && !rows.isEmpty();
    content_->setCurrentWidget(showRows ? static_cast<QWidget *>(table_) : stateView_);
    // The revision lets the table tell a new page from a redraw. The predicate captures the state
    // pointer, so it reads the live selection rather than a copy.
    table_->setTags(rows, s.tagsRevision(), s.selectMode(),
                    [state = state_](const QString &id) { return state->isSelected(id); });

    const int pages = s.pageCount();
    pager_->setPosition(TagsTexts::pagerText(s.total(), s.page(), pages), s.hasPrevious(),
                        s.hasNext());
}

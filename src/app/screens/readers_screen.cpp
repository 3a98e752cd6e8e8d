/*
 * Builds the reader list page and keeps it in step with ReadersScreenState. Toolbar clicks, card
 * and row signals, pulls and the refresh key all call into the state. Each `changed` signal runs
 * `sync`, which picks the stacked page. It then either rebuilds the cards or rows, when the
 * records or the layout differ, or only updates the selection shown on those already built. The
 * grid and the list get their widgets from factories that read the record at an index. Deletions
 * go through confirmation dialogs, and an accepted form reloads the list.
 */
#include "screens/readers_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "main/router.h"
#include "screens/reader_cards.h"
#include "screens/reader_form_screen.h"
#include "state/error_words.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/button_spinner.h"
#include "widgets/card_grid.h"
#include "widgets/confirm_dialog.h"
#include "widgets/field_box.h"
#include "widgets/pull_refresh.h"
#include "widgets/record_list_view.h"
#include "widgets/row_list.h"
#include "widgets/snack_bar.h"
#include "widgets/vision_widgets.h"

namespace {

// Fixed height of each row in the list layout.
constexpr int kRowHeight = 56;
constexpr int kPad = RecordListView::kPagePadding;

// Plain-text format, so counts and other texts shown here are never read as rich text.
QLabel *mutedText()
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(appFont(13));
    setTextTone(label, Tone::textMuted);
    return label;
}

// The 1-point line under the list's captions, in the palette's border colour.
class BorderLine : public QWidget
{
public:
    BorderLine() { setFixedHeight(1); }

protected:
    // Reads the palette's colour on every paint, so the line follows the current colours.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), VisionColors::current().border);
    }
};

// These buttons show only an icon, so the tooltip also serves as the accessible name.
QPushButton *layoutButton(const QString &tooltip)
{
    auto *button = new QPushButton;
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(36, 30);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The active layout's button is drawn filled in the accent colour, the other as a muted text
// button with a muted icon.
void showLayoutButton(QPushButton *button, const QString &icon, bool current)
{
    setButtonStyle(button, current ? ButtonVariant::primary : ButtonVariant::text,
                   current ? Tone::accent : Tone::textMuted);
    button->setIcon(Glyphs::icon(icon, current ? Tone::onAccent : Tone::textMuted));
}

} // namespace

ReadersScreen::ReadersScreen(AppState &session, Router *router, QWidget *parent)
    : QWidget(parent), session_(session), state_(new ReadersScreenState(session, this)),
      router_(router), count_(mutedText()), selected_(mutedText()),
      deleteSelected_(new QPushButton(readersTexts::deleteSelected)),
      deleteSpinner_(new ButtonSpinner(deleteSelected_, 16, AppColors::danger)),
      clear_(new QPushButton(readersTexts::clear)), select_(new QPushButton(PatternTexts::select)),
      cardsButton_(layoutButton(readersTexts::cardGrid)),
      listButton_(layoutButton(readersTexts::listView)),
      new_(new QPushButton(readersTexts::newReader)), body_(new QStackedLayout),
      stateView_(new StateView),
      grid_(new CardGrid(
          {.cardHeight = 184, .columnWidth = 320, .maxColumns = 4, .spacing = 16, .inset = kPad})),
      listCard_(new VisionCard), header_(new ReaderListHeader), rows_(new RowList(kRowHeight))
{
    // The factories read `state_->records()` at the index asked for, so each one builds from the
    // records current at that moment.
    grid_->setCardFactory([this](int index) { return buildCard(index); });
    rows_->setRowFactory([this](int index) { return buildRow(index); });

    auto *divider = new BorderLine;
    listCard_->setPadding(0);
    listCard_->contentLayout()->setSpacing(0);
    listCard_->contentLayout()->addWidget(header_);
    listCard_->contentLayout()->addWidget(divider);
    // Header, one-pixel line, then the rows, which take all the remaining height.
    listCard_->contentLayout()->addWidget(rows_, 1);
    connect(header_, &ReaderListHeader::toggleAll, state_, &ReadersScreenState::toggleSelectAll);

    // The list card keeps the page's margin around it for its shadow; the grid carries the
    // margin inside its scrolling area.
    auto *listPage = new QWidget;
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(kPad, 0, kPad, kPad);
    listLayout->addWidget(listCard_);
    auto *statePage = new QWidget;
    auto *stateLayout = new QVBoxLayout(statePage);
    stateLayout->setContentsMargins(kPad, 0, kPad, kPad);
    stateLayout->addWidget(stateView_);
    // The stack holds the state page, the grid and the list page; `sync` picks a page by widget
    // rather than by index.
    body_->addWidget(statePage);
    body_->addWidget(grid_);
    body_->addWidget(listPage);
    connect(stateView_, &StateView::retryRequested, state_, &ReadersScreenState::load);

    // Both scrolling views get a pull-to-refresh, and both reload in the same way.
    for (QAbstractScrollArea *area :
         {static_cast<QAbstractScrollArea *>(grid_), static_cast<QAbstractScrollArea *>(rows_)}) {
        auto *pull = new PullToRefresh(area);
        connect(pull, &PullToRefresh::refreshRequested, state_, &ReadersScreenState::load);
    }
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    // The key works only while focus is inside this screen, so other pages' refresh keys don't
    // clash.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, state_, &ReadersScreenState::load);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kPad, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(buildToolbar());
    layout->addLayout(body_, 1);

    connect(state_, &ReadersScreenState::changed, this, &ReadersScreen::sync);
    connect(state_, &ReadersScreenState::message, this,
            [this](const QString &text) { snack(this, text); });
    // An initial sync, so the page matches the state before the first change arrives.
    sync();
}

QWidget *ReadersScreen::buildToolbar()
{
    setButtonStyle(deleteSelected_, ButtonVariant::outlined, Tone::danger);
    deleteSelected_->setIconSize(QSize(18, 18));
    deleteSpinner_->setIcon(Glyphs::icon(QStringLiteral("delete"), Tone::danger));
    setButtonStyle(clear_, ButtonVariant::text, Tone::textMuted);
    setButtonStyle(select_, ButtonVariant::outlined, Tone::textMuted);
    select_->setIcon(Glyphs::icon(QStringLiteral("checklist"), Tone::textMuted));
    select_->setIconSize(QSize(18, 18));
    setButtonStyle(new_, ButtonVariant::primary);
    new_->setIcon(Glyphs::icon(QStringLiteral("add"), Tone::onAccent));
    new_->setIconSize(QSize(18, 18));

    connect(deleteSelected_, &QPushButton::clicked, this, &ReadersScreen::askBulkDelete);
    connect(clear_, &QPushButton::clicked, state_, &ReadersScreenState::clearSelection);
    connect(select_, &QPushButton::clicked, state_, &ReadersScreenState::enterSelectMode);
    connect(cardsButton_, &QPushButton::clicked, state_,
            [this] { state_->setView(ReadersScreenState::View::cards); });
    connect(listButton_, &QPushButton::clicked, state_,
            [this] { state_->setView(ReadersScreenState::View::list); });
    connect(new_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });

    // The two layout buttons sit together in one framed box.
    auto *box = new FieldBox(10);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(3, 3, 3, 3);
    boxLayout->setSpacing(2);
    boxLayout->addWidget(cardsButton_);
    boxLayout->addWidget(listButton_);

    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(kPad, 0, kPad, 0);
    row->setSpacing(8);
    row->addWidget(count_);
    row->addStretch(1);
    row->addWidget(selected_);
    row->addWidget(deleteSelected_);
    row->addWidget(clear_);
    row->addWidget(select_);
    row->addSpacing(8);
    row->addWidget(box);
    row->addSpacing(8);
    row->addWidget(new_);
    return bar;
}

QCheckBox *ReadersScreen::selectAllBox() const
{
    return header_->checkBox();
}

void ReadersScreen::showEvent(QShowEvent *event)
{
    // The first display runs the organisation check, before the first frame.
    state_->start();
    QWidget::showEvent(event);
}

void ReadersScreen::sync()
{
    syncToolbar();
    const ReadersScreenState &s = *state_;
    stateView_->setParams({.loading = s.loading(),
                           .error = s.error(),
                           .empty = s.records().isEmpty(),
                           .emptyText = readersTexts::empty,
                           .offerRetry = true});
    // Content only when loading is done with no error and at least one record; otherwise the state
    // page shows loading, error or empty.
    const bool content = !s.loading() && !s.error() && !s.records().isEmpty();
    const bool cards = s.view() == ReadersScreenState::View::cards;
    // The state view and the list card sit inside wrapper pages, so their parents are the widgets
    // the stack holds.
    QWidget *page = !content ? stateView_->parentWidget()
                    : cards  ? static_cast<QWidget *>(grid_)
                             : listCard_->parentWidget();
    body_->setCurrentWidget(page);
    header_->setAllSelected(s.allSelected());

    // New records or another layout build the cards or rows afresh; a change of the selection
    // only updates the ones built, so the pointer's place in the list survives a tick.
    const Reader *records = content ? s.records().constData() : nullptr;
    if (records != shownRecords_ || shownView_ != s.view()) {
        shownRecords_ = records;
        shownView_ = s.view();
        const int count = int(s.records().size());
        // The hidden layout is reset to zero, so it keeps no widgets for stale records.
        grid_->reset(content && cards ? count : 0);
        rows_->reset(content && !cards ? count : 0);
        return;
    }
    syncBuilt();
}

void ReadersScreen::syncToolbar()
{
    const ReadersScreenState &s = *state_;
    const int selected = int(s.selectedIds().size());
    const bool cards = s.view() == ReadersScreenState::View::cards;
    count_->setText(readersTexts::count(int(s.records().size())));
    selected_->setText(PatternTexts::selectedCount(selected));
    for (QWidget *w : {static_cast<QWidget *>(selected_), static_cast<QWidget *>(deleteSelected_),
                       static_cast<QWidget *>(clear_)})
        w->setVisible(selected > 0);
    // With nothing selected, "select" appears only in the card layout, because the list always
    // shows its check boxes. For example, three selected shows the count, "delete" and "clear",
    // and hides "select".
    select_->setVisible(selected == 0 && cards);
    // While a deletion runs, both buttons are disabled and the spinner turns.
    deleteSelected_->setEnabled(!s.deleting());
    clear_->setEnabled(!s.deleting());
    deleteSpinner_->setSpinning(s.deleting());
    showLayoutButton(cardsButton_, QStringLiteral("grid_view"), cards);
    showLayoutButton(listButton_, QStringLiteral("view_list"), !cards);
}

void ReadersScreen::syncBuilt()
{
    const ReadersScreenState &s = *state_;
    // qobject_cast yields null for a null pointer or a widget of another type, so only cards and
    // rows already built are updated.
    for (int i = 0; i < s.recordCount(); ++i) {
        const QString id = s.recordId(i);
        if (auto *card = qobject_cast<ReaderCard *>(grid_->cardAt(i)))
            card->setSelection(s.cardsSelecting(), s.isSelected(id));
        if (auto *row = qobject_cast<ReaderRow *>(rows_->rowAt(i)))
            row->setSelected(s.isSelected(id));
    }
}

QWidget *ReadersScreen::buildCard(int index)
{
    const Reader &reader = state_->records().at(index);
    auto *card = new ReaderCard(reader, state_->cardsSelecting(), state_->isSelected(reader.id));
    const QString id = reader.id;
    // The identifier is copied because `reader` refers into the state's list, which a reload can
    // replace. A tap toggles while the cards are selecting, and opens the reader otherwise.
    connect(card, &ReaderCard::tapped, this, [this, card, id] {
        if (state_->cardsSelecting())
            state_->toggleSelect(id);
        else
            open(card->reader());
    });
    connect(card, &ReaderCard::toggled, state_, [this, id] { state_->toggleSelect(id); });
    // The card's own reader is read when the signal fires, not the reference taken at build time.
    connect(card, &ReaderCard::editRequested, this, [this, card] { openForm(card->reader()); });
    connect(card, &ReaderCard::deleteRequested, this, [this, card] { askDelete(card->reader()); });
    return card;
}

QWidget *ReadersScreen::buildRow(int index)
{
    const Reader &reader = state_->records().at(index);
    auto *row = new ReaderRow(reader, state_->isSelected(reader.id));
    const QString id = reader.id;
    connect(row, &ReaderRow::toggled, state_, [this, id] { state_->toggleSelect(id); });
    connect(row, &ReaderRow::opened, this, [this, row] { open(row->reader()); });
    connect(row, &ReaderRow::editRequested, this, [this, row] { openForm(row->reader()); });
    connect(row, &ReaderRow::deleteRequested, this, [this, row] { askDelete(row->reader()); });
    return row;
}

void ReadersScreen::open(const Reader &reader)
{
    // Without a router, opening does nothing.
    if (router_)
        router_->push(QStringLiteral("/readers/") + reader.id, reader);
}

void ReadersScreen::askDelete(const Reader &reader)
{
    const std::optional<QString> org = state_->deletionScope();
    // With no deletion scope, no dialog is shown.
    if (!org)
        return;
    const QString id = reader.id;
    ConfirmDialog::ask(this,
                       {readersTexts::deleteTitle, PatternTexts::singleDeleteQuestion(reader.name)},
                       [this, org, id] { state_->deleteRecord(*org, id); });
}

void ReadersScreen::askBulkDelete()
{
    // Ignored while a deletion is already running.
    if (state_->deleting())
        return;
    const std::optional<QString> org = state_->deletionScope();
    if (state_->selectedIds().isEmpty() || !org)
        return;
    const int count = int(state_->selectedIds().size());
    // The identifiers are fixed when the user confirms, not when the dialog opens.
    ConfirmDialog::ask(this,
                       {PatternTexts::bulkDeleteTitle(count, readersTexts::noun),
                        PatternTexts::bulkDeleteQuestion(count, readersTexts::noun)},
                       [this, org] { state_->bulkDelete(*org, state_->selectedIds()); });
}

void ReadersScreen::openForm(const std::optional<Reader> &reader)
{
    auto *dialog = new ReaderFormDialog(session_, reader, this);
    // `open()` returns at once, and the dialog deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only an accepted dialog, meaning a saved reader, reloads the list.
    connect(dialog, &QDialog::accepted, state_, &ReadersScreenState::load);
    dialog->open();
}

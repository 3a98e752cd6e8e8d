/*
 * Builds a generic record list page around a ListScreenState: a toolbar, then a stacked body that
 * shows either a state view for loading, error or empty, or a card of rows built on demand. Every
 * state change runs through sync, which refreshes the toolbar model, picks the body page and
 * resets the row count. Each row is built by the row builder and wired to select, open, edit and
 * delete actions. Deletions go through a confirmation dialog, and forms open as dialogs from the
 * opener and reload the list when accepted.
 */
#include "widgets/record_list_view.h"

#include <QDialog>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "state/error_words.h"
#include "state/list_state.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list_toolbar.h"
#include "widgets/record_row.h"
#include "widgets/row_list.h"
#include "widgets/snack_bar.h"
#include "widgets/vision_widgets.h"

RecordListView::RecordListView(ListScreenState *state, int rowHeight, QWidget *parent)
    : QWidget(parent), state_(state),
      toolbar_(new ListToolbar(state->texts().noun, state->texts().newButton)),
      body_(new QStackedLayout), stateView_(new StateView), card_(new VisionCard),
      rows_(new RowList(rowHeight))
{
    // The view becomes the state's QObject parent, so the state is destroyed along with the page.
    state_->setParent(this);
    card_->setPadding(0);
    card_->contentLayout()->addWidget(rows_);
    body_->addWidget(stateView_);
    body_->addWidget(card_);

    // The view is the whole page: the card's soft shadow needs the page's margin around it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addSpacing(16);
    layout->addLayout(body_, 1);

    // RowList asks for rows only up to the count set in sync, and sync sets that count to zero
    // while no row builder exists, so rowBuilder_ is never called empty.
    rows_->setRowFactory([this](int index) { return buildRow(index); });
    connect(toolbar_, &ListToolbar::selectClicked, state_, &ListScreenState::enterSelectMode);
    connect(toolbar_, &ListToolbar::cancelClicked, state_, &ListScreenState::leaveSelectMode);
    connect(toolbar_, &ListToolbar::deleteClicked, this, &RecordListView::askBulkDelete);
    connect(toolbar_, &ListToolbar::newClicked, this, [this] { openForm(std::nullopt); });
    connect(stateView_, &StateView::retryRequested, state_, &ListScreenState::load);
    connect(state_, &ListScreenState::changed, this, &RecordListView::sync);
    connect(state_, &ListScreenState::message, this,
            [this](const QString &text) { snack(this, text); });
    sync();
}

void RecordListView::setRows(RowBuilder rows, LabelOf label)
{
    rowBuilder_ = std::move(rows);
    labelOf_ = std::move(label);
    // Syncs again so that existing records appear as soon as a builder exists.
    sync();
}

void RecordListView::showEvent(QShowEvent *event)
{
    // The first display runs the organisation check, before the first frame.
    state_->start();
    QWidget::showEvent(event);
}

void RecordListView::sync()
{
    const ListScreenState &s = *state_;
    toolbar_->setModel(
        {s.recordCount(), s.selectMode(), int(s.selectedIds().size()), s.deleting()});
    const bool empty = s.recordCount() == 0;
    stateView_->setParams({.loading = s.loading(),
                           .error = s.error(),
                           .empty = empty,
                           .emptyText = s.texts().emptyText,
                           .offerRetry = true});
    // Rows show only when nothing is loading, there is no error and at least one record exists;
    // otherwise the state view explains what is happening.
    const bool showRows = !s.loading() && !s.error() && !empty;
    body_->setCurrentWidget(showRows ? static_cast<QWidget *>(card_) : stateView_);
    rows_->reset(showRows && rowBuilder_ ? s.recordCount() : 0);
}

QWidget *RecordListView::buildRow(int index)
{
    RecordRow *row = rowBuilder_(index);
    // The id is captured by value, so each connection keeps the record this row had when it was
    // built.
    const QString id = state_->recordId(index);
    row->setSelectMode(state_->selectMode(), state_->isSelected(id));
    connect(row, &RecordRow::toggled, state_, [this, id] { state_->toggleSelect(id); });
    connect(row, &RecordRow::tapped, this, [this, id, index] {
        // In select mode a tap toggles the row just like its checkbox; otherwise it opens the
        // record's form.
        if (state_->selectMode())
            state_->toggleSelect(id);
        else
            openForm(index);
    });
    connect(row, &RecordRow::editRequested, this, [this, index] { openForm(index); });
    connect(row, &RecordRow::deleteRequested, this, [this, index] { askDelete(index); });
    return row;
}

void RecordListView::askDelete(int index)
{
    // A deletion needs a scope from the state; without one the request is dropped with no dialog.
    const std::optional<QString> org = state_->deletionScope();
    if (!org)
        return;
    const QString id = state_->recordId(index);
    // Falls back to the raw id when no label function has been set.
    const QString label = labelOf_ ? labelOf_(index) : id;
    // The scope and id are captured now, so the delete acts on exactly what the user confirmed.
    ConfirmDialog::ask(
        this, {state_->texts().singleDeleteTitle, PatternTexts::singleDeleteQuestion(label)},
        [this, org, id] { state_->deleteRecord(*org, id); });
}

void RecordListView::askBulkDelete()
{
    // An empty selection shows no dialog at all.
    const QStringList ids = state_->selectedIds();
    if (ids.isEmpty())
        return;
    const std::optional<QString> org = state_->deletionScope();
    if (!org)
        return;
    const ListTexts &texts = state_->texts();
    const int count = int(ids.size());
    ConfirmDialog::ask(this,
                       {PatternTexts::bulkDeleteTitle(count, texts.noun),
                        PatternTexts::bulkDeleteQuestion(count, texts.longNoun)},
                       [this, org, ids] { state_->bulkDelete(*org, ids); });
}

void RecordListView::openForm(std::optional<int> index)
{
    // There is no form without an opener or while in select mode; an empty index asks the opener
    // for a new record.
    if (!opener_ || state_->selectMode())
        return;
    QDialog *dialog = opener_(index);
    if (!dialog)
        return;
    // Reparenting with Qt::Dialog keeps the form a separate window tied to the page, and
    // WA_DeleteOnClose frees it once it is closed.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // An accepted form reloads the list; open() shows the dialog window-modal without blocking
    // this call.
    connect(dialog, &QDialog::accepted, state_, &ListScreenState::load);
    dialog->open();
}

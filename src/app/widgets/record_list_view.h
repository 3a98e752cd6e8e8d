#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class ListScreenState;
class ListToolbar;
class QDialog;
class QStackedLayout;
class RecordRow;
class RowList;
class StateView;
class VisionCard;

// The page of a record list, drawn from its ListScreenState: inside the page's padding the
// toolbar, 16 points of space,
// then the spinner, the error with "Retry", the empty text, or the rows in a card. It asks the
// confirmation questions, shows the state's messages in the window's bar and opens the form
// dialogs, reloading after one saved. A screen gives the rows and the dialogs.
class RecordListView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPagePadding = 24;

    // The row of the record at `index`; the view sets its select mode and reacts to it.
    using RowBuilder = std::function<RecordRow *(int index)>;
    // The record's text in the single-delete question.
    using LabelOf = std::function<QString(int index)>;
    // The form dialog on the record at `index`, or to create one for none; nullptr: none.
    using FormOpener = std::function<QDialog *(std::optional<int> index)>;

    // `state` becomes the view's child.
    explicit RecordListView(ListScreenState *state, int rowHeight = 64, QWidget *parent = nullptr);

    void setRows(RowBuilder rows, LabelOf label);
    void setFormOpener(FormOpener opener) { opener_ = std::move(opener); }

    ListScreenState *listState() const { return state_; }
    ListToolbar *toolbar() const { return toolbar_; }
    StateView *stateView() const { return stateView_; }
    RowList *rowList() const { return rows_; }
    VisionCard *card() const { return card_; }

    // The row's "Delete": asks, then deletes in the organisation read now.
    void askDelete(int index);
    // The toolbar's "Delete".
    void askBulkDelete();
    // Opens the form (through the opener) and reloads when it saved.
    void openForm(std::optional<int> index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    QWidget *buildRow(int index);

    ListScreenState *state_;
    ListToolbar *toolbar_;
    QStackedLayout *body_;
    StateView *stateView_;
    VisionCard *card_;
    RowList *rows_;
    RowBuilder rowBuilder_;
    LabelOf labelOf_;
    FormOpener opener_;
};

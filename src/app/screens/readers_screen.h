#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "models/models_tags.h"
#include "state/list_state.h"

class AppState;
class ButtonSpinner;
class CardGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;
class ReaderListHeader;
class Router;
class RowList;
class StateView;
class VisionCard;

namespace readersTexts {
inline const QString noun = QStringLiteral("reader(s)");
inline const QString empty = QStringLiteral("No readers configured");
inline const QString newReader = QStringLiteral("New reader");
inline const QString deleteTitle = QStringLiteral("Delete reader");
inline const QString deleteSelected = QStringLiteral("Delete selected");
inline const QString clear = QStringLiteral("Clear");
inline const QString cardGrid = QStringLiteral("Card grid");
inline const QString listView = QStringLiteral("List view");
inline const QString online = QStringLiteral("ONLINE");
inline const QString offline = QStringLiteral("OFFLINE");
inline const QString none = QStringLiteral("—");
inline const QString neverSeen = QStringLiteral("Never seen");
inline const QString never = QStringLiteral("Never");
QString count(int readers);         // "3 reader(s)"
QString seen(const Reader &reader); // "Seen Dec 14 09:57" or "Never seen"
} // namespace readersTexts

// The readers of the current organisation (the first 200 of the server's reply), shown as
// cards or as a list. The selection is shared by both layouts: the list always offers its
// check boxes, the cards only in selection mode or while something is selected. Readers are
// deleted by their identifier alone, so an organisation switch keeps ticks on readers the
// new organisation lists as well.
class ReadersScreenState : public RecordListState<Reader>
{
public:
    enum class View { cards, list };
    static constexpr int kLimit = 200;

    // `session` must outlive the state.
    explicit ReadersScreenState(AppState &session, QObject *parent = nullptr);
    static ListTexts texts();

    View view() const { return view_; }
    void setView(View view);

    // Every loaded reader is selected (false with no readers).
    bool allSelected() const;
    // The cards show check boxes and a tap toggles.
    bool cardsSelecting() const { return selectMode() || !selectedIds().isEmpty(); }
    // Empties the selection when all are selected, else selects all in list order.
    void toggleSelectAll();
    // "Clear": selection mode off, nothing selected.
    void clearSelection() { leaveSelectMode(); }

private:
    View view_ = View::cards;
};

// The reader list page: its toolbar, then the loading, error or empty view, the card grid or
// the list. Opening a reader pushes its detail page with the record; the grid and the list
// reload on a pull past their top and on the refresh key.
class ReadersScreen : public QWidget
{
    Q_OBJECT

public:
    ReadersScreen(AppState &session, Router *router, QWidget *parent = nullptr);

    ReadersScreenState *state() const { return state_; }
    QLabel *countView() const { return count_; }
    QLabel *selectedView() const { return selected_; }
    QPushButton *deleteSelectedButton() const { return deleteSelected_; }
    QPushButton *clearButton() const { return clear_; }
    QPushButton *selectButton() const { return select_; }
    QPushButton *cardsButton() const { return cardsButton_; }
    QPushButton *listButton() const { return listButton_; }
    QPushButton *newButton() const { return new_; }
    StateView *stateView() const { return stateView_; }
    CardGrid *grid() const { return grid_; }
    RowList *rows() const { return rows_; }
    QCheckBox *selectAllBox() const;

    // The single and bulk deletions, each behind its confirmation.
    void askDelete(const Reader &reader);
    void askBulkDelete();
    // The reader form; reloads when it saved.
    void openForm(const std::optional<Reader> &reader);
    void open(const Reader &reader);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildToolbar();
    QWidget *buildCard(int index);
    QWidget *buildRow(int index);
    void sync();
    void syncToolbar();
    void syncBuilt();

    AppState &session_;
    ReadersScreenState *state_;
    Router *router_;
    QLabel *count_;
    QLabel *selected_;
    QPushButton *deleteSelected_;
    ButtonSpinner *deleteSpinner_;
    QPushButton *clear_;
    QPushButton *select_;
    QPushButton *cardsButton_;
    QPushButton *listButton_;
    QPushButton *new_;
    QStackedLayout *body_;
    StateView *stateView_;
    CardGrid *grid_;
    VisionCard *listCard_;
    ReaderListHeader *header_;
    RowList *rows_;
    // What the built cards and rows show: rebuilt only when the records or layout change.
    const Reader *shownRecords_ = nullptr;
    std::optional<ReadersScreenState::View> shownView_;
};

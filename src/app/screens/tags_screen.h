#pragma once

#include <QWidget>

#include <optional>

#include "models/models_tags.h"
#include "screens/tags_screen_state.h"

class AppState;
class ListToolbar;
class PagerBar;
class QLineEdit;
class QStackedLayout;
class Router;
class StateView;
class TagStateChips;
class TagTable;

// The tag list page of /tags: the search and the selection toolbar, the state chips, the table
// of the page's tags (or the loading, error and empty views) and the pager, drawn from its
// TagsScreenState. Opens a tag's detail page, the tag form, and the deletion questions.
class TagsScreen : public QWidget
{
    Q_OBJECT

public:
    // Both must outlive the page.
    TagsScreen(AppState &session, Router &router, QWidget *parent = nullptr);

    TagsScreenState *state() const { return state_; }
    QLineEdit *searchField() const { return search_; }
    ListToolbar *toolbar() const { return toolbar_; }
    TagStateChips *chips() const { return chips_; }
    StateView *stateView() const { return stateView_; }
    TagTable *table() const { return table_; }
    PagerBar *pager() const { return pager_; }

    // The tag form on `tag`, or for a new tag; the page loads again after a save.
    void openForm(const std::optional<Tag> &tag);
    // The line's tap: toggles in select mode, else opens the detail page with the record.
    void tap(const Tag &tag);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    AppState &session_;
    Router &router_;
    TagsScreenState *state_;
    QLineEdit *search_;
    ListToolbar *toolbar_;
    TagStateChips *chips_;
    QStackedLayout *content_;
    StateView *stateView_;
    TagTable *table_;
    PagerBar *pager_;
};

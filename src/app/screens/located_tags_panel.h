#pragma once

#include "widgets/vision_widgets.h"

class LocatedTagsModel;
class LocatedTagsView;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QPushButton;
class TagMapScreenState;
struct MapTag;

// The column at the right of the tag map: the located tags in the current scope (the tapped
// cluster, the view, or all), narrowed by a search, each row flying the map to its tag. It
// holds no data of its own: refresh() redraws it from the map page's state.
class LocatedTagsPanel : public VisionCard
{
    Q_OBJECT

public:
    static constexpr int kWidth = 300;

    explicit LocatedTagsPanel(TagMapScreenState &state, QWidget *parent = nullptr);

    void refresh();

    // The parts, for the page's tests.
    QLineEdit *searchField() const { return m_search; }
    QPushButton *resetButton() const { return m_reset; }
    QLabel *countLabel() const { return m_count; }
    StatusBadge *scopeBadge() const { return m_badge; }
    LocatedTagsView *list() const { return m_list; }
    LocatedTagsModel *model() const { return m_model; }
    QLabel *noTagsLabel() const { return m_noTags; }

Q_SIGNALS:
    void detailsRequested(const MapTag &tag);

private:
    TagMapScreenState &m_state;
    QLineEdit *m_search;
    QPushButton *m_reset;
    QLabel *m_count;
    StatusBadge *m_badge;
    LocatedTagsModel *m_model;
    LocatedTagsView *m_list;
    QLabel *m_noTags;
    QStackedWidget *m_body;
};

#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <map>

// A scrolling list of rows of one height, divided by 1-px lines in the palette's separator
// colour. Rows are built by a factory only as they come into view and dropped once they leave
// it, so a list of hundreds of records costs a screenful of widgets.
class RowList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // The row widget of `index`, parented by the list.
    using RowFactory = std::function<QWidget *(int index)>;

    explicit RowList(int rowHeight = 64, QWidget *parent = nullptr);

    void setRowFactory(RowFactory factory) { factory_ = std::move(factory); }
    // Drops every built row and builds the ones in view afresh for `count` rows; the scroll
    // position stays where it can.
    void reset(int count);
    int count() const { return count_; }
    int rowHeight() const { return rowHeight_; }
    // The built row of `index`, or nullptr when it is out of view.
    QWidget *rowAt(int index) const;
    int builtRows() const { return int(rows_.size()); }
    // Scrolls so that the row is in view.
    void ensureVisible(int index);

    QSize sizeHint() const override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int pitch() const { return rowHeight_ + 1; }
    void updateScrollRange();
    void layoutRows();
    void drop(QWidget *row);

    int rowHeight_;
    int count_ = 0;
    RowFactory factory_;
    std::map<int, QWidget *> rows_;
};

#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>

#include "models/models_tags.h"
#include "widgets/vision_widgets.h"

// The column plan shared by the caption line and the tag lines: in select mode a 40 px check
// column first, then name/EPC, state, battery, readings and last seen sharing the width as
// 3:2:2:2:3, then 80 px of actions.
struct TagColumns
{
    QRect check; // empty outside select mode
    QRect name;
    QRect state;
    QRect battery;
    QRect readings;
    QRect lastSeen;
    QRect actions;

    // The hit areas within the actions column (28 × 28 each) and the chevron.
    QRect editButton() const;
    QRect deleteButton() const;
    QRect chevron() const;
};
TagColumns tagColumns(const QRect &line, bool selecting);

// The lines of the table: the filtered tags of the page, in page order.
class TagTableModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // A new list resets the view; the same records (a redraw after a tick or a theme switch)
    // only repaint it, so the scroll position stays.
    void setTags(const QList<Tag> &tags, quint64 revision);
    const Tag &tagAt(int row) const { return tags_.at(row); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Tag> tags_;
    quint64 revision_ = 0;
};

// The list of tag lines: painted by one delegate, so a page costs no widgets per line. Tracks
// the line and the action under the pointer, and turns clicks into the line's actions.
class TagListView : public QListView
{
    Q_OBJECT

public:
    enum class Part { none, line, check, edit, remove };
    static constexpr int kRowHeight = 60;

    explicit TagListView(QWidget *parent = nullptr);

    void setSelecting(bool selecting);
    bool selecting() const { return selecting_; }
    void setSelectedTest(std::function<bool(const QString &id)> isSelected);
    bool isSelected(const QString &id) const { return isSelected_ && isSelected_(id); }

    int hoveredRow() const { return hoveredRow_; }
    Part hoveredPart() const { return hoveredPart_; }
    // What a click at `pos` (viewport coordinates) on its line would do.
    Part partAt(const QPoint &pos) const;

Q_SIGNALS:
    void lineTapped(int row);
    void checkToggled(int row);
    void editRequested(int row);
    void deleteRequested(int row);

protected:
    bool viewportEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHover(int row, Part part);

    bool selecting_ = false;
    std::function<bool(const QString &)> isSelected_;
    int hoveredRow_ = -1;
    Part hoveredPart_ = Part::none;
    int pressedRow_ = -1;
    Part pressedPart_ = Part::none;
};

// Paints one tag line from the palette in force.
class TagRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TagRowDelegate(TagListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintBattery(QPainter &p, const QRect &cell, const Tag &tag) const;
    void paintActions(QPainter &p, const TagColumns &c, int row) const;

    TagListView *view_;
};

// The caption line: the column captions, no select-all, an empty space over the actions.
class TagHeaderRow : public QWidget
{
    Q_OBJECT

public:
    explicit TagHeaderRow(QWidget *parent = nullptr);
    void setSelecting(bool selecting);
    // The width of the lines below, which a scroll bar narrows: the captions stay over their
    // columns.
    void setLineWidth(int width);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool selecting_ = false;
    int lineWidth_ = -1;
};

// The table card: the caption line, a divider in the border colour and the scrolling lines.
class TagTable : public VisionCard
{
    Q_OBJECT

public:
    explicit TagTable(QWidget *parent = nullptr);

    void setTags(const QList<Tag> &tags, quint64 revision, bool selecting,
                 std::function<bool(const QString &id)> isSelected);
    TagListView *view() const { return view_; }
    TagTableModel *model() const { return model_; }
    TagHeaderRow *header() const { return header_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void tapped(const Tag &tag);
    void toggled(const QString &id);
    void editRequested(const Tag &tag);
    void deleteRequested(const Tag &tag);

private:
    TagHeaderRow *header_;
    TagListView *view_;
    TagTableModel *model_;
};

#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

#include "screens/located_tags.h"

namespace locatedTagsTexts {
inline const QString openDetails = QStringLiteral("Open details");
inline const QString seen = QStringLiteral("Seen ");
inline const QString justNow = QStringLiteral("just now");
} // namespace locatedTagsTexts

// The row of one located tag in the side panel of the map.
struct TagListRow
{
    // "just now", "5m ago", "3h ago", "2d ago": the time since `t`, as of `now`.
    static QString relative(const QDateTime &t, const QDateTime &now);
};

// The listed tags of the panel: indices into one load's located tags. The rows are replaced
// whole at every redraw of the page, which is also the moment relative times are taken.
class LocatedTagsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(LocatedTagsPtr tags, std::vector<int> listed, QDateTime drawnAt);
    const MapTag &tagAt(int row) const { return m_tags->tags[m_listed[size_t(row)]]; }
    const QDateTime &drawnAt() const { return m_drawnAt; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    LocatedTagsPtr m_tags;
    std::vector<int> m_listed;
    QDateTime m_drawnAt;
};

// Paints a TagListRow: a rounded tile with the name, the EPC and the last detection, the
// state badge and the "Open details" button. Every row has the same height, so the list lays
// out 120,000 rows without measuring them.
class TagListRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kTileHeight = 62;
    static constexpr int kGap = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The "Open details" button of the row drawn in `rowRect`.
    static QRect detailsButtonRect(const QRect &rowRect);
    static QRect tileRect(const QRect &rowRect);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The scrolling list of the panel. A tap on a row outside its button emits rowTapped; a tap on
// the button emits detailsRequested.
class LocatedTagsView : public QListView
{
    Q_OBJECT

public:
    explicit LocatedTagsView(LocatedTagsModel *model, QWidget *parent = nullptr);

Q_SIGNALS:
    void rowTapped(const MapTag &tag);
    void detailsRequested(const MapTag &tag);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    LocatedTagsModel *m_model;
    QPersistentModelIndex m_pressed;
    bool m_pressedButton = false;
};

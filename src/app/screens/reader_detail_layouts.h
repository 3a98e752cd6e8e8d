#pragma once

#include <QLayout>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class ElidedLabel;
class VisionCard;

// The facts grid of the detail page: (caption, value) cards in floor(width / 220) columns,
// held between 1 and 4, 16 apart both ways, in list order; each card shows the caption
// upper-cased over its value on one line.
class FactsGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTileWidth = 220;
    static constexpr int kSpacing = 16;
    static int columnsFor(int width);

    explicit FactsGrid(QWidget *parent = nullptr);

    // Updates the tiles in place where the captions stay the same.
    void setFacts(const QList<QPair<QString, QString>> &facts);
    QList<QPair<QString, QString>> facts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Tile
    {
        VisionCard *card;
        ElidedLabel *caption;
        ElidedLabel *value;
        QString captionText;
    };
    int tileHeight() const;
    void place();

    QList<Tile> tiles_;
};

// A row of items at their preferred sizes that wraps onto further lines when the width runs
// out.
class WrapLayout : public QLayout
{
public:
    explicit WrapLayout(int spacing, QWidget *parent = nullptr);
    ~WrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> items_;
};

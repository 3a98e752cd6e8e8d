#pragma once

#include <QLayout>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class ElidedLabel;

// The facts grid of the detail pages: (caption, value) cards in floor(width / 220) columns,
// held between 1 and 4, 16 apart both ways, flowing left to right in list order.
namespace infogrid {
inline constexpr int kTileWidth = 220;
inline constexpr int kSpacing = 16;
int columns(int width);
// The tile rectangles for `count` tiles of one height in an area `width` wide.
QList<QRect> tiles(int width, int count, int tileHeight);
} // namespace infogrid

// The layout behind InfoGrid: it places its items by infogrid::tiles and asks for the height
// that the width leaves.
class InfoGridLayout : public QLayout
{
public:
    explicit InfoGridLayout(QWidget *parent = nullptr);
    ~InfoGridLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    int tileHeight() const;
    QList<QLayoutItem *> m_items;
};

using InfoFact = QPair<QString, QString>;

// `infoGrid`: one card per fact, the caption upper-cased over its value on one line.
class InfoGrid : public QWidget
{
    Q_OBJECT

public:
    explicit InfoGrid(QWidget *parent = nullptr);
    // Updates the tiles in place where the captions stay the same.
    void setFacts(const QList<InfoFact> &facts);
    QList<InfoFact> facts() const;

private:
    struct Tile
    {
        QWidget *card;
        ElidedLabel *caption;
        ElidedLabel *value;
    };
    QList<Tile> m_tiles;
    InfoGridLayout *m_layout;
};

#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <map>

// A scrolling grid of cards of one height: as many columns as whole column widths fit the
// width (held between 1 and a maximum), cards `spacing` apart both ways, flowing left to
// right. Cards are built by a factory only as their line comes into view and dropped once it
// leaves, so a grid of hundreds of records costs a screenful of widgets. The inset keeps room
// for the cards' shadows inside the viewport.
class CardGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct Metrics
    {
        int cardHeight = 184;
        int columnWidth = 320;
        int maxColumns = 4;
        int spacing = 16;
        int inset = 0;
    };

    // The card widget of `index`, parented by the grid.
    using CardFactory = std::function<QWidget *(int index)>;

    explicit CardGrid(Metrics metrics, QWidget *parent = nullptr);

    // Columns for an available width: floor(width / columnWidth), held between 1 and the max.
    static int columnsFor(int width, const Metrics &metrics);
    int columns() const;

    void setCardFactory(CardFactory factory) { factory_ = std::move(factory); }
    // Drops every built card and builds the ones in view afresh for `count` cards.
    void reset(int count);
    int count() const { return count_; }
    // The built card of `index`, or nullptr when it is out of view.
    QWidget *cardAt(int index) const;
    int builtCards() const { return int(cards_.size()); }

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int pitch() const { return metrics_.cardHeight + metrics_.spacing; }
    int lines() const;
    void updateScrollRange();
    void layoutCards();

    Metrics metrics_;
    int count_ = 0;
    CardFactory factory_;
    std::map<int, QWidget *> cards_;
};

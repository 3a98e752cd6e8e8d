#pragma once

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// One filter chip: a pill with a 12 px semi-bold label. Chosen, it is tinted in its colour;
// otherwise it sits on the field fill in the muted text colour. The colour is asked for at
// paint time, so it follows the theme.
class FilterChip : public QAbstractButton
{
    Q_OBJECT

public:
    // No colour source: the accent colour.
    FilterChip(const QString &label, std::function<QColor()> color = {}, QWidget *parent = nullptr);

    QColor color() const;
    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QColor()> color_;
    bool chosen_ = false;
};

// The tag list's chip row: "All", then one chip per state present on the page, coloured by
// stateColor, wrapping onto further lines with 8 px between chips and lines. A tap reports the
// choice; tapping the chosen chip again chooses it again.
class TagStateChips : public QWidget
{
    Q_OBJECT

public:
    explicit TagStateChips(QWidget *parent = nullptr);

    // The chips are rebuilt only when the states differ.
    void setChips(const QStringList &states, const std::optional<QString> &chosen);
    const QList<FilterChip *> &chips() const { return chips_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void chosen(const std::optional<QString> &state);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the chips for `width` (when `apply`) and gives the height they take.
    int flow(int width, bool apply) const;

    QStringList states_;
    QList<FilterChip *> chips_;
};

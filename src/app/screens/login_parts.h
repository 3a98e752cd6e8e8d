#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QPainter;
class QPointF;
class QVBoxLayout;
class Spinner;

// The pieces of the sign-in page that are drawn rather than styled.

// A full-width button filled with the brand gradient: its label in white after its white
// symbol, or a small white spinner in their place while its attempt runs.
class GradientButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 46;

    explicit GradientButton(const QString &label, const QString &icon = {},
                            QWidget *parent = nullptr);

    const QString &label() const { return label_; }
    bool spinning() const { return spinning_; }
    void setSpinning(bool spinning);
    Spinner *spinner() const { return spinner_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString label_;
    QString icon_;
    bool spinning_ = false;
    Spinner *spinner_;
};

// The brand row: the gradient square with its white "V", and the spaced word "VELT" in white
// on the dark theme and in the palette's strong text on the light one, where white would
// vanish into the card.
class BrandLogo : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMarkSize = 44;

    explicit BrandLogo(QWidget *parent = nullptr);

    // The word's colour in the theme in force.
    static QColor wordColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A rounded box tinted in one fixed colour, with an outline of the same colour.
class TintedBox : public QWidget
{
    Q_OBJECT

public:
    TintedBox(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return color_; }
    QVBoxLayout *contentLayout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
    QVBoxLayout *layout_;
};

// A decorative glow: a disc of `color` fading to transparent at its rim.
void paintGlow(QPainter &painter, const QPointF &centre, qreal radius, const QColor &color);

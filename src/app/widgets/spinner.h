#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The circular progress indicator: an arc that turns and breathes. It animates only while
// shown.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    // An invalid colour means the accent colour.
    explicit Spinner(int diameter = 36, QColor color = {}, qreal stroke = 4,
                     QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int diameter_;
    QColor color_;
    qreal stroke_;
    qreal phase_ = 0; // 0..1 over one cycle
    QVariantAnimation *animation_;
};

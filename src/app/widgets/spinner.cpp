/*
 * Draws an indeterminate progress arc of fixed diameter. A looping 1.4-second animation from 0 to
 * 1 sets phase_ and repaints. It runs only while the widget is shown: showEvent starts it and
 * hideEvent stops it.
 */
#include "widgets/spinner.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "theme/app_theme.h"

Spinner::Spinner(int diameter, QColor color, qreal stroke, QWidget *parent)
    : QWidget(parent), diameter_(diameter), color_(color), stroke_(stroke),
      animation_(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(1400);
    // A loop count of -1 repeats until stopped.
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        phase_ = v.toReal();
        update();
    });
}

QSize Spinner::sizeHint() const
{
    return {diameter_, diameter_};
}

bool Spinner::isAnimating() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    animation_->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    animation_->stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF box(0, 0, diameter_, diameter_);
    box.moveCenter(QRectF(rect()).center());
    // The half-stroke inset keeps the pen's width inside the diameter.
    box.adjust(stroke_ / 2, stroke_ / 2, -stroke_ / 2, -stroke_ / 2);
    // An invalid colour falls back to the accent colour.
    QPen pen(color_.isValid() ? color_ : AppColors::accent, stroke_);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The arc grows from 20° to 270° and back while the whole turns twice per cycle.
    const qreal breath = (1 - std::cos(phase_ * 2 * M_PI)) / 2;
    const qreal span = 20 + 250 * breath;
    // At phase 0.5, breath = (1 - cos π) / 2 = 1, so the span is 270 and the start is 90 - 360 -
    // 120 = -390.
    const qreal start = 90 - phase_ * 720 - breath * 120;
    // drawArc takes sixteenths of a degree, and the negative span draws clockwise.
    p.drawArc(box, int(start * 16), int(-span * 16));
}

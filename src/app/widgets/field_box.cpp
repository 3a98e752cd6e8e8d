/*
 * Paints a rounded box, filled and bordered from the current palette read at each paint.
 */
#include "widgets/field_box.h"

#include <QPainter>

#include "theme/app_theme.h"

FieldBox::FieldBox(qreal radius, QWidget *parent) : QWidget(parent), radius_(radius) {}

void FieldBox::paintEvent(QPaintEvent *)
{
    const VisionColors &p = VisionColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(p.border, 1));
    painter.setBrush(p.fieldFill);
    // The half-pixel inset keeps the 1-point pen inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

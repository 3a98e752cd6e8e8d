#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// A soft Gaussian shadow of a rounded box, as design tools draw a box shadow. The blurred
// image is built once per look and stretched along the straight edges, so a card of any size
// costs a few image blits.
namespace CardShadow {
// How far past the box the shadow reaches, for a blur radius.
int extent(qreal blurRadius);
void paint(QPainter &painter, const QRectF &box, qreal cornerRadius, qreal blurRadius,
           const QColor &color);
} // namespace CardShadow

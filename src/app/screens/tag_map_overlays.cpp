/*
 * Provides the map's overlay widgets. The first is a square button with rounded corners that
 * paints its own active, hover and pressed looks. The second is the box-zoom layer, which turns
 * left-button drags into the start, update and end callbacks it was given, and paints whatever box
 * setBox hands it. The third is a mask that paints the page background outside a rounded
 * rectangle.
 */
#include "screens/tag_map_overlays.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "theme/app_theme.h"
#include "theme/glyphs.h"

namespace {

constexpr qreal kButtonRadius = 10;
constexpr qreal kButtonSymbol = 20;
constexpr qreal kInactiveOpacity = 0.92;
constexpr qreal kBoxFillOpacity = 0.12;
constexpr qreal kBoxLine = 2;

QColor withOpacity(QColor c, qreal opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace

// ---- MapButton

MapButton::MapButton(const QString &icon, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void MapButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void MapButton::paintEvent(QPaintEvent *)
{
    const VisionColors &p = VisionColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset places the 1-point border on pixel centres, so it is not clipped at the
    // widget edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(p.border, 1));
    painter.setBrush(m_active ? AppColors::accent : withOpacity(p.surface, kInactiveOpacity));
    painter.drawRoundedRect(box, kButtonRadius, kButtonRadius);
    // A translucent tint drawn over the fill: 0.12 when pressed and 0.06 when only hovered.
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(p.textStrong, isDown() ? 0.12 : 0.06));
        painter.drawRoundedRect(box, kButtonRadius, kButtonRadius);
    }
    Glyphs::draw(painter, QRectF(rect()), m_icon, m_active ? AppColors::onAccent : p.text,
                 kButtonSymbol);
}

// ---- BoxZoomPainter and layer

void BoxZoomPainter::paint(QPainter &painter) const
{
    if (!start || !end)
        return;
    // Normalising gives a positive size when the drag runs up or to the left.
    const QRectF box = QRectF(*start, *end).normalized();
    // Saving and restoring keeps this pen and brush off the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::accent, kBoxLine));
    painter.setBrush(withOpacity(AppColors::accent, kBoxFillOpacity));
    painter.drawRect(box);
    painter.restore();
}

BoxZoomLayer::BoxZoomLayer(Steps steps, QWidget *parent)
    : QWidget(parent), m_steps(std::move(steps))
{
    setCursor(Qt::CrossCursor);
    // Nothing fills the background, so the map shows through outside the box.
    setAttribute(Qt::WA_NoSystemBackground);
}

void BoxZoomLayer::setBox(const BoxZoomPainter &box)
{
    m_box = box;
    update();
}

void BoxZoomLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_box.paint(painter);
}

void BoxZoomLayer::mousePressEvent(QMouseEvent *event)
{
    // Only the left button starts a drag. m_dragging then gates moves and the release, so a stray
    // release with no press sends no end.
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_steps.start(event->position());
}

void BoxZoomLayer::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        m_steps.update(event->position());
}

void BoxZoomLayer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    m_steps.end();
}

void BoxZoomLayer::wheelEvent(QWheelEvent *event)
{
    // Accepting the wheel event keeps it from reaching the map underneath.
    event->accept(); // every gesture of the map is off while a box is drawn
}

// ---- RoundedCorners

RoundedCorners::RoundedCorners(qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius)
{
    // Clicks and drags pass through the corners to the widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RoundedCorners::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath inside;
    inside.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    // The whole rectangle minus the rounded one leaves only the four corner pieces, which are
    // painted in the page background colour.
    painter.fillPath(outside.subtracted(inside), VisionColors::current().background);
}

/*
 * Adapts the Fusion style to draw check indicators in the dashboard's colours. drawPrimitive sends
 * a check box indicator to the switch painter when the widget's "variant" property is "switch",
 * and to the box painter otherwise. Item-view checks always use the box. pixelMetric reports the
 * same sizes the painters use, so layouts reserve exactly the room that gets drawn. Colours come
 * from VisionColors::current() and AppColors when painting happens, so a theme switch shows on the
 * next repaint.
 */
#include "theme/app_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include "theme/app_theme.h"
#include "theme/glyphs.h"

namespace {

bool isSwitch(const QWidget *widget)
{
    // A null widget, as in metric queries without one, always counts as a plain check box.
    return widget && widget->property("variant").toString() == QLatin1String("switch");
}

QColor faded(QColor c, bool enabled)
{
    // This scales the colour's own alpha rather than replacing it. An opaque colour ends up at
    // 0.38 alpha.
    if (!enabled)
        c.setAlphaF(c.alphaF() * 0.38f);
    return c;
}

void drawCheckBox(const QStyleOption *option, QPainter *p)
{
    const VisionColors &vc = VisionColors::current();
    const bool enabled = option->state & QStyle::State_Enabled;
    // A partially checked box is filled like a checked one, but gets the "remove" glyph instead of
    // the check mark.
    const bool on = option->state & (QStyle::State_On | QStyle::State_NoChange);
    const int s = AppStyle::kCheckBoxSize;
    QRectF box(0, 0, s, s);
    // The box keeps its fixed 18-point size whatever the option rect is, and is centred in that
    // rect.
    box.moveCenter(QRectF(option->rect).center());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (on) {
        QPainterPath path;
        path.addRoundedRect(box, 3, 3);
        p->fillPath(path, faded(AppColors::accent, enabled));
        const QString mark = option->state & QStyle::State_NoChange ? QStringLiteral("remove")
                                                                    : QStringLiteral("check");
        Glyphs::draw(*p, box, mark, AppColors::onAccent, 16);
    } else {
        p->setPen(QPen(faded(vc.textMuted, enabled), 2));
        p->setBrush(Qt::NoBrush);
        // Insetting by 1 keeps the 2-point pen inside the 18-point box.
        p->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
    p->restore();
}

void drawSwitch(const QStyleOption *option, QPainter *p)
{
    const VisionColors &vc = VisionColors::current();
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool on = option->state & QStyle::State_On;
    QRectF track(QPointF(), QSizeF(AppStyle::kSwitchSize));
    track.moveCenter(QRectF(option->rect).center());
    const qreal r = track.height() / 2;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (on) {
        p->setPen(Qt::NoPen);
        p->setBrush(faded(AppColors::accent, enabled));
        p->drawRoundedRect(track, r, r);
        // The on knob's diameter is the height less 6, so 16 for a 22-point track. It sits 3
        // points in from the right and top edges.
        const qreal d = track.height() - 6;
        p->setBrush(AppColors::onAccent);
        p->drawEllipse(QRectF(track.right() - 3 - d, track.top() + 3, d, d));
    } else {
        p->setPen(QPen(faded(vc.textFaint, enabled), 1.5));
        p->setBrush(vc.fieldFill);
        // Insetting by half the 1.5 pen width keeps the outline inside the track. The corner
        // radius shrinks by the same amount so the corners stay concentric.
        p->drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), r - 0.75, r - 0.75);
        // The off knob is smaller, 12 for a 22-point track, and sits 5 points in from the left and
        // top.
        const qreal d = track.height() - 10;
        p->setPen(Qt::NoPen);
        p->setBrush(faded(vc.textMuted, enabled));
        p->drawEllipse(QRectF(track.left() + 5, track.top() + 5, d, d));
    }
    p->restore();
}

} // namespace

// QProxyStyle takes ownership of the Fusion style it wraps.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
        if (isSwitch(widget))
            drawSwitch(option, painter);
        else
            drawCheckBox(option, painter);
        return;
    case PE_IndicatorItemViewItemCheck:
        drawCheckBox(option, painter);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                          const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
        // These sizes must match kSwitchSize and kCheckBoxSize as drawn above, or the indicator is
        // clipped or leaves extra space.
        return isSwitch(widget) ? kSwitchSize.width() : kCheckBoxSize;
    case PM_IndicatorHeight:
        return isSwitch(widget) ? kSwitchSize.height() : kCheckBoxSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

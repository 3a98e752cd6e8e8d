/*
 * Maps pointer positions on the readings chart to reading indices and provides the widgets that
 * drive the chart's zoom and pan. The chartzoom functions are pure arithmetic on a ReadingsWindow
 * and pixel widths. dragWindow turns the two ends of a finished drag into a narrower window, and
 * panBar and moveToLeft convert between window starts and thumb positions. BoxSelectLayer reports
 * left-button drags as signals while armed, and SelectionBand draws the band between two given x
 * positions. PanScrollbar keeps the count and window given to setWindow, derives its geometry from
 * them on each paint and pointer step, and only emits startRequested; its thumb moves only once
 * setWindow receives the new window.
 */
#include "screens/tag_chart_zoom.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "theme/app_theme.h"

namespace chartzoom {

int dxToIndex(double x, double width, const ReadingsWindow &window)
{
    // x is mapped linearly over the plot that starts kPlotLeft in. E.g. width 440 with window
    // 100–200 gives a plot of 400; x 240 gives t 0.5, which is index 150.
    const double plot = width - kPlotLeft;
    // A plot of zero or negative width, a NaN width, or an empty window all return window.start.
    if (!(plot > 0) || window.end <= window.start)
        return window.start;
    const double t = std::clamp((x - kPlotLeft) / plot, 0.0, 1.0);
    return window.start + int(std::round(t * (window.end - window.start)));
}

std::optional<std::pair<int, int>> dragWindow(double startX, double endX, double width,
                                              const ReadingsWindow &window)
{
    // The test is negated so that a NaN distance also counts as too short.
    if (!(std::abs(startX - endX) > kMinDrag))
        return std::nullopt;
    const int i1 = dxToIndex(startX, width, window);
    const int i2 = dxToIndex(endX, width, window);
    const int lo = std::min(i1, i2);
    const int hi = std::max(i1, i2);
    // Both ends rounding to the same reading give no window.
    if (hi - lo < 1)
        return std::nullopt;
    return std::pair{lo, hi};
}

PanBar panBar(int readingCount, const ReadingsWindow &window, double width)
{
    PanBar bar;
    // total is the last index; e.g. 101 readings with window 20–40 gives total 100 and span 20.
    const int total = readingCount - 1;
    bar.span = window.end - window.start;
    // Fewer than two readings, or a window as wide as the list, leaves the bar hidden with its
    // zero geometry.
    if (total <= 0 || bar.span >= total)
        return bar;
    bar.shown = true;
    // The thumb takes the window's share of the width but is never narrower than 36; e.g. 20 of
    // 100 on a 300-wide bar gives 60.
    bar.thumbWidth = std::max(double(bar.span) / total * width, 36.0);
    bar.travel = std::max(width - bar.thumbWidth, 0.0);
    bar.maxStart = total - bar.span;
    // Continuing the example: travel is 240 and maxStart 80, so start 20 puts the thumb's left
    // edge at 20 / 80 × 240 = 60.
    bar.thumbLeft = bar.maxStart > 0 ? double(window.start) / bar.maxStart * bar.travel : 0;
    return bar;
}

std::optional<int> moveToLeft(const PanBar &bar, double x, int currentStart)
{
    if (bar.travel <= 0 || bar.maxStart <= 0)
        return std::nullopt;
    // This is the inverse of thumbLeft: x is clamped into the travel and rounded to the nearest
    // start. E.g. x 120 of a 240 travel with maxStart 80 gives start 40.
    const int start = int(std::round(std::clamp(x, 0.0, bar.travel) / bar.travel * bar.maxStart));
    // An unchanged start returns none, so no request is emitted.
    if (start == currentStart)
        return std::nullopt;
    return start;
}

} // namespace chartzoom

namespace {

QColor accentAt(double alpha)
{
    QColor c = AppColors::accent;
    c.setAlphaF(float(alpha));
    return c;
}

// Movement past which a press on the pan bar becomes a drag.
constexpr double kPanSlop = 1;

} // namespace

// ---- SelectionBand ----

SelectionBand::SelectionBand(QWidget *parent) : QWidget(parent)
{
    // Pointer events pass through to the chart below, and the missing background lets the chart
    // show under the wash.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SelectionBand::setDrag(std::optional<double> startX, std::optional<double> endX)
{
    // Identical ends return early, so no repaint happens.
    if (m_start == startX && m_end == endX)
        return;
    m_start = startX;
    m_end = endX;
    update();
}

void SelectionBand::paintEvent(QPaintEvent *)
{
    // Nothing is drawn until both ends are known.
    if (!m_start || !m_end)
        return;
    const double w = width();
    // The ends are ordered and clamped, so a leftward drag or one past either edge still draws
    // inside the widget.
    const double x1 = std::clamp(std::min(*m_start, *m_end), 0.0, w);
    const double x2 = std::clamp(std::max(*m_start, *m_end), 0.0, w);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(x1, 0, x2 - x1, height()), accentAt(0.15));
    p.setPen(QPen(accentAt(0.6), 1.5));
    p.drawLine(QPointF(x1, 0), QPointF(x1, height()));
    p.drawLine(QPointF(x2, 0), QPointF(x2, height()));
}

// ---- BoxSelectLayer ----

BoxSelectLayer::BoxSelectLayer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // The layer starts unarmed, transparent to the mouse and with no cursor of its own.
    setArmed(false);
}

void BoxSelectLayer::setArmed(bool armed)
{
    m_armed = armed;
    // Unarmed, the layer is transparent for mouse events, so presses reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !armed);
    if (armed)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
    // Disarming in the middle of a drag cancels it, so listeners can clear the band.
    if (!armed && m_dragging) {
        m_dragging = false;
        Q_EMIT dragCancelled();
    }
}

void BoxSelectLayer::mousePressEvent(QMouseEvent *event)
{
    if (!m_armed || event->button() != Qt::LeftButton) {
        // An ignored press propagates to the parent widget.
        event->ignore();
        return;
    }
    m_dragging = true;
    Q_EMIT dragStarted(event->position().x());
}

void BoxSelectLayer::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        Q_EMIT dragMoved(event->position().x());
}

void BoxSelectLayer::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    // The release position is sent as a last move before dragFinished, so the final x matches
    // where the button came up; the width passed along is what dragWindow needs.
    Q_EMIT dragMoved(event->position().x());
    Q_EMIT dragFinished(width());
}

bool BoxSelectLayer::event(QEvent *event)
{
    // A grab taken away (a dialog, the window losing focus) ends the drag without a zoom.
    if (event->type() == QEvent::UngrabMouse && m_dragging) {
        m_dragging = false;
        Q_EMIT dragCancelled();
    }
    return QWidget::event(event);
}

// ---- PanScrollbar ----

PanScrollbar::PanScrollbar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanScrollbar::setWindow(int readingCount, const ReadingsWindow &window)
{
    // An unchanged count and window return early, so no repaint happens.
    if (m_count == readingCount && m_window == window)
        return;
    m_count = readingCount;
    m_window = window;
    update();
}

chartzoom::PanBar PanScrollbar::bar() const
{
    return chartzoom::panBar(m_count, m_window, width());
}

void PanScrollbar::moveThumbTo(double left)
{
    // This emits only when moveToLeft finds a different start. The bar itself changes only after
    // setWindow receives the new window.
    if (const std::optional<int> start = chartzoom::moveToLeft(bar(), left, m_window.start))
        Q_EMIT startRequested(*start);
}

void PanScrollbar::paintEvent(QPaintEvent *)
{
    const chartzoom::PanBar b = bar();
    if (!b.shown)
        return;
    const VisionColors &c = VisionColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 5-pixel track centred in the 18-pixel height, inset by half a pixel for a crisp 1-pixel
    // outline.
    const QRectF track(0.5, (kHeight - 6) / 2.0 + 0.5, width() - 1.0, 5);
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.fieldFill);
    p.drawRoundedRect(track, 2.5, 2.5);
    // The thumb is 11 high from y 3.5 and spans thumbLeft to thumbLeft + thumbWidth.
    const QRectF thumb(b.thumbLeft + 0.5, 3.5, b.thumbWidth - 1, 11);
    p.setPen(QPen(accentAt(0.8), 1));
    p.setBrush(accentAt(0.55));
    p.drawRoundedRect(thumb, 5.5, 5.5);
}

void PanScrollbar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressX = event->position().x();
    m_lastX = *m_pressX;
    // A press starts as a click; the move handler turns it into a drag once the pointer passes
    // kPanSlop.
    m_dragging = false;
}

void PanScrollbar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressX)
        return;
    const double x = event->position().x();
    if (!m_dragging) {
        // Movement within 1 pixel of the press is ignored.
        if (std::abs(x - *m_pressX) <= kPanSlop)
            return;
        m_dragging = true;
        // The first move past the slop only resets the reference point, so the thumb does not jump
        // by the slop distance.
        m_lastX = x;
        return;
    }
    const double dx = x - m_lastX;
    m_lastX = x;
    // Each step adds dx to the thumbLeft derived from the current window, not to a stored thumb
    // position.
    moveThumbTo(bar().thumbLeft + dx);
}

void PanScrollbar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressX || event->button() != Qt::LeftButton)
        return;
    // A release without a drag counts as a click and centres the thumb under the pointer; e.g. x
    // 150 with a 60-wide thumb puts its left edge at 120.
    const bool press = !m_dragging;
    m_pressX.reset();
    m_dragging = false;
    if (press)
        moveThumbTo(event->position().x() - bar().thumbWidth / 2);
}

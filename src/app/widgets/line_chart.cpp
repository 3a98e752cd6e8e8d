/*
 * Shows a line chart that can animate between configs. setConfig records a target and either shows
 * it at once or starts a 0-to-1 animation. Each animation value calls showStep, which interpolates
 * from the config on screen to the target. A data revision tells the painter whether the data
 * changed, and a frame revision changes at every step. Touch follows the pointer while the shown
 * config enables it, and it is hit-tested against the shown geometry when painting.
 */
#include "widgets/line_chart.h"

#include "widgets/line_chart_animation.h"
#include "widgets/line_chart_touch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

LineChart::LineChart(QWidget *parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setMouseTracking(true);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { showStep(value.toDouble()); });
    // finished makes the last step 1.0, which shows the target itself.
    connect(m_animation, &QVariantAnimation::finished, this, [this] { showStep(1.0); });
}

LineChart::~LineChart() = default;

void LineChart::setConfig(const LineChartConfig &config)
{
    // The data counts as unchanged only when an earlier config exists and the keys match and are
    // nonzero; otherwise a new data revision is taken.
    const bool sameData = config.dataKey != 0 && m_hasConfig && config.dataKey == m_target.dataKey;
    m_target = config;
    if (!sameData)
        m_targetRevision = ++m_lastRevision;
    m_animation->stop();
    // The first config, or a zero or negative duration, shows the target at once with no
    // animation.
    if (!m_hasConfig || config.animationMs <= 0) {
        m_hasConfig = true;
        showStep(1.0);
        return;
    }
    // Starting from what is on screen lets a change that comes mid-animation carry on smoothly.
    m_from = m_shown;
    m_animation->setDuration(config.animationMs);
    m_animation->start();
    // Step 0 repaints from m_from straight away under the new revision.
    showStep(0.0);
}

bool LineChart::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void LineChart::showStep(double t)
{
    bool moved = false;
    // At t of 1 or above the target is shown exactly; interpolateConfig reports through moved
    // whether any points changed.
    m_shown = t >= 1 ? m_target : interpolateConfig(m_from, m_target, t, &moved);
    // Moved points are new data for the painter's reductions; otherwise the target's stand.
    m_shownRevision.data = moved ? ++m_lastRevision : m_targetRevision;
    // The frame revision is bumped at every step, so no two frames share one.
    m_shownRevision.frame = ++m_lastRevision;
    // Once the target is reached, the start config is cleared.
    if (t >= 1)
        m_from = {};
    update();
}

ChartGeometry LineChart::chartGeometry() const
{
    return ChartGeometry::of(QRectF(rect()), m_shown);
}

void LineChart::touchAt(const QPointF &pos)
{
    // Every move repaints and emits, even at the same position; clearTouch emits only when a touch
    // existed.
    m_touch = pos;
    update();
    Q_EMIT touchChanged();
}

void LineChart::clearTouch()
{
    if (!m_touch)
        return;
    m_touch.reset();
    update();
    Q_EMIT touchChanged();
}

QList<TouchedSpot> LineChart::touchedSpots() const
{
    if (!m_touch)
        return {};
    // Spots are found against the config and geometry on screen, so touch follows mid-animation
    // values.
    return findTouchedSpots(m_shown, chartGeometry(), *m_touch);
}

void LineChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_painter.paint(p, QRectF(rect()), m_shown, m_shownRevision, touchedSpots(), font());
}

void LineChart::mouseMoveEvent(QMouseEvent *event)
{
    // With touch off the pointer belongs to whatever lies over or under the chart.
    if (!m_shown.touch.enabled) {
        clearTouch();
        // An ignored event passes on to the parent widget.
        event->ignore();
        return;
    }
    touchAt(event->position());
}

void LineChart::mousePressEvent(QMouseEvent *event)
{
    if (!m_shown.touch.enabled) {
        event->ignore();
        return;
    }
    touchAt(event->position());
}

void LineChart::leaveEvent(QEvent *event)
{
    // Leaving the widget drops any touch.
    clearTouch();
    QWidget::leaveEvent(event);
}

#pragma once

#include "widgets/line_chart_config.h"
#include "widgets/line_chart_geometry.h"
#include "widgets/line_chart_painter.h"

#include <QPointF>
#include <QWidget>

#include <optional>

class QVariantAnimation;

// A line chart drawn from a LineChartConfig. Each new configuration is reached by a short
// linear animation from the one on screen. The screen zooms by setting the X range; the
// mapping between screen and data is exposed so that zoom and pan layers can be built on it.
class LineChart : public QWidget
{
    Q_OBJECT

public:
    explicit LineChart(QWidget *parent = nullptr);
    ~LineChart() override;

    // The first configuration shows at once; later ones animate over their `animationMs`.
    void setConfig(const LineChartConfig &config);
    const LineChartConfig &config() const { return m_target; }
    // What is on screen now: the target, or a step of the animation towards it.
    const LineChartConfig &shownConfig() const { return m_shown; }
    bool isAnimating() const;

    ChartGeometry chartGeometry() const; // of the configuration on screen
    QRectF plotRect() const { return chartGeometry().plot; }
    double dataXAt(double screenX) const { return chartGeometry().toDataX(screenX); }
    double screenXOf(double dataX) const { return chartGeometry().toScreenX(dataX); }

    // The pointer's own events call these; a program or a test may too.
    void touchAt(const QPointF &pos);
    void clearTouch();
    QList<TouchedSpot> touchedSpots() const;

    QSize sizeHint() const override { return {480, 280}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

Q_SIGNALS:
    void touchChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showStep(double t);

    LineChartConfig m_from;
    LineChartConfig m_target;
    LineChartConfig m_shown;
    bool m_hasConfig = false;
    quint64 m_lastRevision = 0;
    quint64 m_targetRevision = 0;
    PaintRevision m_shownRevision;
    QVariantAnimation *m_animation = nullptr;
    std::optional<QPointF> m_touch;
    LineChartPainter m_painter;
};

#pragma once

#include <QAbstractButton>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

// A round overlay button of the map: 38 points square, filled with the accent colour while
// active, else the surface showing through a little.
class MapButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSide = 38;

    MapButton(const QString &icon, const QString &tooltip, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    bool isActive() const { return m_active; }
    void setActive(bool active);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_active = false;
};

// Draws the box being drawn: nothing until both corners are set.
struct BoxZoomPainter
{
    std::optional<QPointF> start;
    std::optional<QPointF> end;

    void paint(QPainter &painter) const;
};

// The layer over the whole map while box zoom is armed: it takes the pointer (crosshair) and
// reports the three steps of a drag; the map under it sees none of them.
class BoxZoomLayer : public QWidget
{
    Q_OBJECT

public:
    struct Steps
    {
        std::function<void(const QPointF &)> start;
        std::function<void(const QPointF &)> update;
        std::function<void()> end;
    };
    BoxZoomLayer(Steps steps, QWidget *parent = nullptr);

    void setBox(const BoxZoomPainter &box);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    Steps m_steps;
    BoxZoomPainter m_box;
    bool m_dragging = false;
};

// Rounds the corners of the widget it covers by painting the page background outside a
// rounded box; lets the pointer through.
class RoundedCorners : public QWidget
{
    Q_OBJECT

public:
    explicit RoundedCorners(qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};

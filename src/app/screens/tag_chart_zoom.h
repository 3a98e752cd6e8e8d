#pragma once

#include <QColor>
#include <QWidget>

#include <optional>
#include <utility>

#include "screens/tag_readings_chart.h"

// The arithmetic of the readings chart's zoom window and pan bar, on reading positions only.
namespace chartzoom {

// Where a box-select drag takes the plot to begin: a fixed distance from the chart area's left
// edge, whatever room the value titles take.
inline constexpr double kPlotLeft = 40;
// A drag this long or shorter is a click, not a box.
inline constexpr double kMinDrag = 8;

// The reading of `window` under x of a chart area `width` wide; x beyond either end is held at
// that end.
int dxToIndex(double x, double width, const ReadingsWindow &window);

// The window a finished drag selects, inside the one in force; none for a drag that is too
// short, maps to a single reading, or falls on a chart too narrow to map.
std::optional<std::pair<int, int>> dragWindow(double startX, double endX, double width,
                                              const ReadingsWindow &window);

// The pan bar's geometry for a bar `width` wide; not shown when the window covers the list.
struct PanBar
{
    bool shown = false;
    int span = 0;     // end − start of the window
    int maxStart = 0; // the last start that keeps the window inside the list
    double thumbWidth = 0;
    double travel = 0; // how far the thumb's left edge can move
    double thumbLeft = 0;
};
PanBar panBar(int readingCount, const ReadingsWindow &window, double width);

// The window's new start when the thumb's left edge is put at x; none when nothing moves.
std::optional<int> moveToLeft(const PanBar &bar, double x, int currentStart);

} // namespace chartzoom

// The band of a box-select drag, over the whole height of the chart area: a wash between the
// two x positions and a line at each. Takes no pointer events.
class SelectionBand : public QWidget
{
    Q_OBJECT

public:
    explicit SelectionBand(QWidget *parent = nullptr);
    void setDrag(std::optional<double> startX, std::optional<double> endX);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> m_start;
    std::optional<double> m_end;
};

// The layer that turns a drag across the chart into box-select steps while armed; unarmed it
// lets every pointer event through to the chart under it.
class BoxSelectLayer : public QWidget
{
    Q_OBJECT

public:
    explicit BoxSelectLayer(QWidget *parent = nullptr);
    void setArmed(bool armed);
    bool isArmed() const { return m_armed; }

Q_SIGNALS:
    void dragStarted(double x);
    void dragMoved(double x);
    void dragFinished(double width);
    void dragCancelled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_armed = false;
    bool m_dragging = false;
};

// The bar under the chart that slides the zoom window along the list: a track and a thumb as
// wide as the window's share. A press centres the thumb under the pointer; a drag moves it by
// the pointer's movement, each update from the thumb's place as last drawn.
class PanScrollbar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 18;

    explicit PanScrollbar(QWidget *parent = nullptr);
    void setWindow(int readingCount, const ReadingsWindow &window);
    chartzoom::PanBar bar() const;

    QSize sizeHint() const override { return {200, kHeight}; }

Q_SIGNALS:
    void startRequested(int start);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void moveThumbTo(double left);

    int m_count = 0;
    ReadingsWindow m_window;
    std::optional<double> m_pressX;
    double m_lastX = 0;
    bool m_dragging = false;
};

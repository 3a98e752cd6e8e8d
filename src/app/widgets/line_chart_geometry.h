#pragma once

#include <QList>
#include <QRectF>

struct LineChartConfig;

// Where the plot lies in the chart and how data coordinates map onto it. A zoom or pan layer
// built over the chart turns pointer positions into data with it.
struct ChartGeometry
{
    QRectF plot;
    double minX = 0;
    double maxX = 1;
    double minY = 0;
    double maxY = 1;

    // The plot is what the axis titles leave of `bounds`.
    static ChartGeometry of(const QRectF &bounds, const LineChartConfig &config);

    double toScreenX(double x) const;
    double toDataX(double screenX) const;
    double toScreenY(double y) const;
    double toDataY(double screenY) const;
};

// A round step (1, 2 or 5 times a power of ten) that cuts `span` into about `parts` pieces.
double roundInterval(double span, int parts = 5);

// The values titled along an axis: both ends and every multiple of `interval` strictly between
// them. A range that would need more than a few thousand steps gives the ends only.
QList<double> axisTicks(double min, double max, double interval);

// Multiples of `interval` strictly inside (min, max): where grid lines go.
QList<double> gridTicks(double min, double max, double interval);

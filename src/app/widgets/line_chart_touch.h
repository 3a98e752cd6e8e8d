#pragma once

#include "widgets/line_chart_config.h"
#include "widgets/line_chart_geometry.h"

#include <QList>
#include <QPointF>

// For each series, the point in the X range nearest to `pointer` by horizontal distance, when
// it lies within the touch distance; gaps are never touched. Empty while touch is off.
QList<TouchedSpot> findTouchedSpots(const LineChartConfig &config, const ChartGeometry &geo,
                                    const QPointF &pointer);

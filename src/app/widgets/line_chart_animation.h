#pragma once

#include "widgets/line_chart_config.h"

// The configuration a share `t` (0 … 1) of the way from `from` to `to`. The axis ranges and the
// heights of extra lines move; a series' points move when both configurations have the same
// number of them (and not too many to move every frame); everything else is `to`'s at once.
// `pointsMoved` tells whether any series holds moved points, which are then new data.
LineChartConfig interpolateConfig(const LineChartConfig &from, const LineChartConfig &to, double t,
                                  bool *pointsMoved = nullptr);

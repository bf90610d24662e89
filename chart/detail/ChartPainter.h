#pragma once
// The drawing of a chart: layout of title, legend, plot area and axes, then walls, bars and marks.
// Internal to the chart component; TChart::Paint is its public face.

#include <vector>

#include <QRect>

#include "chart/Chart.h"

class QPainter;

// Draws a chart with `settings` and `series` (in drawing order) laid out in `rect`.
void PaintChart(QPainter& painter, const QRect& rect, const TChartSettings& settings,
                const std::vector<const TChartSeries*>& series);

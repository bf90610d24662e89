#pragma once
// The drawing of a chart: layout of title, legend, plot area and axes, then walls, bars and marks.
// Internal to the chart component; TChart::Paint is its public face.

#include <vector>

#include <QFont>
#include <QRect>
#include <QStringList>

#include "chart/Chart.h"

class QPaintDevice;
class QPainter;

// The title's lines and font as a chart laid out in `rect` draws them on `device`.
struct TTitleLayout {
  QFont Font;
  QStringList Lines;
};
TTitleLayout TitleLayout(const TChartSettings& settings, const QRect& rect, const QPaintDevice* device);

// Draws a chart with `settings` and `series` (in drawing order) laid out in `rect`.
void PaintChart(QPainter& painter, const QRect& rect, const TChartSettings& settings,
                const std::vector<const TChartSeries*>& series);

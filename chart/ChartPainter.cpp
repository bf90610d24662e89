#include "chart/ChartPainter.h"

#include <QPainter>

void PaintChart(QPainter& painter, const QRect& rect, const TChartSettings& settings,
                const std::vector<const TChartSeries*>&) {
  painter.save();
  if (settings.Color != clNone) painter.fillRect(rect, ColorToQColor(settings.Color));
  painter.restore();
}

#pragma once
// The weight trend chart of the register window: a widget whose painting is the chart's one paint
// routine (chart/WeightTrendChart.h), so that the screen shows what the printer and the PDF image
// draw. Assistive technology reads it as a chart, named by its title and current value and
// described by every value it shows; Tab reaches it so that a screen reader can read it.

#include <QWidget>

#include "chart/WeightTrendChart.h"

class TWeightTrendView : public QWidget {
  Q_OBJECT

public:
  explicit TWeightTrendView(QWidget* parent = nullptr);

  // Draws `data` from now on, and names and describes the widget with its values.
  void SetData(TWeightTrendChartData data);
  const TWeightTrendChart& Chart() const { return FChart; }

  QSize sizeHint() const override { return {480, 300}; }
  QSize minimumSizeHint() const override { return {320, 200}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  TWeightTrendChart FChart;
};

#pragma once
// The chart's panel: a white panel with a thin raised bevel whose window region is a rounded
// rectangle, so its corners show the window's background.

#include <QWidget>

class TMMJPanel : public QWidget {
  Q_OBJECT

public:
  // A panel of `size` whose corners are quarters of an `ellipse` x `ellipse` ellipse.
  TMMJPanel(const QSize& size, int ellipse, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;
  // The panel is no grip for dragging the window: a press on it (its margin around the chart) ends
  // here instead of reaching the window behind. Right clicks still ask what the window asks.
  void mousePressEvent(QMouseEvent* event) override;
};

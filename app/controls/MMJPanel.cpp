/*
 * Paints a white panel of fixed size with a one-pixel raised edge, cuts its corners with a window
 * mask, and keeps mouse presses from going on to its parent.
 */
#include "app/controls/MMJPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/controls/WindowLook.h"
#include "chart/Chart.h"
#include "platform/Color.h"

TMMJPanel::TMMJPanel(const QSize& size, int ellipse, QWidget* parent) : QWidget(parent) {
  setFixedSize(size);
  // Computing the mask once is enough because the size is fixed on the line before.
  setMask(RoundRectRegion(0, 0, size.width(), size.height(), ellipse, ellipse));
}

void TMMJPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // Raised bevel, one pixel: light on the top and left, shadow on the bottom and right.
  painter.setPen(ColorToQColor(clPanelEdge));
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  // Drawn after the shadow, so the corner pixels that both share, top right and bottom left, end
  // up white.
  painter.setPen(Qt::white);
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
}

void TMMJPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

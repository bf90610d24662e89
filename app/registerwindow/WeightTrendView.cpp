/*
 * Wraps the chart in a focusable widget that assistive technology can read. SetData is the one way
 * in for new values: it updates the chart first, then derives the accessible texts from it and
 * asks for a repaint.
 */
#include "app/registerwindow/WeightTrendView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPen>

#include "chart/Chart.h"
#include "platform/Color.h"

namespace {

// The view's accessible role: a chart, not a plain pane.
QAccessibleInterface* TrendViewAccessible(const QString& className, QObject* object) {
  // Returning null lets Qt try its other accessible factories for this object.
  if (className != QLatin1String("TWeightTrendView") || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
}

}  // namespace

TWeightTrendView::TWeightTrendView(QWidget* parent) : QWidget(parent) {
  // The static makes the registration happen once per process, however many views are created.
  static const bool installed = [] {
    QAccessible::installFactory(TrendViewAccessible);
    return true;
  }();
  (void)installed;
  setFocusPolicy(Qt::TabFocus);
  // Qt no longer clears the background before painting, so the chart has to cover the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetData({});
}

void TWeightTrendView::SetData(TWeightTrendChartData data) {
  FChart.SetData(std::move(data));
  setAccessibleName(FChart.AccessibleName());
  setAccessibleDescription(FChart.AccessibleDescription());
  if (QAccessible::isActive()) {
    QAccessibleEvent name(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
  }
  update();
}

void TWeightTrendView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FChart.Paint(painter, rect());
  if (hasFocus()) {
    // The program's focus ring: dark olive, 2 pixels, inside the control.
    painter.setPen(QPen(ColorToQColor(clDarkOlive), 2));
    painter.setBrush(Qt::NoBrush);
    // A 2 pixel pen reaches 1 pixel to each side of its line, so the inset of 1 keeps the whole
    // ring inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

// The ring depends on hasFocus(), so a focus change needs a repaint.
void TWeightTrendView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TWeightTrendView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

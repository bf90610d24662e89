#include "app/controls/WindowLook.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QWidget>

#include "chart/Chart.h"

QString StyleSheetColor(TColor color) {
  const QColor qt = ColorToQColor(color);
  return QStringLiteral("rgb(%1, %2, %3)").arg(qt.red()).arg(qt.green()).arg(qt.blue());
}

QFont ArialFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  const double radiusX = ellipseWidth / 2.0;
  const double radiusY = ellipseHeight / 2.0;
  QRegion region;
  for (int y = top; y < bottom; ++y) {
    const double rowCentre = y + 0.5;
    // Distance of this row into the corner zone, measured from the ellipse centre's row.
    const double fromTop = (top + radiusY) - rowCentre;
    const double fromBottom = rowCentre - (bottom - radiusY);
    const double dy = std::max(fromTop, fromBottom);
    int inset = 0;
    if (dy > 0 && radiusY > 0) {
      const double ratio = std::min(1.0, dy / radiusY);
      inset = static_cast<int>(std::lround(radiusX - radiusX * std::sqrt(1.0 - ratio * ratio)));
    }
    if (right - left - 2 * inset > 0) region += QRect(left + inset, y, right - left - 2 * inset, 1);
  }
  return region;
}

void PaintHorizontalGradient(QPainter& painter, const QRect& area, const QColor& start, const QColor& end) {
  QLinearGradient gradient(area.left(), 0, area.right(), 0);
  gradient.setColorAt(0, start);
  gradient.setColorAt(1, end);
  // Qt's raster engine hands a fill of more than about a hundred rows to a pool of threads, which
  // it starts the first time; the program keeps to its one thread by filling bands of fewer rows.
  constexpr int kBandRows = 64;
  const auto fillBands = [&](const QBrush& brush) {
    for (int top = area.top(); top <= area.bottom(); top += kBandRows)
      painter.fillRect(QRect(area.left(), top, area.width(), std::min(kBandRows, area.bottom() + 1 - top)),
                       brush);
  };
  if (painter.deviceTransform().type() > QTransform::TxTranslate || area.isEmpty()) {
    fillBands(gradient);
    return;
  }
  // Every row of a horizontal gradient holds the same pixels: where the painter only moves, one
  // row is worked out (some 12 instructions a pixel) and repeated as a texture (a copy). Where it
  // also scales (a screen of scale 2), each device pixel is worked out as before.
  QImage row(area.width(), 1, QImage::Format_RGB32);
  {
    QPainter rowPainter(&row);
    rowPainter.translate(-area.left(), 0);
    rowPainter.fillRect(QRect(area.left(), 0, area.width(), 1), gradient);
  }
  painter.save();
  painter.setBrushOrigin(area.topLeft());
  fillBands(QBrush(row));
  painter.restore();
}

void PaintRoundedOutline(QPainter& painter, const QRect& bounds, int penWidth, int ellipse,
                         const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, penWidth));
  painter.setBrush(Qt::NoBrush);
  const double half = penWidth / 2.0;
  const QRectF centreLine = QRectF(bounds).adjusted(half, half, -half, -half);
  painter.drawRoundedRect(centreLine, ellipse / 2.0, ellipse / 2.0);
  painter.restore();
}

bool ShapesWithTransparency() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void PrepareRoundedWindow(QWidget& window) {
  if (!ShapesWithTransparency()) return;
  window.setAttribute(Qt::WA_TranslucentBackground);
}

void ShapeWindow(QWidget& window, const QRegion& region) {
  window.setMask(region);
  if (ShapesWithTransparency()) window.update();
}

void ClipToShape(QPainter& painter, const QWidget& window) {
  if (ShapesWithTransparency() && !window.mask().isEmpty()) painter.setClipRegion(window.mask());
}

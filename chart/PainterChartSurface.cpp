/*
 * Carries out a chart's drawing operations on a QPainter it holds by reference. Measuring and
 * writing pick from the same two fonts, resized together by SetFontSize, so a layout built on
 * TextWidth and LineHeight fits what Text then draws. Pen and brush live in the painter, and
 * ClipTo and Unclip bracket a saved painter state.
 */
#include "chart/PainterChartSurface.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include "chart/Chart.h"

TPainterChartSurface::TPainterChartSurface(QPainter& painter)
    : FPainter(painter), FRegular(QtFontFamily(QStringLiteral("Arial"))), FBold(QtFontFamily(QStringLiteral("Arial"))) {
  FBold.setBold(true);
}

void TPainterChartSurface::SetFontSize(double size) {
  // Fonts on a screen come in whole pixels.
  const int pixels = static_cast<int>(std::lround(size));
  // Both faces get the same whole size, 12.4 giving 12 and 12.5 giving 13; QFont does not accept a
  // size of 0.
  FRegular.setPixelSize(pixels);
  FBold.setPixelSize(pixels);
}

double TPainterChartSurface::TextWidth(const QString& text, TChartFace face) const {
  return QFontMetricsF(Font(face), FPainter.device()).horizontalAdvance(text);
}

double TPainterChartSurface::LineHeight(TChartFace face) const {
  return QFontMetricsF(Font(face), FPainter.device()).height();
}

void TPainterChartSurface::FillRect(const QRectF& rect, TColor color) {
  FPainter.fillRect(rect, ColorToQColor(color));
}

void TPainterChartSurface::FramedRect(const QRectF& rect, TColor fill, TColor edge, double edgeWidth) {
  FPainter.setPen(QPen(ColorToQColor(edge), edgeWidth));
  FPainter.setBrush(ColorToQColor(fill));
  FPainter.drawRect(rect);
}

void TPainterChartSurface::Line(const QPointF& from, const QPointF& to, TColor color, double width) {
  FPainter.setPen(QPen(ColorToQColor(color), width));
  FPainter.drawLine(from, to);
}

void TPainterChartSurface::Polyline(const QPolygonF& points, TColor color, double width) {
  FPainter.setPen(QPen(ColorToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  FPainter.drawPolyline(points);
}

void TPainterChartSurface::Disc(const QPointF& centre, double radius, TColor color) {
  // Set only when they change: a chart of 500 visits draws 500 dots in a row.
  if (FPainter.pen().style() != Qt::NoPen) FPainter.setPen(Qt::NoPen);
  const QColor fill = ColorToQColor(color);
  // The style is compared too, because a fresh painter's brush is black but without a pattern: by
  // colour alone, a black disc would stay unfilled.
  if (FPainter.brush().style() != Qt::SolidPattern || FPainter.brush().color() != fill)
    FPainter.setBrush(fill);
  FPainter.drawEllipse(centre, radius, radius);
}

QRectF TPainterChartSurface::Text(const QRectF& box, int flags, const QString& text, TChartFace face,
                                  TColor color) {
  FPainter.setFont(Font(face));
  FPainter.setPen(ColorToQColor(color));
  QRectF used;
  FPainter.drawText(box, flags, text, &used);
  return used;
}

void TPainterChartSurface::ClipTo(const QRectF& rect) {
  // The saved state holds pen, brush and font besides the clip, so Unclip brings those back too,
  // and each ClipTo needs its Unclip.
  FPainter.save();
  FPainter.setClipRect(rect);
}

void TPainterChartSurface::Unclip() { FPainter.restore(); }

#pragma once
// The chart surface of a QPainter: a chart's drawing operations carried out on any paint device
// (a widget, an image, a printer), antialiased, texts in "Arial" (Liberation Sans) measured on the
// painter's own device.

#include <QFont>

#include "chart/ChartSurface.h"

class QPainter;

class TPainterChartSurface : public TChartSurface {
public:
  // Draws on `painter` (not owned; it must outlive the surface) with its render hints as the caller
  // set them; every operation sets the pen, brush and font it draws with (a line leaves the brush
  // alone, which it does not use), so the painter's state afterwards is the last operation's.
  explicit TPainterChartSurface(QPainter& painter);

  void SetFontSize(double size) override;
  double TextWidth(const QString& text, TChartFace face) const override;
  double LineHeight(TChartFace face) const override;
  void FillRect(const QRectF& rect, TColor color) override;
  void FramedRect(const QRectF& rect, TColor fill, TColor edge, double edgeWidth) override;
  void Line(const QPointF& from, const QPointF& to, TColor color, double width) override;
  void Polyline(const QPolygonF& points, TColor color, double width) override;
  void Disc(const QPointF& centre, double radius, TColor color) override;
  QRectF Text(const QRectF& box, int flags, const QString& text, TChartFace face, TColor color) override;
  void ClipTo(const QRectF& rect) override;
  void Unclip() override;

private:
  const QFont& Font(TChartFace face) const { return face == cfBold ? FBold : FRegular; }

  QPainter& FPainter;
  QFont FRegular;
  QFont FBold;
};

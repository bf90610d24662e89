#pragma once
// What a chart's paint routine draws on: a small set of drawing operations, in the chart's own
// coordinates (x to the right, y downwards, one unit a pixel on a screen or a point on paper), that
// each output carries out its own way. The QPainter surface (chart/PainterChartSurface.h) draws on
// a widget, an image or a printer; the PDF surface of the outputs writes the same picture as
// vectors on a PDF page. The routine measures its texts through the surface, so that its layout
// follows the fonts each output really sets.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include "platform/Color.h"

// The two faces a chart writes in, both the sans-serif the program uses everywhere.
enum TChartFace { cfRegular, cfBold };

class TChartSurface {
public:
  virtual ~TChartSurface() = default;

  // The size of both faces from now on, in the surface's units (a pixel size on a screen).
  virtual void SetFontSize(double size) = 0;
  // The advance of `text` set in `face`, and the height of one of its lines (ascent and descent).
  virtual double TextWidth(const QString& text, TChartFace face) const = 0;
  virtual double LineHeight(TChartFace face) const = 0;

  // A rectangle filled with `color`, without outline.
  virtual void FillRect(const QRectF& rect, TColor color) = 0;
  // A rectangle filled with `fill` and outlined in `edge`, `edgeWidth` wide.
  virtual void FramedRect(const QRectF& rect, TColor fill, TColor edge, double edgeWidth) = 0;
  // A straight line `width` wide, with square ends.
  virtual void Line(const QPointF& from, const QPointF& to, TColor color, double width) = 0;
  // A line through `points`, `width` wide, with round ends and joins.
  virtual void Polyline(const QPolygonF& points, TColor color, double width) = 0;
  // A filled disc.
  virtual void Disc(const QPointF& centre, double radius, TColor color) = 0;
  // `text` in `box`, placed by `flags` (Qt::AlignmentFlag values and Qt::TextWordWrap, which breaks
  // it into lines at its blanks to fit the box's width). Returns the rectangle the text took.
  virtual QRectF Text(const QRectF& box, int flags, const QString& text, TChartFace face, TColor color) = 0;

  // What is drawn between ClipTo and the next Unclip stays inside `rect`. Not nested.
  virtual void ClipTo(const QRectF& rect) = 0;
  virtual void Unclip() = 0;
};

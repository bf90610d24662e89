#pragma once
// The chart surface of a PDF page: a chart's drawing operations written as vectors through the
// page canvas (paths, fills, strokes and text in the writer's standard "Arial" faces), so that a
// chart on paper is sharp at any zoom and weighs a few kilobytes. Chart coordinates are points from
// the page's top-left corner, y downwards, as the layout library places its items.

#include "chart/ChartSurface.h"

class TPdfCanvas;
class TPdfFont;

class TPdfChartSurface : public TChartSurface {
public:
  // Draws on the page bound to `canvas` (not owned; it must outlive the surface), whose height is
  // `pageHeight` points. Texts reach the page in the program's code page as the exported sheet
  // writes them (a character the code page lacks becomes "?").
  TPdfChartSurface(TPdfCanvas& canvas, double pageHeight);

  void SetFontSize(double size) override;
  // Helvetica's widths, as the canvas measures; a line is 1.15 times the size, as the screen's
  // Liberation Sans takes.
  double TextWidth(const QString& text, TChartFace face) const override;
  double LineHeight(TChartFace face) const override;
  void FillRect(const QRectF& rect, TColor color) override;
  void FramedRect(const QRectF& rect, TColor fill, TColor edge, double edgeWidth) override;
  void Line(const QPointF& from, const QPointF& to, TColor color, double width) override;
  void Polyline(const QPolygonF& points, TColor color, double width) override;
  void Disc(const QPointF& centre, double radius, TColor color) override;
  // The horizontal flags left, right and centre; the vertical ones top, bottom and centre; with
  // Qt::TextWordWrap the text is broken at its blanks to the box's width.
  QRectF Text(const QRectF& box, int flags, const QString& text, TChartFace face, TColor color) override;
  void ClipTo(const QRectF& rect) override;
  void Unclip() override;

private:
  float X(double x) const { return static_cast<float>(x); }
  float Y(double y) const { return static_cast<float>(FPageHeight - y); }
  // What the graphics state holds of the paths' look; each is written only when it changes.
  struct TPathState {
    int Cap = 0;  // 2 square, 1 round
    int Join = 0;
    TColor Stroke = clBlack;
    TColor Fill = clBlack;
    float Width = 1;
  };
  void SetLineEnds(int cap, int join);
  void SetStroke(TColor color, double width);
  void SetFill(TColor color);

  TPdfCanvas& FCanvas;
  double FPageHeight;
  double FFontSize = 10;
  // The page's state as written last; unknown colours and width at first (what came before is
  // the caller's).
  TPathState FState{0, 0, clNone, clNone, -1};
  // The state and the canvas's font and size when the clip began: the graphics state the clip's
  // end restores holds them again.
  TPathState FStateBeforeClip;
  TPdfFont* FFontBeforeClip = nullptr;
  float FSizeBeforeClip = 0;
};

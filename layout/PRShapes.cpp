/*
 * Stores the look of lines and boxes and writes them as PDF paths. The setters call Repaint only
 * when a value really changes. EmitItem turns layout positions, which grow downward from the
 * page's top, into PDF ones that grow upward from its bottom, then builds the path and picks the
 * painting operator by whether there is a fill and a visible outline.
 */
#include "layout/PRShapes.h"

#include "layout/PRPage.h"
#include "layout/PReport.h"
#include "pdf/PdfCanvas.h"

// ---- TPRShape ----------------------------------------------------------------------------------

void TPRShape::SetLineWidth(float width) {
  if (width == FLineWidth || width < 0) return;
  FLineWidth = width;
  Repaint();
}

void TPRShape::SetLineColor(TColor color) {
  if (color == FLineColor) return;
  FLineColor = color;
  Repaint();
}

void TPRShape::SetLineStyle(TPenStyle style) {
  if (style == FLineStyle) return;
  FLineStyle = style;
  Repaint();
}

void TPRShape::SetFillColor(TColor color) {
  if (color == FFillColor) return;
  FFillColor = color;
  Repaint();
}

void TPRShape::ApplyDash(TPdfCanvas& canvas, TPenStyle style) {
  switch (style) {
    case psSolid:
    case psInsideFrame:
      canvas.SetLineDash({}, 0);
      break;
    case psDash:
      canvas.SetLineDash({16, 8}, 0);
      break;
    case psDot:
      canvas.SetLineDash({3}, 0);
      break;
    case psDashDot:
      canvas.SetLineDash({8, 7, 2, 7}, 0);
      break;
    case psDashDotDot:
      canvas.SetLineDash({8, 4, 2, 4, 2, 4}, 0);
      break;
    case psClear:
      break;
  }
}

// ---- TPRRect -----------------------------------------------------------------------------------

void TPRRect::EmitItem(TPRCanvas& ACanvas, const TRect& ARect) {
  // A shape of 513 by 3 is a box, 513 by 1 a horizontal line, and 1 by 1 is left out altogether.
  const bool wide = Width() > 1;
  const bool high = Height() > 1;
  const bool box = wide && high;
  if (!wide && !high) return;
  if (!HasVisibleOutline() && (!box || !HasFill())) return;

  TPdfCanvas& canvas = ACanvas.Target();
  const int pageHeight = OwningPage()->Height();
  // The right and bottom edges lie on the last unit inside the rectangle.
  const float left = static_cast<float>(ARect.Left);
  const float top = static_cast<float>(pageHeight - ARect.Top);
  // On a page 1129 high, a box from Top 65 to Bottom 68 runs from 1064 down to 1062: y grows
  // upward here, so + 1 moves the edge inward.
  const float bottom = static_cast<float>(high ? pageHeight - ARect.Bottom + 1 : pageHeight - ARect.Bottom);
  const float right = static_cast<float>(wide ? ARect.Right - 1 : ARect.Right);

  ApplyDash(canvas, LineStyle());
  canvas.BeginSubpath(left, top);
  if (wide) {
    canvas.AppendLine(right, top);
    if (high) canvas.AppendLine(right, bottom);
  }
  // A box has three sides after this; the closing operators below add the left one. For a vertical
  // line this is the only segment.
  if (high) canvas.AppendLine(left, bottom);

  if (HasFill() && box) canvas.SetFillColor(FillColor());
  if (LineColor() != clNone) {
    canvas.SetStrokeColor(LineColor());
    canvas.SetStrokeWidth(LineWidth());
  }

  if (!box) {
    canvas.StrokePath();
    canvas.DiscardPath();
  } else if (HasFill() && HasVisibleOutline()) {
    canvas.CloseFillAndStrokePath();
  } else if (HasFill()) {
    canvas.CloseSubpath();
    canvas.FillPath();
  } else {
    canvas.CloseAndStrokePath();
  }
}

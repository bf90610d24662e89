#pragma once
// Shape items: filled or outlined rectangles and horizontal or vertical lines. A rectangle writes
// one path and one painting operator, outside any saved graphics state: its colours, line width
// and dash pattern stay in force for the items after it (labels set their own colour).

#include <cstdint>

#include "layout/PRItems.h"
#include "platform/Color.h"

class TPdfCanvas;

// How a line or an outline is drawn.
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPRShape : public TPRItem {
public:
  std::string ClassName() const override { return "TPRShape"; }

  // In points; a negative value is ignored.
  float LineWidth() const { return FLineWidth; }
  void SetLineWidth(float width);
  // clNone: no outline.
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor color);
  // psClear: no outline.
  TPenStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TPenStyle style);
  // clNone (the initial value): no fill.
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor color);

  // Sets the dash pattern of `style`, phase 0: solid for psSolid and psInsideFrame, 16 on 8 off
  // for psDash, 3 on 3 off for psDot, 8 7 2 7 for psDashDot, 8 4 2 4 2 4 for psDashDotDot; writes
  // nothing for psClear.
  static void ApplyDash(TPdfCanvas& canvas, TPenStyle style);

protected:
  // An outline is drawn when it has a colour and a style that shows.
  bool HasVisibleOutline() const { return FLineColor != clNone && FLineStyle != psClear; }
  bool HasFill() const { return FFillColor != clNone; }

private:
  float FLineWidth = 0;
  TColor FLineColor = clBlack;
  TPenStyle FLineStyle = psSolid;
  TColor FFillColor = clNone;
};

// A box when it is more than 1 unit wide and high, else a line along its longer side.
class TPRRect : public TPRShape {
public:
  std::string ClassName() const override { return "TPRRect"; }

  // The path through the rectangle's corners (two points for a line), right and bottom edges one
  // unit in, painted "b" (fill and outline), "h" "f" (fill only), "s" (outline only) or, for a
  // line, "S" "n". Nothing is written for a rectangle at most 1 unit wide and high, nor for one
  // without a visible outline that is a line or has no fill.
  void EmitItem(TPRCanvas& ACanvas, const TRect& ARect) override;
};

#pragma once
// A painter that writes down every call as one short line, for comparing with what a component
// should draw:
//   "line 18,0 18,79 C0C0C0 1 dot"      (colours as the program's 0xBBGGRR value, in hex)
//   "poly 0,0 9,0 9,9 0,0 FF0000 1 dot"
//   "fill 0,0,10,10 FFFFFF"
//   "text 4,4 [PRPage1] MS Sans Serif 8 000000"   (" bold", " italic" after the size)
//   "picture 0,0,140,1044 140x1044"
//   "clip 0,0,100,80"

#include <string>
#include <vector>

#include "layout/LayoutPainter.h"

class RecordingPainter : public TLayoutPainter {
public:
  void DrawLine(TPoint from, TPoint to, const TLayoutPen& pen) override;
  void DrawPolyline(const std::vector<TPoint>& points, const TLayoutPen& pen) override;
  void FillRect(const TRect& rect, TColor color) override;
  void DrawText(int x, int y, std::string_view text, const TLayoutFont& font) override;
  void DrawPicture(const TRect& rect, const TGraphic& picture) override;
  void SetClipRect(const TRect& rect) override;

  // The calls, and the same without the clip changes.
  std::vector<std::string> Calls;
  std::vector<std::string> Drawn() const;
};

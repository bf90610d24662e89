#pragma once
// Screen painting of layout components. Pages, panels and items paint an approximation of
// themselves through this small interface, so that one drawing routine serves every surface: the
// program implements it on a QPainter, the tests record the calls. Painting never touches a PDF.
//
// Coordinates are integer screen pixels, x to the right and y downwards; one pixel shows one PDF
// point. A component paints in its own coordinates, its top-left corner at (0, 0); PaintLayout
// moves each one to its place.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/Control.h"

class TGraphic;

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// How a line or an outline is drawn.
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

struct TLayoutPen {
  TColor Color = clBlack;
  int Width = 1;              // pixels; 0 is the thinnest line the surface draws
  TPenStyle Style = psSolid;  // psClear draws nothing
  friend bool operator==(const TLayoutPen&, const TLayoutPen&) = default;
};

struct TLayoutFont {
  std::string Face;  // "Arial", "Courier New", "Times New Roman", "MS Sans Serif"
  int Size = 8;      // points at 96 pixels per inch: a 12-point font is 16 pixels high
  bool Bold = false;
  bool Italic = false;
  TColor Color = clBlack;
  friend bool operator==(const TLayoutFont&, const TLayoutFont&) = default;
};

// The drawing primitives a surface offers. Colours are never clNone here: components leave out
// what they do not draw.
class TLayoutPainter {
public:
  virtual ~TLayoutPainter() = default;

  // A straight line from `from` to `to`, both end points included.
  virtual void DrawLine(TPoint from, TPoint to, const TLayoutPen& pen) = 0;
  // Lines through the points in order (a closed outline repeats its first point at the end).
  virtual void DrawPolyline(const std::vector<TPoint>& points, const TLayoutPen& pen) = 0;
  // Fills `rect`; its Right and Bottom lie just outside the filled area.
  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // `text` is in the program's 8-bit code page (Windows-1252). (x, y) is the top-left corner of
  // the text; the background stays as it is.
  virtual void DrawText(int x, int y, std::string_view text, const TLayoutFont& font) = 0;
  // The picture scaled to fill `rect`. The painter does not keep the picture.
  virtual void DrawPicture(const TRect& rect, const TGraphic& picture) = 0;
  // Later drawing shows only inside `rect`. Used by PaintLayout, not by the components.
  virtual void SetClipRect(const TRect& rect) = 0;
};

// A component that paints itself, in its own coordinates. Painting may measure text with the
// page's measuring document, which is why it is not const.
class TLayoutPaintable {
public:
  virtual void Paint(TLayoutPainter& painter) = 0;

protected:
  TLayoutPaintable() = default;
  ~TLayoutPaintable() = default;
};

// Paints `root` and everything inside it, with the root's top-left corner at the painter's
// (0, 0). Each visible control paints clipped to its bounds (and to its parents' bounds), its
// children after it in control order, so that later children paint over earlier ones. Invisible
// controls paint nothing, nor do their children; controls that are not layout components paint
// nothing themselves, but their children do. The clip is left at the root's rectangle.
void PaintLayout(TControl& root, TLayoutPainter& painter);

// 100 mm of screen at 96 pixels per inch, in pixels.
inline constexpr int GridPitch = 378;

// The design grid of a surface `width` x `height` whose top-left corner lies at (xoff, yoff) on
// its page: light grey lines every 5 mm of the page, solid at every 10 mm and dotted between, so
// that a panel's grid continues its page's. Lines on the surface's left or top edge are left out.
void DrawLayoutGrid(TLayoutPainter& painter, int width, int height, int xoff, int yoff);

/*
 * Paints a control tree from the root down and draws the design grid. Each control paints in its
 * own coordinates through a wrapper that adds its place in the root, while clip rectangles are
 * kept in root coordinates and shrink at each level. The caller's painter holds the clip as state
 * shared by the whole walk, so it is set before a control paints and put back at the end.
 */
#include "layout/LayoutPainter.h"

#include <algorithm>

namespace {

constexpr TColor kGridColor = clSilver;

// Draws into a surface whose origin lies at `origin` of the target's coordinates.
class TOffsetPainter final : public TLayoutPainter {
public:
  TOffsetPainter(TLayoutPainter& target, TPoint origin) : FTarget(target), FOrigin(origin) {}

  void DrawLine(TPoint from, TPoint to, const TLayoutPen& pen) override {
    FTarget.DrawLine(Moved(from), Moved(to), pen);
  }
  void DrawPolyline(const std::vector<TPoint>& points, const TLayoutPen& pen) override {
    std::vector<TPoint> moved;
    moved.reserve(points.size());
    for (TPoint p : points) moved.push_back(Moved(p));
    FTarget.DrawPolyline(moved, pen);
  }
  void FillRect(const TRect& rect, TColor color) override { FTarget.FillRect(Moved(rect), color); }
  void DrawText(int x, int y, std::string_view text, const TLayoutFont& font) override {
    FTarget.DrawText(x + FOrigin.X, y + FOrigin.Y, text, font);
  }
  void DrawPicture(const TRect& rect, const TGraphic& picture) override {
    FTarget.DrawPicture(Moved(rect), picture);
  }
  void SetClipRect(const TRect& rect) override { FTarget.SetClipRect(Moved(rect)); }

private:
  TPoint Moved(TPoint p) const { return {p.X + FOrigin.X, p.Y + FOrigin.Y}; }
  TRect Moved(const TRect& r) const {
    return {r.Left + FOrigin.X, r.Top + FOrigin.Y, r.Right + FOrigin.X, r.Bottom + FOrigin.Y};
  }

  TLayoutPainter& FTarget;
  TPoint FOrigin;
};

// Rectangles that do not meet give an inverted result, which IsEmpty recognises: spans 0..50 and
// 80..100 give Left 80 and Right 50.
TRect Intersection(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Both `origin` and `parentClip` are in root coordinates. A child at Left 90, 30 wide, in a parent
// at 10 that is 100 wide spans 100..130 and is clipped to 100..110.
void PaintControl(TControl& control, TLayoutPainter& target, TPoint origin, const TRect& parentClip) {
  if (!control.Visible()) return;
  const TRect bounds{origin.X, origin.Y, origin.X + control.Width(), origin.Y + control.Height()};
  const TRect clip = Intersection(parentClip, bounds);
  if (IsEmpty(clip)) return;  // nothing of it, nor of its children, could show
  target.SetClipRect(clip);
  if (auto* paintable = dynamic_cast<TLayoutPaintable*>(&control)) {
    TOffsetPainter own(target, origin);
    paintable->Paint(own);
  }
  // Children get `target`, not the shifted painter: their origins already include this control's,
  // which would otherwise be added twice.
  if (auto* container = dynamic_cast<TWinControl*>(&control))
    for (TControl* child : container->Controls())
      PaintControl(*child, target, {origin.X + child->Left(), origin.Y + child->Top()}, clip);
}

}  // namespace

void PaintLayout(TControl& root, TLayoutPainter& painter) {
  const TRect rootRect{0, 0, root.Width(), root.Height()};
  PaintControl(root, painter, {0, 0}, rootRect);
  painter.SetClipRect(rootRect);
}

void DrawLayoutGrid(TLayoutPainter& painter, int width, int height, int xoff, int yoff) {
  auto penFor = [](int i) { return TLayoutPen{kGridColor, 1, i % 2 == 0 ? psSolid : psDot}; };
  for (int i = 0;; ++i) {
    // Multiplying before dividing keeps the 18.9 pixel step from drifting: lines fall at 0, 18,
    // 37, 56, and the twentieth at exactly 378. With xoff 30, i = 2 gives x = 7, still solid
    // because i counts from the page's edge.
    const int x = i * GridPitch / 20 - xoff;
    if (x >= width) break;
    if (x > 0) painter.DrawLine({x, 0}, {x, height - 1}, penFor(i));
  }
  for (int i = 0;; ++i) {
    const int y = i * GridPitch / 20 - yoff;
    if (y >= height) break;
    if (y > 0) painter.DrawLine({0, y}, {width - 1, y}, penFor(i));
  }
}

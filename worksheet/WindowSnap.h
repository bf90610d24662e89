#pragma once
// Where a dragged window lands: an edge that comes closer than the snap distance to the matching
// edge of the screen, or of the area the taskbar leaves free, snaps onto it. Other windows do not
// attract it. Kept free of the toolkit so the rule can be tested alone.

struct TSnapRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }   // first column past the rectangle
  int Bottom() const { return Top + Height; }  // first row past the rectangle
};

struct TSnapPoint {
  int X = 0;
  int Y = 0;
};

// The top-left corner for `window` (already moved to where the mouse put it) after snapping to the
// edges of `screen` and `workArea`. Each axis snaps on its own, to the nearest edge whose distance is
// below `snapDistance`: with 10, a left edge 9 px from the screen's left edge moves onto it, one 10 px
// away stays. The window's size never changes.
TSnapPoint SnapWindowPosition(const TSnapRect& window, const TSnapRect& screen, const TSnapRect& workArea,
                              int snapDistance);

#pragma once
// Reading a rendered chart back from its pixels: the bottom axis line, the bars standing on it,
// the marks above them and the title, found by scanning the image rather than by asking the
// chart's own layout.

#include <optional>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRect>

// A horizontal run of pixels, Left to Right inclusive.
struct TPixelRun {
  int Left = 0;
  int Right = 0;
  int Width() const { return Right - Left + 1; }
};

bool IsNear(const QColor& a, const QColor& b, int tolerance);
bool IsWhite(const QColor& c);

// The lowest row holding a horizontal run of at least `minLength` black pixels, if any.
std::optional<int> FindAxisRow(const QImage& image, int minLength);
// The first and last black pixel of row `y`.
TPixelRun BlackExtent(const QImage& image, int y);
// The runs of pixels near `color` in row `y`.
std::vector<TPixelRun> RunsOfColor(const QImage& image, int y, const QColor& color, int tolerance);
// Every run of non-white pixels in row `y`.
std::vector<TPixelRun> NonWhiteRuns(const QImage& image, int y);

// Walking up column `x` from row `bottom` through a bar's front face, which lightens towards its
// top, the row where the face ends: the next pixel up is much darker (the bar's top face).
int FrontFaceTop(const QImage& image, int x, int bottom);

// The bounding box of the pixels within `tolerance` of `color` inside `area`; empty when none.
QRect BoxOfColor(const QImage& image, const QRect& area, const QColor& color, int tolerance = 0);
// Whether every pixel inside `area` is white.
bool AllWhite(const QImage& image, const QRect& area);
// The bounding box of the pixels darker than mid-grey inside `area`; empty when there are none.
QRect DarkBox(const QImage& image, const QRect& area);

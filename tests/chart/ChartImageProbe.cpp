/*
 * Two scanners do most of the work: Runs collects the matching stretches of one row, and BoxWhere
 * the bounding box of the matching pixels in a rectangle. The public functions mostly pick a
 * colour test and hand it to one of them. FrontFaceTop walks a column by itself, because it
 * compares each pixel with its neighbour and not with a fixed colour.
 */
#include "tests/chart/ChartImageProbe.h"

#include <cstdlib>

// Each channel is compared by itself and alpha is ignored; a tolerance of 0 asks for equal
// channels.
bool IsNear(const QColor& a, const QColor& b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

bool IsWhite(const QColor& c) { return IsNear(c, Qt::white, 0); }

namespace {

// The margin up to 63 per channel lets a slightly lightened line pixel still count as black.
bool IsBlack(const QColor& c) { return c.red() < 64 && c.green() < 64 && c.blue() < 64; }

int Lightness(const QColor& c) { return c.red() + c.green() + c.blue(); }

template <typename Pred>
std::vector<TPixelRun> Runs(const QImage& image, int y, Pred matches) {
  std::vector<TPixelRun> runs;
  for (int x = 0; x < image.width(); ++x) {
    if (!matches(image.pixelColor(x, y))) continue;
    // A match directly right of the last run extends it, another one starts a new run: matches at
    // 3, 4, 5 and 9 give 3-5 and 9-9.
    if (!runs.empty() && runs.back().Right == x - 1)
      runs.back().Right = x;
    else
      runs.push_back({x, x});
  }
  return runs;
}

template <typename Pred>
QRect BoxWhere(const QImage& image, const QRect& area, Pred matches) {
  QRect box;
  // Clipping keeps the reads inside the image. An area wholly outside it gives an empty box, which
  // AllWhite reports as white.
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y)
    for (int x = clipped.left(); x <= clipped.right(); ++x)
      if (matches(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

std::optional<int> FindAxisRow(const QImage& image, int minLength) {
  for (int y = image.height() - 1; y >= 0; --y)
    for (const TPixelRun& run : Runs(image, y, IsBlack))
      if (run.Width() >= minLength) return y;
  return std::nullopt;
}

TPixelRun BlackExtent(const QImage& image, int y) {
  const auto runs = Runs(image, y, IsBlack);
  // Right one less than Left makes Width() 0 for a row without black.
  if (runs.empty()) return {0, -1};
  return {runs.front().Left, runs.back().Right};
}

std::vector<TPixelRun> RunsOfColor(const QImage& image, int y, const QColor& color, int tolerance) {
  return Runs(image, y, [&](const QColor& c) { return IsNear(c, color, tolerance); });
}

std::vector<TPixelRun> NonWhiteRuns(const QImage& image, int y) {
  return Runs(image, y, [](const QColor& c) { return !IsWhite(c); });
}

int FrontFaceTop(const QImage& image, int x, int bottom) {
  // Brightness is the sum of the three channels. A step up may darken by at most 60: from 400 to
  // 345 the walk goes on, at 335 it stops. It also stops at row 0.
  int y = bottom;
  while (y > 0 && Lightness(image.pixelColor(x, y - 1)) >= Lightness(image.pixelColor(x, y)) - 60) --y;
  return y;
}

QRect BoxOfColor(const QImage& image, const QRect& area, const QColor& color, int tolerance) {
  return BoxWhere(image, area, [&](const QColor& c) { return IsNear(c, color, tolerance); });
}

bool AllWhite(const QImage& image, const QRect& area) {
  return BoxWhere(image, area, [](const QColor& c) { return !IsWhite(c); }).isEmpty();
}

QRect DarkBox(const QImage& image, const QRect& area) {
  // The sum of three channels below 384 means an average below 128.
  return BoxWhere(image, area, [](const QColor& c) { return Lightness(c) < 3 * 128; });
}

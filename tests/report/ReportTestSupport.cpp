/*
 * Sets up the Qt application for the report tests and measures rendered pages pixel by pixel. Both
 * counting probes pass their own colour test to one shared loop, which clips the rectangle to the
 * page first.
 */
#include "tests/report/ReportTestSupport.h"

#include <cstdlib>

#include <QApplication>

void EnsureReportApplication() {
  // QApplication keeps references to argc and argv, so they are static and live as long as it
  // does.
  static int argc = 1;
  static char name[] = "report_tests";
  static char* argv[] = {name, nullptr};
  // Runs before the application below is built, because Qt picks its platform plugin during
  // construction.
  static bool configured = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CUPS_SERVER", "/nonexistent/corpulix-report-tests.sock");
    return true;
  }();
  (void)configured;
  static QApplication application(argc, argv);
}

namespace {

template <class TTest>
int CountPixels(const QImage& page, const QRect& rect, TTest test) {
  const QRect area = rect.intersected(page.rect());
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (test(page.pixelColor(x, y))) ++count;
  return count;
}

}  // namespace

int CountInk(const QImage& page, const QRect& rect) {
  // One channel below 200 is enough, so pure red counts as ink.
  return CountPixels(page, rect,
                     [](const QColor& c) { return c.red() < 200 || c.green() < 200 || c.blue() < 200; });
}

int CountColour(const QImage& page, const QRect& rect, const QColor& colour, int tolerance) {
  return CountPixels(page, rect, [&](const QColor& c) {
    return std::abs(c.red() - colour.red()) <= tolerance &&
           std::abs(c.green() - colour.green()) <= tolerance &&
           std::abs(c.blue() - colour.blue()) <= tolerance;
  });
}

QRect DifferenceBounds(const QImage& a, const QImage& b) {
  // Starts null, and uniting a null rectangle with a pixel gives just that pixel.
  QRect bounds;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

#pragma once
// Helpers of the report tests: one offscreen application, and probes that read rendered pages.

#include <QColor>
#include <QImage>
#include <QRect>

// Creates the test program's one QApplication on first use. Printing is pointed at a print server
// that does not exist, so no test ever reaches a real printer.
void EnsureReportApplication();

// The report's 10-mm margin on a 96-dpi page, in whole pixels.
inline constexpr int kPageMargin = 38;

// Where a rectangle given from the band's top-left corner lands on a 96-dpi page.
inline QRect OnPage(const QRect& bandRect) { return bandRect.translated(kPageMargin, kPageMargin); }

// Pixels of `rect` (clipped to the image) that are noticeably darker than white.
int CountInk(const QImage& page, const QRect& rect);

// Pixels of `rect` within `tolerance` of `colour` on every channel.
int CountColour(const QImage& page, const QRect& rect, const QColor& colour, int tolerance = 24);

// The bounding rectangle of the pixels that differ between two images of the same size; null
// when they are equal.
QRect DifferenceBounds(const QImage& a, const QImage& b);

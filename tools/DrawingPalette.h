#pragma once
// The palette of the picture generators (draw_pictures, draw_icons, draw_report_strip,
// draw_banner): the program's own named colours (platform/Color.h) as QColor values, so that the
// window's pictures, the desktop icons, the printed page's strip and the sheet's banner show the
// olives and yellows the window shows. A tint that only one picture uses stays in its generator,
// under a name of its own.

#include <QColor>

#include "platform/Color.h"

// The QColor of the palette colour `color` (never clNone), with `alpha` (255: opaque).
inline QColor PaletteColor(TColor color, int alpha = 255) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, alpha);
}

inline const QColor kDarkOlive = PaletteColor(clDarkOlive);
inline const QColor kOlive = PaletteColor(clOlive);
inline const QColor kLightOlive = PaletteColor(clLightOlive);
inline const QColor kCream = PaletteColor(clHeadingYellow);
inline const QColor kPaleYellow = PaletteColor(clResultYellow);
inline const QColor kOrange = PaletteColor(clOrange);
inline const QColor kDarkRed = PaletteColor(clDarkRed);
inline const QColor kWhite = PaletteColor(clWhite);

#pragma once
// Pictures for the tests of the picture classes and the image objects.

#include "platform/Bitmap.h"

// A bitmap of four quadrants, red and green above, blue and white below: a swapped colour order or
// an upside-down row order shows at once.
inline TBitmap Quadrants(int width, int height, TPixelFormat format = pf24bit) {
  const TRgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
  TBitmap b(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2, top = y < height / 2;
      b.SetPixel(x, y, top ? (left ? red : green) : (left ? blue : white));
    }
  return b;
}

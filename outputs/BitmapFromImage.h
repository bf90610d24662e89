#pragma once
// Where a picture drawn with Qt crosses to the program's own bitmaps: the chart snapshot of the
// exported sheet is painted into a QImage and handed to the JPEG encoder as a TBitmap.

#include "platform/Bitmap.h"

class QImage;

// A 24-bit bitmap of the same size and pixels as `image`, whatever its format. Transparency is
// not kept: each pixel keeps its colour without its alpha, so paint on an opaque background first
// (TChart::CopyAsBitmap paints on white). A null image gives an empty bitmap. Throws
// EInvalidGraphic when the bitmap cannot be allocated.
TBitmap BitmapFromImage(const QImage& image);

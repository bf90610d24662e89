#include "outputs/BitmapFromImage.h"

#include <cstring>

#include <QImage>

TBitmap BitmapFromImage(const QImage& image) {
  if (image.isNull()) return TBitmap();
  // Qt's BGR888 rows hold blue, green, red byte triples: the byte order of a 24-bit bitmap row,
  // so each row is one copy. Premultiplied formats are first turned into plain colours, so that a
  // half-transparent pixel keeps its colour rather than a darkened one.
  const QImage opaque = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : image;
  const QImage bgr = opaque.convertToFormat(QImage::Format_BGR888);
  TBitmap bitmap(bgr.width(), bgr.height(), pf24bit);
  const std::size_t rowBytes = static_cast<std::size_t>(bgr.width()) * 3;
  for (int row = 0; row < bgr.height(); ++row)
    std::memcpy(bitmap.ScanLine(row), bgr.constScanLine(row), rowBytes);
  return bitmap;
}

/*
 * Looks a resource up by name in the compiled-in table and wraps the matching pixels in a QImage.
 */
#include "app/EmbeddedPictures.h"

QImage EmbeddedPicture(const QString& resource) {
  for (int i = 0; i < kEmbeddedPictureCount; ++i) {
    const TEmbeddedPicture& picture = kEmbeddedPictures[i];
    if (resource != QLatin1String(picture.Resource)) continue;
    // Rows follow each other without padding, 4 bytes a pixel: a picture 32 wide has a stride of
    // 128.
    return QImage(reinterpret_cast<const uchar*>(picture.Pixels), picture.Width, picture.Height,
                  static_cast<qsizetype>(picture.Width) * 4, QImage::Format_ARGB32_Premultiplied);
  }
  return QImage();
}

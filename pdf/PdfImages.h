#pragma once
// Image XObjects made from pictures. A creator class, chosen by its registered name, turns one
// picture into a new image stream: "Pdf-Bitmap" writes a bitmap's pixels uncompressed (palette
// indices with an indexed colour space, or red-green-blue triples), "Pdf-Jpeg" (PdfJpegImage.h)
// copies a JPEG picture's file unchanged for the viewer's DCT decoder. Images are made without an
// object table and stay direct until the document's AddImage numbers them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pdf/PdfTypes.h"
#include "platform/Bitmap.h"
#include "platform/Graphic.h"

class TPdfImageCreator {
public:
  TPdfImageCreator() = default;
  TPdfImageCreator(const TPdfImageCreator&) = delete;
  TPdfImageCreator& operator=(const TPdfImageCreator&) = delete;
  virtual ~TPdfImageCreator() = default;

  // A new image of `picture`, owned by the caller; the base class makes none (nullptr). The
  // picture is not changed. On failure nothing is left behind.
  virtual std::unique_ptr<TPdfImage> CreateImage(const TGraphic& picture);

  // The colour space [/Indexed /DeviceRGB 255 <lookup>] of an 8-bit bitmap, owned by the caller:
  // the lookup holds 256 palette entries from entry 0, "RRGGBB " each between "<" and ">" (1794
  // bytes); entries past the end of a shorter palette are black. Throws EPdfInvalidImageFormat
  // "only 8 bit color image is allowed." for another pixel format and "failed to get Palette.."
  // when the bitmap yields no palette entry.
  std::unique_ptr<TPdfArray> CreateIndexedColorSpace(const TBitmap& bitmap);
};

// Throws EPdfInvalidImageFormat "empty image is not allowed." for a picture without width or
// without height: readers refuse to draw an image that has no pixels. Both creators call it.
void RefuseEmptyImage(const TGraphic& picture);

// "Pdf-Bitmap": the pixels of a bitmap, rows from the top, no padding between rows. Bitmaps of
// 1, 4 or 8 bits per pixel become 8-bit palette indices with an indexed colour space; every other
// format becomes 24-bit red-green-blue ("DeviceRGB"), alpha dropped. Errors of the conversion pass
// on unchanged; a JPEG picture is refused with EConvertError (the writer never decodes JPEG data), and so is
// a bitmap without pixels (RefuseEmptyImage).
class TPdfBitmapImage : public TPdfImageCreator {
public:
  std::unique_ptr<TPdfImage> CreateImage(const TGraphic& picture) override;
};

// How TClassRegistry holds an image creator class: a factory of new creators.
using TPdfImageCreatorFactory = std::function<std::unique_ptr<TPdfImageCreator>()>;

// Enters "Pdf-Bitmap" and "Pdf-Jpeg" into TClassRegistry, once per process however often it is
// called; the lookups below call it first, so no static initialiser is needed.
void EnsureImageCreatorsRegistered();

// The creator class registered under `name` (any letter case), or nullptr; names of other kinds
// of class (the fonts) are not image creators.
const TPdfImageCreatorFactory* FindImageCreatorClass(std::string_view name);

// A new image of `picture` made by the creator class registered as `creatorName`, owned by the
// caller. The creator lives for this call only. Throws Exception
// "AddImage --InvalidImageClassName:<name>" for a name that names no image creator; the creator's
// errors pass on unchanged, and nothing is left behind.
std::unique_ptr<TPdfImage> MakeImageObject(const TGraphic& picture, const std::string& creatorName);

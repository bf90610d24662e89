/*
 * Turns a picture into a PDF image stream through a creator class looked up by name.
 * MakeImageObject finds the registered factory, makes a creator and lets it build the image. For
 * bitmaps, the work is done on a normalised copy, whose pixel format then decides both how the
 * rows are written and which colour space goes with them. The lookup has the creators registered
 * first, so callers need no set-up call.
 */
#include "pdf/PdfImages.h"

#include <array>
#include <mutex>

#include "pdf/detail/PdfClassLookup.h"
#include "pdf/detail/PdfJpegImage.h"
#include "platform/ClassRegistry.h"
#include "platform/Exception.h"
#include "platform/JpegImage.h"

namespace {

// One entry for each value an 8-bit index can take.
constexpr int kLookupEntries = 256;

void PutName(TPdfDictionary& dict, std::string_view key, std::string value) {
  dict.Put(key, std::make_unique<TPdfName>(std::move(value)));
}

void PutNumber(TPdfDictionary& dict, std::string_view key, std::int32_t value) {
  dict.Put(key, std::make_unique<TPdfNumber>(value));
}

// The bitmap a creator works on: its own copy, in 8-bit indexed or 24-bit form.
TBitmap NormalisedCopy(const TGraphic& picture) {
  const auto* bitmap = dynamic_cast<const TBitmap*>(&picture);
  if (bitmap == nullptr) {
    // The kind only words the error; anything that is not a TBitmap is refused.
    const char* kind = dynamic_cast<const TJpegImage*>(&picture) != nullptr ? "TJpegImage" : "TGraphic";
    throw EConvertError(std::string("Cannot assign a ") + kind + " to a TBitmap");
  }
  RefuseEmptyImage(*bitmap);  // before copying what may be rows without pixels
  TBitmap copy = *bitmap;
  // Only two formats leave this function, which is why CreateImage can treat everything but pf8bit
  // as 24-bit.
  copy.SetPixelFormat(IsIndexedFormat(copy.PixelFormat()) ? pf8bit : pf24bit);
  return copy;
}

// Needs an 8-bit bitmap, where a pixel is one byte: 5 by 3 pixels append 15 bytes.
void AppendIndexRows(const TBitmap& bitmap, std::string& data) {
  const auto width = static_cast<std::size_t>(bitmap.Width());
  data.reserve(width * static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = reinterpret_cast<const char*>(bitmap.ScanLine(y));
    data.append(row, width);  // the row's padding stays behind
  }
}

// The toolkit keeps blue, green, red; the image wants red first.
void AppendRgbRows(const TBitmap& bitmap, std::string& data) {
  const auto width = static_cast<std::size_t>(bitmap.Width());
  // Sized in full first because the loop writes through a raw pointer, from the start of `data`
  // and not its end. A 2 by 2 bitmap takes 12 bytes.
  data.resize(width * 3 * static_cast<std::size_t>(bitmap.Height()));
  char* out = data.data();
  for (int y = 0; y < bitmap.Height(); ++y) {
    // Fetched anew for each row, so padding at the end of a row is never read as pixels.
    const std::uint8_t* pixel = bitmap.ScanLine(y);
    for (std::size_t x = 0; x < width; ++x, pixel += 3) {
      *out++ = static_cast<char>(pixel[2]);
      *out++ = static_cast<char>(pixel[1]);
      *out++ = static_cast<char>(pixel[0]);
    }
  }
}

// Each entry takes seven characters, so pure red becomes "FF0000 ". Readers ignore the spaces
// inside a hexadecimal string.
std::string LookupText(const std::array<TRgb, kLookupEntries>& palette) {
  std::string text = "<";
  text.reserve(2 + 7 * kLookupEntries);
  for (const TRgb& entry : palette) {
    for (std::uint8_t component : {entry.Red, entry.Green, entry.Blue}) AppendHexByte(text, component);
    text += ' ';
  }
  text += '>';
  return text;
}

void RegisterImageCreators(TClassRegistry& registry) {
  registry.Register<TPdfImageCreatorFactory>(
      "Pdf-Bitmap", [] { return std::unique_ptr<TPdfImageCreator>(std::make_unique<TPdfBitmapImage>()); });
  registry.Register<TPdfImageCreatorFactory>(
      "Pdf-Jpeg", [] { return std::unique_ptr<TPdfImageCreator>(std::make_unique<TPdfJpegImage>()); });
}

}  // namespace

void RefuseEmptyImage(const TGraphic& picture) {
  // Negative sizes are refused too; the row writers cast width and height to size_t, where a
  // negative value would become huge.
  if (picture.Width() <= 0 || picture.Height() <= 0)
    throw EPdfInvalidImageFormat("empty image is not allowed.");
}

std::unique_ptr<TPdfImage> TPdfImageCreator::CreateImage(const TGraphic&) { return nullptr; }

std::unique_ptr<TPdfArray> TPdfImageCreator::CreateIndexedColorSpace(const TBitmap& bitmap) {
  if (bitmap.PixelFormat() != pf8bit) throw EPdfInvalidImageFormat("only 8 bit color image is allowed.");
  std::array<TRgb, kLookupEntries> palette{};  // black past the palette's end
  if (bitmap.GetPaletteEntries(0, kLookupEntries, palette.data()) == 0)
    throw EPdfInvalidImageFormat("failed to get Palette..");

  // TPdfBinary writes its data as it stands, so the angle brackets in the text are what make it a
  // hexadecimal string in the file.
  auto lookup = std::make_unique<TPdfBinary>();
  lookup->Data = LookupText(palette);
  auto space = std::make_unique<TPdfArray>(nullptr);
  space->Append(std::make_unique<TPdfName>("Indexed"));
  space->Append(std::make_unique<TPdfName>("DeviceRGB"));
  // The format wants the highest index here, 255, not the number of entries.
  space->Append(std::make_unique<TPdfNumber>(kLookupEntries - 1));
  space->Append(std::move(lookup));
  return space;
}

std::unique_ptr<TPdfImage> TPdfBitmapImage::CreateImage(const TGraphic& picture) {
  auto image = std::make_unique<TPdfImage>(nullptr);
  // Seal in PdfStreamedOutput.cpp goes by this name to keep a written stream object and drop only
  // its data.
  PutName(image->Dict, "Type", "XObject");
  PutName(image->Dict, "Subtype", "Image");

  const TBitmap bitmap = NormalisedCopy(picture);
  if (bitmap.PixelFormat() == pf8bit) {
    AppendIndexRows(bitmap, image->Data);
    image->Dict.Put("ColorSpace", CreateIndexedColorSpace(bitmap));
  } else {
    AppendRgbRows(bitmap, image->Data);
    PutName(image->Dict, "ColorSpace", "DeviceRGB");
  }
  PutNumber(image->Dict, "Width", bitmap.Width());
  PutNumber(image->Dict, "Height", bitmap.Height());
  // Bits for one component, not one pixel: 8 fits both the single palette index and each of red,
  // green and blue.
  PutNumber(image->Dict, "BitsPerComponent", 8);
  return image;
}

void EnsureImageCreatorsRegistered() {
  static std::once_flag once;
  TClassRegistry::Ensure(once, RegisterImageCreators);
}

const TPdfImageCreatorFactory* FindImageCreatorClass(std::string_view name) {
  return FindRegisteredClass<TPdfImageCreatorFactory>(EnsureImageCreatorsRegistered, name);
}

std::unique_ptr<TPdfImage> MakeImageObject(const TGraphic& picture, const std::string& creatorName) {
  const TPdfImageCreatorFactory* creatorClass = FindImageCreatorClass(creatorName);
  if (creatorClass == nullptr) throw Exception("AddImage --InvalidImageClassName:" + creatorName);
  const std::unique_ptr<TPdfImageCreator> creator = (*creatorClass)();
  // A creator class that does not override CreateImage yields nullptr, which is passed on to the
  // caller.
  return creator->CreateImage(picture);
}

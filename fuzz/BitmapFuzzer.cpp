// Bitmaps of fuzzed sizes, pixel formats, row orders and palettes, painted, converted and resized,
// then made into image objects. Sizes are small or hostile (negative, or too large to hold), so
// that every size either makes a bitmap or is refused without a huge allocation.

#include <algorithm>
#include <climits>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "platform/Bitmap.h"
#include "platform/JpegImage.h"

namespace {

// A width and height: mostly small; sometimes hostile, negative or huge, paired so that they are
// refused, or hold no rows, rather than asking for gigabytes.
std::pair<int, int> FuzzedSize(FuzzedDataProvider& data) {
  auto hostile = [&] {
    return data.ConsumeBool() ? data.ConsumeIntegralInRange(std::numeric_limits<int>::min(), -1)
                              : data.ConsumeIntegralInRange(1 << 30, std::numeric_limits<int>::max());
  };
  switch (data.ConsumeIntegralInRange(0, 9)) {
    case 0:
      return {hostile(), data.ConsumeBool() ? 0 : hostile()};
    case 1:
      return {data.ConsumeBool() ? 0 : hostile(), hostile()};
    default:
      return {data.ConsumeIntegralInRange(0, 40), data.ConsumeIntegralInRange(0, 40)};
  }
}

TPixelFormat FuzzedFormat(FuzzedDataProvider& data) {
  return static_cast<TPixelFormat>(
      data.ConsumeIntegralInRange(static_cast<int>(pfDevice), static_cast<int>(pf32bit)));
}

std::vector<TRgb> FuzzedPalette(FuzzedDataProvider& data) {
  std::vector<TRgb> palette(data.ConsumeIntegralInRange<std::size_t>(0, 300));
  for (TRgb& entry : palette)
    entry = {data.ConsumeIntegral<std::uint8_t>(), data.ConsumeIntegral<std::uint8_t>(),
             data.ConsumeIntegral<std::uint8_t>()};
  return palette;
}

void Change(FuzzedDataProvider& data, TBitmap& bitmap) {
  // Just inside and just outside the bitmap, whose sides may be as large as int.
  auto justPast = [](int side) { return static_cast<int>(std::min<long long>(side + 1LL, INT_MAX)); };
  const int x = data.ConsumeIntegralInRange(-2, justPast(bitmap.Width()));
  const int y = data.ConsumeIntegralInRange(-2, justPast(bitmap.Height()));
  switch (data.ConsumeIntegralInRange(0, 7)) {
    case 0:
      Attempt([&] {
        bitmap.SetPixel(x, y,
                        {data.ConsumeIntegral<std::uint8_t>(), data.ConsumeIntegral<std::uint8_t>(),
                         data.ConsumeIntegral<std::uint8_t>()});
      });
      break;
    case 1:
      Attempt([&] { bitmap.SetPixelIndex(x, y, data.ConsumeIntegralInRange(-1, 300)); });
      break;
    case 2:
      Attempt([&] { bitmap.SetPixelFormat(FuzzedFormat(data)); });
      break;
    case 3:
      Attempt([&] { bitmap.SetPalette(FuzzedPalette(data)); });
      break;
    case 4:
      bitmap.SetRowOrder(data.ConsumeBool() ? roTopDown : roBottomUp);
      break;
    case 5:
      Attempt([&] {
        const auto [width, height] = FuzzedSize(data);
        bitmap.SetSize(width, height);
      });
      break;
    case 6:
      Attempt([&] { static_cast<void>(bitmap.Pixel(x, y)); });
      Attempt([&] { static_cast<void>(bitmap.PixelIndex(x, y)); });
      break;
    default:
      Attempt([&] {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int i = 0; i < bitmap.BytesPerRow(); ++i) row[i] = data.ConsumeIntegral<std::uint8_t>();
      });
      break;
  }
}

// The data an image of this bitmap must hold: one byte per pixel when indexed, three otherwise.
std::size_t ExpectedImageBytes(const TBitmap& bitmap) {
  const std::size_t pixels =
      static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
  return IsIndexedFormat(bitmap.PixelFormat()) ? pixels : pixels * 3;
}

void CheckOnAPage(std::unique_ptr<TPdfImage> image) {
  TPdfDoc doc;
  doc.OpenDocument();
  doc.AddPage();
  doc.AddImage("Img1", std::move(image));
  doc.GetCanvas()->DrawXObject("Img1", 20, 20, 300, 200);
  std::ostringstream file;
  doc.SaveToStream(file);
  CheckWithReaders(file.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  TBitmap bitmap;
  if (!Attempt([&] {
        const auto [width, height] = FuzzedSize(data);
        bitmap = TBitmap(width, height, FuzzedFormat(data), data.ConsumeBool() ? roTopDown : roBottomUp);
      }))
    return 0;
  for (int steps = 0; steps < 32 && data.remaining_bytes() > 0; ++steps) Change(data, bitmap);
  FUZZ_CHECK(bitmap.Width() >= 0 && bitmap.Height() >= 0);

  std::unique_ptr<TPdfImage> image;
  if (!Attempt([&] { image = MakeImageObject(bitmap, "Pdf-Bitmap"); })) return 0;
  FUZZ_CHECK(!bitmap.Empty());
  FUZZ_CHECK(image->Data.size() == ExpectedImageBytes(bitmap));

  if (data.ConsumeBool()) {
    TJpegImage jpeg;
    if (Attempt([&] { jpeg.Assign(bitmap); })) {
      FUZZ_CHECK(jpeg.Width() == bitmap.Width() && jpeg.Height() == bitmap.Height());
      FUZZ_CHECK(Attempt([&] { image = MakeImageObject(jpeg, "Pdf-Jpeg"); }));
    }
  }
  if (GateThisOne()) CheckOnAPage(std::move(image));
  return 0;
}

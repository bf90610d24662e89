// The JPEG loader given any bytes: it keeps a whole JPEG file byte for byte or refuses it, and a
// kept picture becomes an image object that carries exactly those bytes and the frame's size.

#include <sstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "pdf/PdfImages.h"
#include "platform/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(bytes), size);
  TJpegFrameHeader header;
  const bool readable = Attempt([&] { header = ReadJpegFrameHeader(file); });

  TJpegImage jpeg;
  std::istringstream in(file);
  const bool loaded = Attempt([&] { jpeg.LoadFromStream(in); });
  FUZZ_CHECK(loaded == readable);
  if (!loaded) {
    FUZZ_CHECK(jpeg.Empty() && jpeg.Width() == 0 && jpeg.Height() == 0);
    return 0;
  }
  FUZZ_CHECK(jpeg.Data() == file);
  FUZZ_CHECK(jpeg.Width() == header.Width && jpeg.Height() == header.Height);
  FUZZ_CHECK(jpeg.Width() > 0 && jpeg.Height() > 0);

  const auto copy = jpeg.Clone();
  FUZZ_CHECK(copy->Width() == jpeg.Width() && copy->Height() == jpeg.Height());
  // Loaded data is never encoded again, whatever the quality asked for.
  Attempt([&] { jpeg.SetCompressionQuality(static_cast<int>(size % 130) - 10); });
  FUZZ_CHECK(jpeg.Data() == file);

  std::ostringstream out;
  jpeg.SaveToStream(out);
  FUZZ_CHECK(out.str() == file);

  std::unique_ptr<TPdfImage> image;
  FUZZ_CHECK(Attempt([&] { image = MakeImageObject(jpeg, "Pdf-Jpeg"); }));
  FUZZ_CHECK(image->Data == file);
  FUZZ_CHECK(image->Dict.LookupNumber("Width")->Value == header.Width);
  FUZZ_CHECK(image->Dict.LookupNumber("Height")->Value == header.Height);
  return 0;
}

// Image objects: the bytes each creator writes, the indexed colour space, and the refusals.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/PdfImages.h"
#include "pdf/detail/PdfFonts.h"
#include "pdf/detail/PdfJpegImage.h"
#include "platform/Exception.h"
#include "platform/JpegImage.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/ExpectThrow.h"

namespace {

using namespace std::string_literals;

const TRgb Red{255, 0, 0};
const TRgb Green{0, 255, 0};
const TRgb Blue{0, 0, 255};
const TRgb White{255, 255, 255};
const TRgb Black{0, 0, 0};
const TRgb Yellow{255, 255, 0};

std::string BodyOf(TPdfObject& object) {
  std::string out;
  object.AppendBody(out);
  return out;
}

// A missing entry gives an empty string, so a lookup that finds nothing shows up as a failed
// comparison and not as a crash.
std::string ValueOf(TPdfObject* object) {
  std::string out;
  if (object != nullptr) object->AppendValue(out);
  return out;
}

// The lookup of a palette: its entries as "RRGGBB " from entry 0, black up to 256 entries.
std::string ExpectedLookup(const std::vector<std::string>& entries) {
  std::string text = "<";
  for (const std::string& e : entries) text += e + " ";
  // Each entry takes seven characters, six digits and a blank. With the two angle brackets the
  // full lookup is always 256 * 7 + 2 = 1794 characters long.
  for (std::size_t i = entries.size(); i < 256; ++i) text += "000000 ";
  return text + ">";
}

TEST(BitmapImage, TwoPixelsRedThenBlueAreWrittenAsRgbTriples) {
  TBitmap bitmap(2, 1, pf24bit);
  bitmap.SetPixel(0, 0, Red);
  bitmap.SetPixel(1, 0, Blue);
  std::unique_ptr<TPdfImage> image = MakeImageObject(bitmap, "Pdf-Bitmap");
  ASSERT_NE(image, nullptr);
  // A new image has no object number yet; it gets one when it is added to a document.
  EXPECT_EQ(image->Kind(), okDirect);
  // The s suffix applies to the whole joined literal and keeps its zero bytes; a plain C string
  // would end at the first one. Length 6 is two pixels of three bytes each.
  EXPECT_BYTES_EQ(
      BodyOf(*image),
      "<<\r\n/Length 6\r\n/Filter []\r\n/Type /XObject\r\n/Subtype /Image\r\n/ColorSpace /DeviceRGB\r\n"
      "/Width 2\r\n/Height 1\r\n/BitsPerComponent 8\r\n>>\r\nstream\r\n"
      "\xFF\x00\x00\x00\x00\xFF\nendstream"s);
}

TEST(BitmapImage, DirectFormatsBecomeRgbRowsFromTheTopWithoutAlphaOrPadding) {
  const std::string expected = "\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\x00\xFF\xFF\x00"s;
  for (TPixelFormat format : {pf15bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
    for (TRowOrder order : {roBottomUp, roTopDown}) {
      SCOPED_TRACE("format " + std::to_string(format) + ", order " + std::to_string(order));
      TBitmap bitmap(3, 2, format, order);
      // Each channel is either 0 or 255, so the 15-bit and 16-bit formats can hold these colours
      // without loss and one expected byte string fits all formats.
      const TRgb pixels[2][3] = {{Red, Blue, White}, {Black, Green, Yellow}};
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
          bitmap.SetPixel(x, y, pixels[y][x]);
          // Written after SetPixel so that the colour call cannot overwrite it. The fourth byte of
          // pixel x is at 4 * x + 3, which is 11 for the last pixel of a row. Had it reached the
          // output, the data would be longer than the expected 18 bytes.
          if (BitsPerPixel(format) == 32) bitmap.ScanLine(y)[4 * x + 3] = 0x7F;  // an alpha to drop
        }
      // The odd spelling shows that creator names are found without regard to case.
      std::unique_ptr<TPdfImage> image = MakeImageObject(bitmap, "pdf-BITMAP");
      EXPECT_BYTES_EQ(image->Data, expected);
      EXPECT_EQ(ValueOf(image->Dict.Lookup("ColorSpace")), "/DeviceRGB");
      EXPECT_EQ(ValueOf(image->Dict.Lookup("Width")), "3");
      EXPECT_EQ(ValueOf(image->Dict.Lookup("Height")), "2");
      EXPECT_EQ(bitmap.PixelFormat(), format) << "the caller's bitmap is not converted";
    }
  }
}

TEST(BitmapImage, IndexedFormatsBecomeOneBytePerPixelWithA256EntryLookup) {
  struct Case {
    TPixelFormat Format;
    std::vector<TRgb> Palette;  // empty: the format's default palette
    int Indices[2][3];
    std::vector<std::string> Lookup;
  };
  // The 8-bit case uses indices 200, 7 and 255 with a palette of only three entries. Indices are
  // copied as they are, even past the palette's end, and the lookup answers them with black
  // filler.
  const Case cases[] = {
      {pf1bit, {}, {{1, 0, 1}, {0, 1, 1}}, {"000000", "FFFFFF"}},
      {pf4bit,
       {},
       {{15, 9, 12}, {0, 1, 2}},
       {"000000", "800000", "008000", "808000", "000080", "800080", "008080", "C0C0C0", "808080", "FF0000",
        "00FF00", "FFFF00", "0000FF", "FF00FF", "00FFFF", "FFFFFF"}},
      {pf8bit,
       {{0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}, {0xAA, 0xBB, 0xCC}},
       {{200, 7, 255}, {0, 1, 2}},
       {"112233", "445566", "AABBCC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.Format));
    TBitmap bitmap(3, 2, c.Format, roBottomUp);  // rows padded to 4 bytes, stored bottom-up
    if (!c.Palette.empty()) bitmap.SetPalette(c.Palette);
    std::string expectedData;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        bitmap.SetPixelIndex(x, y, c.Indices[y][x]);
        // Every format ends up with one byte per pixel: index 200 becomes 0xC8, and the 1-bit row
        // 1, 0, 1 becomes the bytes 01 00 01. Row padding does not appear.
        expectedData += static_cast<char>(c.Indices[y][x]);
      }
    std::unique_ptr<TPdfImage> image = MakeImageObject(bitmap, "Pdf-Bitmap");
    EXPECT_BYTES_EQ(image->Data, expectedData);
    const std::string lookup = ExpectedLookup(c.Lookup);
    EXPECT_EQ(lookup.size(), 1794u);
    EXPECT_BYTES_EQ(ValueOf(image->Dict.Lookup("ColorSpace")), "[/Indexed /DeviceRGB 255 " + lookup + " ]");
    EXPECT_EQ(ValueOf(image->Dict.Lookup("BitsPerComponent")), "8");
    EXPECT_EQ(bitmap.PixelFormat(), c.Format);
  }
}

TEST(BitmapImage, IndexedColorSpaceRefusals) {
  // The creator is called directly here because MakeImageObject accepts a 4-bit bitmap, as the
  // test above shows, while the colour space step alone takes nothing but 8-bit ones.
  TPdfBitmapImage creator;
  EXPECT_THROW_MSG(creator.CreateIndexedColorSpace(TBitmap(2, 2, pf24bit)), EPdfInvalidImageFormat,
                   "only 8 bit color image is allowed.");
  EXPECT_THROW_MSG(creator.CreateIndexedColorSpace(TBitmap(2, 2, pf4bit)), EPdfInvalidImageFormat,
                   "only 8 bit color image is allowed.");
  TBitmap noPalette(2, 2, pf8bit);
  // The depth is right, so the first check passes and the missing palette is what gets reported.
  noPalette.SetPalette({});
  EXPECT_THROW_MSG(creator.CreateIndexedColorSpace(noPalette), EPdfInvalidImageFormat,
                   "failed to get Palette..");
  // Building the image fails at its last step: the image made so far is dropped with the error.
  EXPECT_THROW_MSG(MakeImageObject(noPalette, "Pdf-Bitmap"), EPdfInvalidImageFormat,
                   "failed to get Palette..");

  TBitmap blackAndWhite(1, 1, pf8bit);
  blackAndWhite.SetPalette({Black, White});
  const std::string written = ValueOf(creator.CreateIndexedColorSpace(blackAndWhite).get());
  // The text before the lookup has 25 characters, the opening bracket adds one and two entries add
  // 14, which makes 40.
  EXPECT_EQ(written.substr(0, 40), "[/Indexed /DeviceRGB 255 <000000 FFFFFF ");
  EXPECT_EQ(written.size(), 25 + 1794 + 2u);
}

TEST(JpegImage, TheJpegFileGoesIntoTheImageByteForByte) {
  TBitmap bitmap(300, 200, pf24bit);
  // The narrowing cast lets the red ramp wrap after 255, so column 299 has red 43. The picture
  // varies in both directions.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      bitmap.SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90});
  TJpegImage jpeg;
  jpeg.Assign(bitmap);
  std::unique_ptr<TPdfImage> image = MakeImageObject(jpeg, "Pdf-Jpeg");
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing two whole JPEG files.
  EXPECT_TRUE(image->Data == jpeg.Data());
  EXPECT_BYTES_EQ(BodyOf(*image),
                  "<<\r\n/Length " + std::to_string(jpeg.Data().size()) +
                      "\r\n/Filter [/DCTDecode ]\r\n/Type /XObject\r\n/Subtype /Image\r\n"
                      "/ColorSpace /DeviceRGB\r\n/Width 300\r\n/Height 200\r\n/BitsPerComponent 8\r\n"
                      ">>\r\nstream\r\n" +
                      jpeg.Data() + "\nendstream");

  // Stored data, trailing bytes included, is not re-encoded or trimmed.
  TJpegImage stored;
  stored.LoadFromData(jpeg.Data() + "trailer");
  EXPECT_TRUE(MakeImageObject(stored, "Pdf-Jpeg")->Data == stored.Data());

  jpeg.SetGrayscale(true);
  EXPECT_EQ(ValueOf(MakeImageObject(jpeg, "Pdf-Jpeg")->Dict.Lookup("ColorSpace")), "/DeviceGray");
}

TEST(ImageObject, Refusals) {
  const TBitmap bitmap(2, 2);
  TJpegImage jpeg;
  jpeg.Assign(bitmap);
  EXPECT_THROW_MSG(MakeImageObject(bitmap, "Pdf-Jpeg"), EPdfInvalidValue, "only jpeg image is allowed.");
  EXPECT_THROW_MSG(MakeImageObject(bitmap, "Pdf-Png"), Exception, "AddImage --InvalidImageClassName:Pdf-Png");
  // A font class is registered too, but it makes no images.
  EnsureStandardFontsRegistered();
  EXPECT_THROW_MSG(MakeImageObject(bitmap, "Arial"), Exception, "AddImage --InvalidImageClassName:Arial");
  // The bitmap creator does not check the class itself in this case; the error is the conversion
  // error of assigning a JPEG to a bitmap.
  EXPECT_THROW_MSG(MakeImageObject(jpeg, "Pdf-Bitmap"), EConvertError,
                   "Cannot assign a TJpegImage to a TBitmap");
  // The base creator returns null for a picture, with no exception.
  EXPECT_EQ(TPdfImageCreator().CreateImage(bitmap), nullptr);
}

// An image without pixels is one that readers refuse to draw.
TEST(ImageObject, PicturesWithoutPixelsAreRefused) {
  for (TPixelFormat format : {pf1bit, pf8bit, pf24bit, pf32bit}) {
    // One zero side is enough for a refusal, whatever the other side is, and it applies to indexed
    // and direct formats alike.
    for (auto [width, height] : {std::pair{0, 0}, std::pair{0, 3}, std::pair{3, 0}}) {
      SCOPED_TRACE(testing::Message() << BitsPerPixel(format) << " bits, " << width << " x " << height);
      EXPECT_THROW_MSG(MakeImageObject(TBitmap(width, height, format), "Pdf-Bitmap"), EPdfInvalidImageFormat,
                       "empty image is not allowed.");
    }
  }
  TJpegImage never;
  EXPECT_THROW_MSG(MakeImageObject(never, "Pdf-Jpeg"), EPdfInvalidImageFormat, "empty image is not allowed.");
  TJpegImage ofEmptyBitmap;
  // Assigning an empty bitmap to a JPEG must succeed here, since this line expects no exception.
  // The refusal comes only when the image object is made.
  ofEmptyBitmap.Assign(TBitmap(0, 0));
  EXPECT_THROW_MSG(MakeImageObject(ofEmptyBitmap, "Pdf-Jpeg"), EPdfInvalidImageFormat,
                   "empty image is not allowed.");
}

}  // namespace

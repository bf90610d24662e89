/*
 * Checks how a bitmap lays out its pixels in memory, how it converts between formats and which
 * sizes and indices it refuses. Several tests write by coordinates and compare raw row bytes,
 * which catches an error that reading and writing would share. Coordinates count from the top
 * whatever the storage order. Changes of format, size or row order alter the object in place, so a
 * test that needs the original again copies it first.
 */
#include "platform/Bitmap.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ExpectThrow.h"

namespace {

const TRgb Red{255, 0, 0};
const TRgb Green{0, 255, 0};
const TRgb Blue{0, 0, 255};
const TRgb White{255, 255, 255};
const TRgb Black{0, 0, 0};

// Copies the first bytes of a row. The count is not checked here, so it must stay within the row,
// padding included.
std::vector<std::uint8_t> RowBytes(const TBitmap& b, int row, int count) {
  const std::uint8_t* p = b.ScanLine(row);
  return {p, p + count};
}

TEST(Bitmap, RowsArePaddedToFourBytes) {
  struct Case {
    int Width;
    TPixelFormat Format;
    int Bytes;
  };
  // Rows round up to whole groups of 32 bits: 33 pixels of 1 bit need 8 bytes, and 3 pixels of 24
  // bits fill 9 bytes and are padded to 12.
  const Case cases[] = {{1, pf1bit, 4},   {32, pf1bit, 4},   {33, pf1bit, 8},  {8, pf4bit, 4},
                        {9, pf4bit, 8},   {3, pf8bit, 4},    {5, pf8bit, 8},   {1, pf15bit, 4},
                        {3, pf16bit, 8},  {1, pf24bit, 4},   {3, pf24bit, 12}, {5, pf24bit, 16},
                        {3, pf32bit, 12}, {3, pfDevice, 12}, {0, pf24bit, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(TBitmap::BytesPerRow(c.Width, c.Format), c.Bytes) << c.Width << " px, format " << c.Format;
    const TBitmap b(c.Width, 2, c.Format);
    EXPECT_EQ(b.BytesPerRow(), c.Bytes);
    EXPECT_EQ(b.Bits().size(), static_cast<std::size_t>(2 * c.Bytes));
  }
}

TEST(Bitmap, ScanLineCountsFromTheTopInBothStorageOrders) {
  for (TRowOrder order : {roBottomUp, roTopDown}) {
    TBitmap b(2, 3, pf24bit, order);
    b.SetPixel(0, 0, Red);   // top row
    b.SetPixel(1, 2, Blue);  // bottom row
    // Two 24-bit pixels take 6 bytes, padded to 8, so the third stored row starts at byte 16.
    // Bottom-up storage keeps the top row there.
    const std::size_t top = order == roBottomUp ? 2 * 8 : 0;
    const std::size_t bottom = order == roBottomUp ? 0 : 2 * 8;
    // A pixel is stored blue, green, red, so red is at offset 2, and offset 3 is the blue of the
    // next pixel.
    EXPECT_EQ(b.Bits()[top + 2], 0xFF) << "red of the top-left pixel, order " << order;
    EXPECT_EQ(b.Bits()[bottom + 3], 0xFF) << "blue of the bottom-right pixel, order " << order;
    EXPECT_EQ(b.ScanLine(0), b.Bits().data() + top);

    b.SetRowOrder(order == roBottomUp ? roTopDown : roBottomUp);  // storage flips, picture stays
    EXPECT_EQ(b.Pixel(0, 0), Red);
    EXPECT_EQ(b.Pixel(1, 2), Blue);
    EXPECT_EQ(b.Pixel(1, 0), Black);
  }
}

TEST(Bitmap, PixelBytesOfEachFormat) {
  struct Case {
    TPixelFormat Format;
    TRgb Color;
    std::vector<std::uint8_t> Bytes;  // the first pixel's bytes in its row
  };
  // The 16-bit words are stored low byte first. Red in 15 bits is 31 << 10 = 0x7C00, giving 00 7C.
  // Green is 31 << 5 = 0x03E0 in 15 bits, but 63 << 5 = 0x07E0 in 16 bits, where it has six bits.
  const Case cases[] = {
      {pf24bit, {0x11, 0x22, 0x33}, {0x33, 0x22, 0x11}},  // blue, green, red
      {pf32bit, {0x11, 0x22, 0x33}, {0x33, 0x22, 0x11, 0xFF}},
      {pfDevice, {0x11, 0x22, 0x33}, {0x33, 0x22, 0x11, 0xFF}},
      {pf15bit, Red, {0x00, 0x7C}},
      {pf15bit, Green, {0xE0, 0x03}},
      {pf16bit, Green, {0xE0, 0x07}},
      {pf16bit, White, {0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    TBitmap b(3, 1, c.Format);
    b.SetPixel(0, 0, c.Color);
    EXPECT_EQ(RowBytes(b, 0, static_cast<int>(c.Bytes.size())), c.Bytes) << "format " << c.Format;
    EXPECT_EQ(b.Pixel(0, 0), c.Color) << "format " << c.Format;
    // Setting one pixel must not spill into its neighbour.
    EXPECT_EQ(b.Pixel(1, 0), Black) << "format " << c.Format;
  }
}

TEST(Bitmap, IndexedPixelsPackFromTheHighBits) {
  TBitmap one(10, 1, pf1bit);
  one.SetPixelIndex(0, 0, 1);
  one.SetPixelIndex(9, 0, 1);
  // Pixel 0 is the top bit of the first byte, 0x80; pixel 9 is the second bit from the top of the
  // next byte, 0x40.
  EXPECT_EQ(RowBytes(one, 0, 2), (std::vector<std::uint8_t>{0x80, 0x40}));
  EXPECT_EQ(one.Pixel(9, 0), White);

  TBitmap four(3, 1, pf4bit);
  four.SetPixelIndex(0, 0, 0x9);
  four.SetPixelIndex(1, 0, 0xC);
  four.SetPixelIndex(2, 0, 0xF);
  // Indices 9 and C share a byte as 0x9C. The third takes the high half of the next, leaving the
  // low half 0.
  EXPECT_EQ(RowBytes(four, 0, 2), (std::vector<std::uint8_t>{0x9C, 0xF0}));
  EXPECT_EQ(four.Pixel(1, 0), Blue);

  EXPECT_THROW_MSG(four.SetPixelIndex(0, 0, 16), EInvalidGraphic,
                   "Palette index 16 is too large for 4 bits per pixel");
}

TEST(Bitmap, ToTwentyFourBitsDropsAlphaAndKeepsBlueGreenRed) {
  TBitmap b(2, 1, pf32bit);
  std::uint8_t* row = b.ScanLine(0);
  // The fourth byte of each pixel differs, 0x80 and 0x00, yet the colours come out unchanged:
  // alpha is dropped, not blended in.
  const std::uint8_t pixels[] = {0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60, 0x00};
  std::copy(std::begin(pixels), std::end(pixels), row);
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(b.BytesPerRow(), 8);
  EXPECT_EQ(RowBytes(b, 0, 6), (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
}

TEST(Bitmap, FifteenAndSixteenBitsWidenToFullIntensity) {
  for (TPixelFormat format : {pf15bit, pf16bit}) {
    TBitmap b(2, 1, format);
    b.SetPixel(0, 0, White);
    // Multiples of 8 lose nothing when the low three bits go. White is the harder case: 31 must
    // widen to 255, while a plain shift would give 248.
    b.SetPixel(1, 0, {0x08, 0x10, 0x18});
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(b.Pixel(0, 0), White) << format;
    EXPECT_EQ(b.Pixel(1, 0), (TRgb{0x08, 0x10, 0x18})) << format;
  }
}

TEST(Bitmap, IndexedToEightBitsKeepsIndicesAndPalette) {
  for (TPixelFormat format : {pf1bit, pf4bit}) {
    TBitmap b(3, 2, format, roBottomUp);
    // For 1 bit the palette is blue and red instead of the default, so a conversion that reset it
    // would be noticed.
    const std::vector<TRgb> palette =
        format == pf1bit ? std::vector<TRgb>{Blue, Red} : DefaultPalette(pf4bit);
    b.SetPalette(palette);
    b.SetPixelIndex(1, 0, 1);
    b.SetPixelIndex(2, 1, format == pf1bit ? 1 : 14);
    b.SetPixelFormat(pf8bit);
    EXPECT_EQ(b.Palette(), palette) << format;
    // Each index now has a byte of its own.
    EXPECT_EQ(RowBytes(b, 0, 3), (std::vector<std::uint8_t>{0, 1, 0})) << format;
    EXPECT_EQ(b.PixelIndex(2, 1), format == pf1bit ? 1 : 14) << format;
    EXPECT_EQ(b.BytesPerRow(), 4);
  }
}

TEST(Bitmap, ReducingColoursPicksTheNearestDefaultEntry) {
  TBitmap b(3, 1, pf24bit);
  b.SetPixel(0, 0, {250, 5, 3});
  b.SetPixel(1, 0, {100, 100, 100});
  b.SetPixel(2, 0, {10, 12, 240});
  TBitmap eight = b;
  eight.SetPixelFormat(pf8bit);
  EXPECT_EQ(eight.Palette(), DefaultPalette(pf8bit));
  EXPECT_EQ(eight.Pixel(0, 0), Red);
  EXPECT_EQ(eight.Pixel(1, 0), (TRgb{99, 99, 99}));  // a grey of the ramp, closer than the cube's 102
  EXPECT_EQ(eight.Pixel(2, 0), Blue);

  TBitmap one = b;
  one.SetPixelFormat(pf1bit);
  // Only black and white are left to choose from. The grey is 100 from black but 155 from white on
  // each channel.
  EXPECT_EQ(one.Pixel(0, 0), Black);
  EXPECT_EQ(one.Pixel(1, 0), Black);

  // An 8-bit bitmap whose indices do not fit in 4 bits is matched by colour, not truncated.
  TBitmap many(1, 1, pf8bit);
  // Index 180 cut to its low 4 bits would be 4, a different entry.
  many.SetPixelIndex(0, 0, 5 * 36);  // (255, 0, 0) in the cube
  many.SetPixelFormat(pf4bit);
  EXPECT_EQ(many.Pixel(0, 0), Red);
}

TEST(Bitmap, Palettes) {
  TBitmap b(1, 1, pf8bit);
  EXPECT_EQ(b.Palette().size(), 256u);
  TRgb out[4];
  // Only entries 254 and 255 remain, so the count returned is smaller than the count asked for.
  EXPECT_EQ(b.GetPaletteEntries(254, 4, out), 2);
  // A cube of 6 x 6 x 6 colours fills the indices 0 to 215.
  EXPECT_EQ(b.GetPaletteEntries(215, 1, out), 1);
  EXPECT_EQ(out[0], White);  // the colour cube's last entry

  b.SetPalette({Black, White});
  EXPECT_EQ(b.GetPaletteEntries(0, 256, out), 2);
  b.SetPalette({});
  EXPECT_EQ(b.GetPaletteEntries(0, 256, out), 0);
  EXPECT_EQ(b.Pixel(0, 0), Black);  // index 0 past an empty palette

  EXPECT_THROW_MSG(TBitmap(1, 1, pf4bit).SetPalette(std::vector<TRgb>(17)), EInvalidGraphic,
                   "Palette of 17 entries is too large for 4 bits per pixel");
  EXPECT_THROW_MSG(TBitmap(1, 1, pf24bit).SetPalette({Black}), EInvalidGraphic,
                   "Only 1, 4 and 8 bit bitmaps have a palette");
  EXPECT_TRUE(TBitmap(1, 1, pf24bit).Palette().empty());
}

TEST(Bitmap, ResizingKeepsTheTopLeftPixels) {
  TBitmap b(2, 2, pf24bit, roBottomUp);
  b.SetPixel(0, 0, Red);
  b.SetPixel(1, 1, Blue);
  // In bottom-up storage a third row moves the top row to another place in memory, so rows have to
  // be copied by their position in the picture.
  b.SetSize(3, 3);
  EXPECT_EQ(b.Pixel(0, 0), Red);
  EXPECT_EQ(b.Pixel(1, 1), Blue);
  EXPECT_EQ(b.Pixel(2, 2), Black);
  b.SetSize(1, 1);
  EXPECT_EQ(b.Pixel(0, 0), Red);
  // One pixel of 3 bytes, padded to 4.
  EXPECT_EQ(b.Bits().size(), 4u);
}

TEST(Bitmap, RefusesBadSizesAndCoordinates) {
  EXPECT_THROW_MSG(TBitmap(-1, 2), EInvalidGraphic, "Invalid bitmap size -1 x 2");
  EXPECT_THROW_MSG(TBitmap(100000, 100000), EInvalidGraphic, "Bitmap too large: 100000 x 100000");
  // A size whose byte count does not even fit in 64 bits is refused the same way.
  EXPECT_THROW_MSG(TBitmap(INT_MAX, INT_MAX, pf32bit), EInvalidGraphic,
                   "Bitmap too large: 2147483647 x 2147483647");
  EXPECT_THROW_MSG(TBitmap(1, 1).SetSize(INT_MAX, INT_MAX), EInvalidGraphic,
                   "Bitmap too large: 2147483647 x 2147483647");
  // Refused even with no rows, as a single row would take 8589934588 bytes, more than 32 bits can
  // count.
  EXPECT_THROW_MSG(TBitmap(INT_MAX, 0, pf32bit), EInvalidGraphic, "Bitmap too large: 2147483647 x 0");
  TBitmap b(2, 2);
  EXPECT_THROW_MSG(b.ScanLine(2), EInvalidGraphic, "Scan line index out of range: 2");
  EXPECT_THROW_MSG(b.Pixel(-1, 0), EInvalidGraphic, "Pixel (-1, 0) is outside the 2 x 2 bitmap");
  EXPECT_THROW_MSG(b.PixelIndex(0, 0), EInvalidGraphic, "Only 1, 4 and 8 bit bitmaps have palette indices");
  EXPECT_TRUE(TBitmap().Empty());
  EXPECT_TRUE(TBitmap(0, 5).Empty());
}

// A bitmap 0 pixels wide holds no bytes however many rows it has; converting, flipping or
// resizing it has nothing to copy, and must not walk two billion empty rows to find that out.
TEST(Bitmap, ABitmapWithoutColumnsKeepsItsRowsThroughEveryChange) {
  TBitmap b(0, INT_MAX, pf8bit);
  b.SetPixelFormat(pf24bit);
  b.SetRowOrder(roTopDown);
  // One row fewer, so the check below shows that the height did change.
  b.SetSize(0, INT_MAX - 1);
  b.SetPixelFormat(pf1bit);
  EXPECT_EQ(b.PixelFormat(), pf1bit);
  EXPECT_EQ(b.RowOrder(), roTopDown);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), INT_MAX - 1);
  EXPECT_TRUE(b.Bits().empty());
  EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, CloneIsADeepCopy) {
  TBitmap b(1, 1);
  b.SetPixel(0, 0, Red);
  std::unique_ptr<TGraphic> copy = b.Clone();
  // Changed after cloning: if the two shared their pixels, the copy would turn blue as well.
  b.SetPixel(0, 0, Blue);
  auto* copied = dynamic_cast<TBitmap*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Pixel(0, 0), Red);
}

}  // namespace

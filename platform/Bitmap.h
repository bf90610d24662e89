#pragma once
// A bitmap laid out the way a Windows device-independent bitmap is: every row padded to a multiple
// of 4 bytes, rows stored bottom-up (the default) or top-down, pixels of 15 bits and more in
// blue-green-red order, and a palette for 1, 4 and 8 bits per pixel. Rows are always addressed
// from the top, whatever the storage order.

#include <cstdint>
#include <vector>

#include "platform/Graphic.h"

// The pixel formats of a bitmap. pfDevice is the screen's own format, a true-colour one here: 32
// bits per pixel, blue, green, red and one unused byte.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// The order of the rows in a bitmap's storage.
enum TRowOrder { roBottomUp, roTopDown };

// One colour: red, green and blue, 0 to 255 each.
struct TRgb {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// Bits per pixel of a format: 1, 4, 8, 16 (for both 15 and 16), 24 or 32 (device and 32-bit).
int BitsPerPixel(TPixelFormat format);

// True for the formats that hold palette indices (1, 4 and 8 bits per pixel).
bool IsIndexedFormat(TPixelFormat format);

// The palette a new bitmap of an indexed format starts with, and the one colours are matched
// against when a bitmap is reduced to that format: black and white for 1 bit, the 16 standard
// colours for 4 bits, a 6 x 6 x 6 colour cube followed by 40 greys for 8 bits. Empty otherwise.
std::vector<TRgb> DefaultPalette(TPixelFormat format);

class TBitmap final : public TGraphic {
public:
  // An empty bitmap (0 x 0) of the device format.
  TBitmap();
  // A bitmap of the given size and format whose pixel bytes are all zero (black, or palette entry
  // 0). Throws EInvalidGraphic for a negative size or one too large to hold.
  TBitmap(int width, int height, TPixelFormat format = pf24bit, TRowOrder order = roBottomUp);

  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  std::unique_ptr<TGraphic> Clone() const override;

  TPixelFormat PixelFormat() const { return FFormat; }
  // Converts every pixel to the new format; converting to the same format does nothing.
  // - To 15, 16, 24, 32 bits or the device format: the pixel's colour is packed, any alpha is
  //   dropped; the 32-bit and device formats get 255 in their fourth byte.
  // - To 1, 4 or 8 bits from an indexed bitmap whose palette and indices fit the new format: the
  //   indices and the palette are kept (so 1 and 4 bits become 8 bits with their own palette).
  // - Otherwise to 1, 4 or 8 bits: each pixel takes the nearest colour of DefaultPalette(format).
  void SetPixelFormat(TPixelFormat format);

  TRowOrder RowOrder() const { return FOrder; }
  // Changes the storage order only; the picture stays the same.
  void SetRowOrder(TRowOrder order);

  // Resizes, keeping the pixels that the old and new sizes share at the top-left; new pixel bytes
  // are zero. Throws EInvalidGraphic as the constructor does.
  void SetSize(int width, int height);

  // The stored length of one row in bytes, padding included.
  int BytesPerRow() const { return FRowBytes; }
  static int BytesPerRow(int width, TPixelFormat format);

  // The bytes of row `row` counted from the top (0 is the top row), BytesPerRow() of them.
  // Throws EInvalidGraphic when the row is outside 0 .. Height() - 1.
  std::uint8_t* ScanLine(int row);
  const std::uint8_t* ScanLine(int row) const;

  // All pixel bytes in storage order (bottom row first for roBottomUp).
  const std::vector<std::uint8_t>& Bits() const { return FStorage; }

  // The palette of an indexed bitmap (empty for the other formats).
  const std::vector<TRgb>& Palette() const { return FColors; }
  // Replaces the palette. Throws EInvalidGraphic when the bitmap is not indexed or the palette has
  // more entries than the format can index. An empty palette is allowed; such a bitmap yields no
  // palette entries.
  void SetPalette(std::vector<TRgb> palette);
  // Copies up to `count` palette entries, from entry `start`, into `out`; returns how many were
  // copied (0 when the bitmap has no palette or `start` is past its end).
  int GetPaletteEntries(int start, int count, TRgb* out) const;

  // The colour of the pixel at (x, y), y from the top; through the palette for indexed formats
  // (black for an index past the palette's end). Throws EInvalidGraphic outside the bitmap.
  TRgb Pixel(int x, int y) const;
  // Sets the pixel at (x, y); an indexed bitmap stores the nearest palette entry. Throws
  // EInvalidGraphic outside the bitmap.
  void SetPixel(int x, int y, TRgb color);
  // The raw palette index of a pixel of an indexed bitmap, and its setter (index < 2^bits).
  // Throw EInvalidGraphic for other formats, outside the bitmap, or for an index too large.
  int PixelIndex(int x, int y) const;
  void SetPixelIndex(int x, int y, int index);

private:
  void CheckInside(int x, int y) const;
  // True when this bitmap is indexed and its palette and every index fit `format`.
  bool IndicesFit(TPixelFormat format) const;
  std::size_t RowOffset(int row) const;
  // The colour of pixel x of a row of this bitmap, and its store (nearest entry when indexed).
  TRgb ColorIn(const std::uint8_t* row, int x) const;
  void PutColorIn(std::uint8_t* row, int x, TRgb color) const;

  int FWidth = 0;
  int FHeight = 0;
  TPixelFormat FFormat = pfDevice;
  TRowOrder FOrder = roBottomUp;
  int FRowBytes = 0;
  std::vector<std::uint8_t> FStorage;
  std::vector<TRgb> FColors;
};

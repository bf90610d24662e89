/*
 * Stores pixels in one byte vector and translates between packed rows and colours or palette
 * indices. Public pixel methods check the coordinates, find the row through ScanLine and
 * RowOffset, which hide the storage order, and then use the unchecked row helpers. Those helpers
 * treat indexed formats through the palette and the others as packed colours. A change of size,
 * format or row order fills new storage and moves it in, so row pointers obtained earlier become
 * invalid.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace {

// Large enough for any picture the program makes, small enough that a corrupt size cannot make
// the program try to allocate gigabytes.
constexpr std::int64_t MaxBitmapBytes = std::int64_t{1} << 30;

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// 5- and 6-bit components widen by repeating their high bits, so that full intensity stays 255.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
// Dropping the low bits again in WriteDirect restores the component exactly: 33 widens to 132 | 2
// = 134, and 134 >> 2 is 33. Reading and rewriting a 16-bit pixel therefore does not drift.
std::uint8_t Widen6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Words are put together byte by byte, low byte first, so the layout does not depend on the
// machine's byte order and the row needs no alignment.
unsigned ReadWord(const std::uint8_t* p) { return p[0] | (unsigned{p[1]} << 8); }
void WriteWord(std::uint8_t* p, unsigned w) {
  p[0] = static_cast<std::uint8_t>(w & 0xFF);
  p[1] = static_cast<std::uint8_t>(w >> 8);
}

TRgb ReadDirect(const std::uint8_t* row, int x, TPixelFormat format) {
  switch (format) {
    case pf15bit: {
      // Red sits in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; the top bit is ignored here
      // and written as 0 by WriteDirect.
      unsigned w = ReadWord(row + 2 * x);
      return {Widen5((w >> 10) & 31), Widen5((w >> 5) & 31), Widen5(w & 31)};
    }
    case pf16bit: {
      unsigned w = ReadWord(row + 2 * x);
      return {Widen5((w >> 11) & 31), Widen6((w >> 5) & 63), Widen5(w & 31)};
    }
    case pf24bit: {
      const std::uint8_t* p = row + 3 * x;
      return {p[2], p[1], p[0]};
    }
    default: {  // pf32bit, pfDevice: blue, green, red, alpha or unused
      const std::uint8_t* p = row + 4 * x;
      return {p[2], p[1], p[0]};
    }
  }
}

void WriteDirect(std::uint8_t* row, int x, TPixelFormat format, TRgb c) {
  switch (format) {
    case pf15bit:
      WriteWord(row + 2 * x, ((c.Red >> 3) << 10) | ((c.Green >> 3) << 5) | (c.Blue >> 3));
      break;
    case pf16bit:
      // Orange (255, 128, 0) becomes 31 << 11 | 32 << 5 | 0 = 0xFC00, stored as the bytes 00 FC.
      WriteWord(row + 2 * x, ((c.Red >> 3) << 11) | ((c.Green >> 2) << 5) | (c.Blue >> 3));
      break;
    case pf24bit: {
      std::uint8_t* p = row + 3 * x;
      p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red;
      break;
    }
    default: {
      std::uint8_t* p = row + 4 * x;
      p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red, p[3] = 255;
      break;
    }
  }
}

// Indexed rows hold their leftmost pixel in the highest bits of the first byte.
int ReadIndex(const std::uint8_t* row, int x, TPixelFormat format) {
  switch (format) {
    case pf1bit:
      // Pixel 10 lies in byte 1 and is shifted down by 7 - 2 = 5 bits.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case pf4bit:
      return (x & 1) == 0 ? row[x >> 1] >> 4 : row[x >> 1] & 15;
    default:
      return row[x];
  }
}

// Replaces only the bits of pixel x and keeps its neighbours in the same byte. The index must
// already fit the format, because a larger one would spill into the neighbouring bits; callers
// ensure this through the palette limit, the check in SetPixelIndex or IndicesFit.
void WriteIndex(std::uint8_t* row, int x, TPixelFormat format, int index) {
  switch (format) {
    case pf1bit: {
      const int shift = 7 - (x & 7);
      row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | (index << shift));
      break;
    }
    case pf4bit: {
      const int shift = (x & 1) == 0 ? 4 : 0;
      row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & ~(15 << shift)) | (index << shift));
      break;
    }
    default:
      row[x] = static_cast<std::uint8_t>(index);
  }
}

// Squared distance, which orders colours as the true distance would without a root. The largest
// value, 3 * 255 * 255 = 195075, fits an int easily.
int ColorDistance(TRgb a, TRgb b) {
  const int dr = a.Red - b.Red, dg = a.Green - b.Green, db = a.Blue - b.Blue;
  return dr * dr + dg * dg + db * db;
}

// The first palette entry closest to `c`; 0 for an empty palette.
int NearestIndex(const std::vector<TRgb>& palette, TRgb c) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  // An exact match ends the search early, and the strict comparison below keeps the lower index
  // when two entries are equally close.
  for (std::size_t i = 0; i < palette.size() && bestDistance > 0; ++i) {
    const int d = ColorDistance(palette[i], c);
    if (d < bestDistance) best = static_cast<int>(i), bestDistance = d;
  }
  return best;
}

int MaxPaletteSize(TPixelFormat format) { return IsIndexedFormat(format) ? 1 << BitsPerPixel(format) : 0; }

// Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) /
// 32 = 4 units, so 16 bytes. The 64-bit arithmetic lets SetSize test a huge width before narrowing
// it to int.
std::int64_t RowBytesOf(int width, TPixelFormat format) {
  return (std::int64_t{width} * BitsPerPixel(format) + 31) / 32 * 4;
}

}  // namespace

int BitsPerPixel(TPixelFormat format) {
  switch (format) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf15bit:
    case pf16bit:
      return 16;
    case pf24bit:
      return 24;
    case pf32bit:
    case pfDevice:
      return 32;
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer.
  throw EInvalidGraphic("Unknown pixel format " + std::to_string(static_cast<int>(format)));
}

bool IsIndexedFormat(TPixelFormat format) { return format == pf1bit || format == pf4bit || format == pf8bit; }

std::vector<TRgb> DefaultPalette(TPixelFormat format) {
  switch (format) {
    case pf1bit:
      return {{0, 0, 0}, {255, 255, 255}};
    case pf4bit:
      return {{0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
              {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
              {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    case pf8bit: {
      std::vector<TRgb> palette;
      // The nesting puts a cube colour at index 36 * r + 6 * g + b, so pure red (r = 5) is entry
      // 180. The 216 cube colours and 40 greys fill all 256 indices.
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b)
            palette.push_back({static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                               static_cast<std::uint8_t>(b * 51)});
      for (int i = 1; i <= 40; ++i) {  // greys between the cube's own, 6 apart
        // Runs from 6 to 248; black and white are already in the cube.
        const auto v = static_cast<std::uint8_t>(i * 255 / 41);
        palette.push_back({v, v, v});
      }
      return palette;
    }
    default:
      return {};
  }
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format, TRowOrder order)
    : FFormat(format), FOrder(order) {
  BitsPerPixel(format);  // refuses an unknown format
  SetSize(width, height);
  FColors = DefaultPalette(format);
}

std::unique_ptr<TGraphic> TBitmap::Clone() const { return std::make_unique<TBitmap>(*this); }

int TBitmap::BytesPerRow(int width, TPixelFormat format) {
  return static_cast<int>(RowBytesOf(width, format));
}

void TBitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0) throw EInvalidGraphic("Invalid bitmap size " + SizeText(width, height));
  // At 24 bits, a 20000 x 20000 bitmap has rows of 60000 bytes; the limit divided by 20000 is
  // 53687, so it is refused.
  const std::int64_t rowBytes = RowBytesOf(width, FFormat);
  // Divided rather than multiplied: the product of two huge sides does not fit in 64 bits. A row
  // alone must fit as well, so that its length is an int even when there are no rows.
  if (rowBytes > MaxBitmapBytes || (height > 0 && rowBytes > MaxBitmapBytes / height))
    throw EInvalidGraphic("Bitmap too large: " + SizeText(width, height));

  // The new bitmap is completed before it replaces this one, so a failed check or allocation
  // leaves the old picture intact.
  TBitmap resized;
  resized.FWidth = width;
  resized.FHeight = height;
  resized.FFormat = FFormat;
  resized.FOrder = FOrder;
  resized.FRowBytes = static_cast<int>(rowBytes);
  resized.FStorage.assign(static_cast<std::size_t>(rowBytes * height), 0);
  resized.FColors = FColors;
  const int keptBytes = static_cast<int>(RowBytesOf(std::min(width, FWidth), FFormat));
  // Rows without bytes (a bitmap 0 pixels wide may have two billion of them) need no copying.
  for (int row = 0; keptBytes > 0 && row < std::min(height, FHeight); ++row)
    std::copy_n(ScanLine(row), keptBytes, resized.ScanLine(row));
  *this = std::move(resized);
}

std::size_t TBitmap::RowOffset(int row) const {
  if (row < 0 || row >= FHeight)
    throw EInvalidGraphic("Scan line index out of range: " + std::to_string(row));
  // In a bottom-up bitmap of 3 rows, the top row is stored last: row 0 maps to stored row 2.
  const int storedRow = FOrder == roTopDown ? row : FHeight - 1 - row;
  return static_cast<std::size_t>(storedRow) * static_cast<std::size_t>(FRowBytes);
}

std::uint8_t* TBitmap::ScanLine(int row) { return FStorage.data() + RowOffset(row); }
const std::uint8_t* TBitmap::ScanLine(int row) const { return FStorage.data() + RowOffset(row); }

void TBitmap::SetRowOrder(TRowOrder order) {
  if (order == FOrder) return;
  std::vector<std::uint8_t> flipped(FStorage.size());
  const std::size_t rowBytes = static_cast<std::size_t>(FRowBytes);
  // Mirroring the rows is its own inverse, so the same loop serves both directions.
  for (int row = 0; rowBytes > 0 && row < FHeight; ++row)
    std::copy_n(FStorage.data() + row * rowBytes, rowBytes, flipped.data() + (FHeight - 1 - row) * rowBytes);
  FStorage = std::move(flipped);
  FOrder = order;
}

void TBitmap::SetPalette(std::vector<TRgb> palette) {
  if (!IsIndexedFormat(FFormat)) throw EInvalidGraphic("Only 1, 4 and 8 bit bitmaps have a palette");
  // A shorter palette is accepted and the pixels are not touched; indices beyond its end then read
  // as black in ColorIn.
  if (static_cast<int>(palette.size()) > MaxPaletteSize(FFormat))
    throw EInvalidGraphic("Palette of " + std::to_string(palette.size()) + " entries is too large for " +
                          std::to_string(BitsPerPixel(FFormat)) + " bits per pixel");
  FColors = std::move(palette);
}

// The count is cut to what remains after `start`: asking for 10 entries from 250 of a 256-entry
// palette copies 6. `out` must have room for the entries copied.
int TBitmap::GetPaletteEntries(int start, int count, TRgb* out) const {
  const int size = static_cast<int>(FColors.size());
  if (start < 0 || count <= 0 || start >= size) return 0;
  const int copied = std::min(count, size - start);
  std::copy_n(FColors.begin() + start, copied, out);
  return copied;
}

void TBitmap::CheckInside(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    throw EInvalidGraphic("Pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                          SizeText(FWidth, FHeight) + " bitmap");
}

// `x` is not checked here, so the caller must keep it below FWidth.
TRgb TBitmap::ColorIn(const std::uint8_t* row, int x) const {
  if (!IsIndexedFormat(FFormat)) return ReadDirect(row, x, FFormat);
  const auto index = static_cast<std::size_t>(ReadIndex(row, x, FFormat));
  return index < FColors.size() ? FColors[index] : TRgb{};
}

void TBitmap::PutColorIn(std::uint8_t* row, int x, TRgb color) const {
  if (IsIndexedFormat(FFormat))
    WriteIndex(row, x, FFormat, NearestIndex(FColors, color));
  else
    WriteDirect(row, x, FFormat, color);
}

TRgb TBitmap::Pixel(int x, int y) const {
  // Needed although ScanLine checks the row, since nothing further on checks x.
  CheckInside(x, y);
  return ColorIn(ScanLine(y), x);
}

void TBitmap::SetPixel(int x, int y, TRgb color) {
  CheckInside(x, y);
  PutColorIn(ScanLine(y), x, color);
}

int TBitmap::PixelIndex(int x, int y) const {
  CheckInside(x, y);
  if (!IsIndexedFormat(FFormat)) throw EInvalidGraphic("Only 1, 4 and 8 bit bitmaps have palette indices");
  return ReadIndex(ScanLine(y), x, FFormat);
}

void TBitmap::SetPixelIndex(int x, int y, int index) {
  CheckInside(x, y);
  if (!IsIndexedFormat(FFormat)) throw EInvalidGraphic("Only 1, 4 and 8 bit bitmaps have palette indices");
  // The bound is what the format can hold, not the palette's length: with 10 entries at 8 bits,
  // index 200 is stored and reads as black.
  if (index < 0 || index >= MaxPaletteSize(FFormat))
    throw EInvalidGraphic("Palette index " + std::to_string(index) + " is too large for " +
                          std::to_string(BitsPerPixel(FFormat)) + " bits per pixel");
  WriteIndex(ScanLine(y), x, FFormat, index);
}

bool TBitmap::IndicesFit(TPixelFormat format) const {
  if (!IsIndexedFormat(FFormat) || static_cast<int>(FColors.size()) > MaxPaletteSize(format)) return false;
  // A format at least as wide can hold every stored index, so only narrowing needs the scan below.
  // The palette's size alone does not settle it, as pixels may hold indices past its end: going
  // from 8 to 4 bits, a single index of 16 rules out keeping them.
  if (BitsPerPixel(format) >= BitsPerPixel(FFormat)) return true;
  for (int y = 0; FWidth > 0 && y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x)
      if (PixelIndex(x, y) >= MaxPaletteSize(format)) return false;
  return true;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == FFormat) return;
  // Starts with the default palette of the new format, which PutColorIn matches against unless the
  // old palette is kept. Passing FOrder keeps the storage order unchanged.
  TBitmap converted(FWidth, FHeight, format, FOrder);
  const bool keepIndices = IsIndexedFormat(format) && IndicesFit(format);
  if (keepIndices) converted.FColors = FColors;
  for (int y = 0; FWidth > 0 && y < FHeight; ++y) {
    const std::uint8_t* from = ScanLine(y);
    std::uint8_t* to = converted.ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      if (keepIndices)
        WriteIndex(to, x, format, ReadIndex(from, x, FFormat));
      else
        converted.PutColorIn(to, x, ColorIn(from, x));  // an indexed target takes the nearest colour
    }
  }
  *this = std::move(converted);
}

/*
 * Keeps a JPEG picture as its encoded bytes together with the frame header read from them. Bitmaps
 * go to libjpeg row by row through EncodeBitmap and EncodeRows, while loaded data is kept as it
 * came. Both routes pass through TMarkerWalker, which checks the marker structure without decoding
 * pixels. FSource holds the bitmap behind the bytes, so that a new quality or grayscale setting
 * can encode again; it is empty for loaded data.
 */
#include "platform/JpegImage.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <jpeglib.h>

#include "platform/SafeFileWrite.h"

namespace {

// ---- Reading the marker structure -------------------------------------------------------------

constexpr unsigned char MarkerPrefix = 0xFF;
constexpr unsigned char StartOfImage = 0xD8;
constexpr unsigned char EndOfImage = 0xD9;
constexpr unsigned char StartOfScan = 0xDA;

bool IsFrameMarker(unsigned char m) {
  // SOF0..SOF15 less DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// These markers (restarts and TEM) have no length field, so Walk must not call NextSegment after
// them.
bool IsStandaloneMarker(unsigned char m) { return (m >= 0xD0 && m <= 0xD7) || m == 0x01; }

[[noreturn]] void Refuse(const std::string& reason) { throw EInvalidGraphic("Invalid JPEG data: " + reason); }

// FPos is the next unread byte. NextMarker leaves it just after the marker code, NextSegment just
// after the segment, and SkipEntropyCodedData on the 0xFF of the marker that ends the scan.
class TMarkerWalker {
public:
  explicit TMarkerWalker(std::string_view data) : FData(data) {}

  TJpegFrameHeader Walk() {
    if (FData.size() < 2 || Byte(0) != MarkerPrefix || Byte(1) != StartOfImage)
      Refuse("no start-of-image marker");
    FPos = 2;
    std::optional<TJpegFrameHeader> frame;
    for (;;) {
      const unsigned char marker = NextMarker();
      if (marker == EndOfImage) {
        if (!frame) Refuse("no frame header");
        return *frame;
      }
      if (IsStandaloneMarker(marker)) continue;
      if (marker == StartOfImage)
        Refuse("second start-of-image marker at offset " + std::to_string(FPos - 2));
      const std::string_view segment = NextSegment();
      // The first frame header wins; the segment of a later one is stepped over without being
      // parsed.
      if (IsFrameMarker(marker) && !frame) frame = ParseFrame(marker, segment);
      if (marker == StartOfScan) {
        if (!frame) Refuse("no frame header before the scan");
        // Coded data follows the scan header without a length, so its end has to be searched for.
        // The loop then goes on, since a file may hold several scans.
        SkipEntropyCodedData();
      }
    }
  }

private:
  unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(FData[i]); }

  unsigned char NextMarker() {
    if (FPos >= FData.size()) Refuse("truncated, no end-of-image marker");
    if (Byte(FPos) != MarkerPrefix) Refuse("marker expected at offset " + std::to_string(FPos));
    while (FPos < FData.size() && Byte(FPos) == MarkerPrefix) ++FPos;  // fill bytes
    if (FPos >= FData.size()) Refuse("truncated, no end-of-image marker");
    return Byte(FPos++);
  }

  // The body of the segment that starts at FPos with its 2-byte length.
  std::string_view NextSegment() {
    if (FPos + 2 > FData.size()) Refuse("truncated inside a segment header");
    // The length is big-endian and counts its own two bytes: 00 11 is 17, which leaves a body of
    // 15 bytes.
    const std::size_t length = (std::size_t{Byte(FPos)} << 8) | Byte(FPos + 1);
    if (length < 2) Refuse("segment length below 2 at offset " + std::to_string(FPos));
    if (FPos + length > FData.size()) Refuse("truncated inside a segment");
    const std::string_view body = FData.substr(FPos + 2, length - 2);
    FPos += length;
    return body;
  }

  // Reads the fixed start of the frame header: one byte of precision, two each of height and
  // width, one of component count. Height comes before width, and 01 E0 gives 480.
  TJpegFrameHeader ParseFrame(unsigned char marker, std::string_view body) const {
    if (body.size() < 6) Refuse("frame header too short");
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(body[i]); };
    TJpegFrameHeader h;
    h.Marker = marker;
    h.Precision = at(0);
    h.Height = (at(1) << 8) | at(2);
    h.Width = (at(3) << 8) | at(4);
    h.Components = at(5);
    if (h.Width == 0 || h.Height == 0) Refuse("frame header gives no size");
    return h;
  }

  // Entropy-coded data runs to the next marker that is neither a stuffed zero nor a restart.
  void SkipEntropyCodedData() {
    while (FPos + 1 < FData.size()) {
      // Most of a scan is coded bytes other than 0xFF: memchr jumps to the next candidate.
      const void* prefix = std::memchr(FData.data() + FPos, MarkerPrefix, FData.size() - 1 - FPos);
      if (prefix == nullptr) break;
      FPos = static_cast<std::size_t>(static_cast<const char*>(prefix) - FData.data());
      const unsigned char next = Byte(FPos + 1);
      if (next != 0x00 && next != MarkerPrefix && !(next >= 0xD0 && next <= 0xD7)) return;
      // Advances by one byte only: in FF FF D9 the second 0xFF must be looked at again, as it
      // starts the real marker.
      ++FPos;
    }
    Refuse("truncated inside the scan data");
  }

  std::string_view FData;
  std::size_t FPos = 0;
};

// ---- Encoding ----------------------------------------------------------------------------------

// libjpeg's default error handler ends the process; ours jumps back to the encoder with the text.
struct TJumpingErrorManager {
  // Must stay the first member: libjpeg knows only the address of Base, and JumpBack casts it back
  // to the whole struct.
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void JumpBack(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<TJumpingErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, manager->Message);
  // libjpeg requires that error_exit does not return to it.
  std::longjmp(manager->Jump, 1);
}

// Replaces libjpeg's default output, which prints messages to stderr.
void IgnoreWarning(j_common_ptr) {}

// Row y of the bitmap (from the top) as red-green-blue triples.
void FillRgbRow(const TBitmap& bitmap, int y, unsigned char* out) {
  const std::uint8_t* row = bitmap.ScanLine(y);
  const TPixelFormat format = bitmap.PixelFormat();
  const int width = bitmap.Width();
  // The common formats are read in place, each with its own fixed step, which the compiler can
  // turn into wide moves.
  if (format == pf24bit) {
    // The row is stored blue, green, red, so the three bytes are written in reverse.
    for (int x = 0; x < width; ++x, row += 3) *out++ = row[2], *out++ = row[1], *out++ = row[0];
    return;
  }
  if (format == pf32bit || format == pfDevice) {
    for (int x = 0; x < width; ++x, row += 4) *out++ = row[2], *out++ = row[1], *out++ = row[0];
    return;
  }
  for (int x = 0; x < width; ++x) {
    const TRgb c = bitmap.Pixel(x, y);
    *out++ = c.Red, *out++ = c.Green, *out++ = c.Blue;
  }
}

struct TEncodeRequest {
  const TBitmap* Bitmap;
  unsigned char* RowBuffer;  // room for one row of red-green-blue triples
  int Quality;
  bool Grayscale;
};

// Runs libjpeg with plain buffers only: no object with a destructor lives in this frame, so the
// error jump skips nothing. On success *out holds a malloc'ed file the caller frees.
bool EncodeRows(const TEncodeRequest& request, unsigned char** out, unsigned long* outSize, char* message) {
  jpeg_compress_struct cinfo;
  // Zeroed so that jpeg_destroy_compress finds no memory manager to release if
  // jpeg_create_compress itself fails.
  std::memset(&cinfo, 0, sizeof cinfo);
  TJumpingErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.Base);
  errors.Base.error_exit = JumpBack;
  errors.Base.output_message = IgnoreWarning;
  // Set before the first libjpeg call that can fail, since JumpBack needs a valid target. A jump
  // lands here with a nonzero value.
  if (setjmp(errors.Jump)) {
    std::memcpy(message, errors.Message, JMSG_LENGTH_MAX);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(request.Bitmap->Width());
  cinfo.image_height = static_cast<JDIMENSION>(request.Bitmap->Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);  // JFIF 1.01, 8 bits, YCbCr, standard Huffman tables
  // Has to follow jpeg_set_defaults, which would choose YCbCr again. The input rows stay RGB;
  // libjpeg reduces them to luminance.
  if (request.Grayscale) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&cinfo, request.Quality, TRUE);  // TRUE keeps the tables baseline
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPROW row = request.RowBuffer;
  // jpeg_write_scanlines advances next_scanline, which is both the loop counter and the bitmap row
  // to fetch.
  while (cinfo.next_scanline < cinfo.image_height) {
    FillRgbRow(*request.Bitmap, static_cast<int>(cinfo.next_scanline), row);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Owns the row buffer and throws on behalf of EncodeRows, whose frame must hold nothing with a
// destructor. Both Assign overloads turn empty bitmaps away before calling it.
std::string EncodeBitmap(const TBitmap& bitmap, int quality, bool grayscale) {
  std::vector<unsigned char> rowBuffer(static_cast<std::size_t>(bitmap.Width()) * 3);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  const TEncodeRequest request{&bitmap, rowBuffer.data(), quality, grayscale};
  const bool encoded = EncodeRows(request, &buffer, &size, message);
  std::string bytes = encoded ? std::string(reinterpret_cast<const char*>(buffer), size) : std::string();
  std::free(buffer);
  if (!encoded) throw EInvalidGraphic(std::string("JPEG encoding failed: ") + message);
  return bytes;
}

}  // namespace

TJpegFrameHeader ReadJpegFrameHeader(std::string_view data) { return TMarkerWalker(data).Walk(); }

TJpegImage::TJpegImage() = default;

std::unique_ptr<TGraphic> TJpegImage::Clone() const { return std::make_unique<TJpegImage>(*this); }

// Encodes again from the source bitmap, not from the JPEG bytes, so repeated changes do not add up
// losses. Without a source, as after LoadFromData, the bytes stay as they are and the value
// applies to the next Assign. If encoding fails, the old quality is restored to match the bytes
// still held.
void TJpegImage::SetCompressionQuality(int quality) {
  if (quality < 1 || quality > 100)
    throw EInvalidGraphic("JPEG quality " + std::to_string(quality) + " is outside 1 to 100");
  if (quality == FQuality) return;
  const int previous = FQuality;
  FQuality = quality;
  try {
    if (FSource) Encode();
  } catch (...) {
    FQuality = previous;
    throw;
  }
}

void TJpegImage::SetGrayscale(bool grayscale) {
  if (grayscale == FGray) return;
  FGray = grayscale;
  try {
    if (FSource) Encode();
  } catch (...) {
    // The early return above ensures that the old value was the opposite of the new one.
    FGray = !grayscale;
    throw;
  }
}

void TJpegImage::Assign(const TBitmap& bitmap) {
  if (bitmap.Empty()) {
    // The temporary selects the overload below, which does the clearing.
    Assign(TBitmap());
    return;
  }
  // Encoded before the copy is made: a refused bitmap costs no copy, and leaves nothing changed.
  std::string bytes = EncodeBitmap(bitmap, FQuality, FGray);
  Keep(std::move(bytes), std::make_shared<const TBitmap>(bitmap));
}

void TJpegImage::Assign(TBitmap&& bitmap) {
  // An empty bitmap clears the picture, but the quality and grayscale settings remain for the next
  // one.
  if (bitmap.Empty()) {
    FBytes.clear();
    FHeader = {};
    FSource.reset();
    return;
  }
  // Encoding comes before the move because it reads the pixels, and if it throws, the caller still
  // has its bitmap.
  std::string bytes = EncodeBitmap(bitmap, FQuality, FGray);
  Keep(std::move(bytes), std::make_shared<const TBitmap>(std::move(bitmap)));
}

void TJpegImage::Keep(std::string bytes, std::shared_ptr<const TBitmap> source) {
  // Parsed before any member changes, so a throw here leaves the old picture whole.
  const TJpegFrameHeader header = ReadJpegFrameHeader(bytes);
  FSource = std::move(source);
  FBytes = std::move(bytes);
  FHeader = header;
}

// Needs a non-null FSource, which both setters check. The new bytes are built aside, so a failed
// encoding leaves FBytes and FHeader as they were.
void TJpegImage::Encode() {
  std::string bytes = EncodeBitmap(*FSource, FQuality, FGray);
  FHeader = ReadJpegFrameHeader(bytes);
  FBytes = std::move(bytes);
}

void TJpegImage::LoadFromData(std::string data) {
  const TJpegFrameHeader header = ReadJpegFrameHeader(data);
  FBytes = std::move(data);
  FHeader = header;
  // The former bitmap no longer matches the bytes; if it were kept, a later quality change would
  // replace the loaded picture with the old one.
  FSource.reset();
}

void TJpegImage::LoadFromStream(std::istream& in) {
  std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw Exception("Stream read error");
  LoadFromData(std::move(data));
}

void TJpegImage::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception("Cannot open file \"" + path + "\". " + std::strerror(errno));
  LoadFromStream(in);
}

// Writes the stored bytes without encoding again, so loaded data comes out byte for byte; an empty
// picture writes nothing.
void TJpegImage::SaveToStream(std::ostream& out) const {
  out.write(FBytes.data(), static_cast<std::streamsize>(FBytes.size()));
  if (!out) throw Exception("Stream write error");
}

void TJpegImage::SaveToFile(const std::string& path) const {
  WriteFileSafely(path, [this](std::ostream& out) { SaveToStream(out); });
}

#pragma once
// A JPEG picture: the bytes of one JPEG file, kept exactly as they were loaded or encoded. Its
// size comes from the file's frame header; the program never decodes JPEG data. A picture filled
// from a bitmap is encoded with libjpeg as a baseline JFIF 1.01 file, 8 bits per component, three
// colour components (one when greyscale is asked for).

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Graphic.h"

// What a JPEG file's frame header (its SOFn segment) says.
struct TJpegFrameHeader {
  int Marker = 0;     // 0xC0 baseline, 0xC1 extended sequential, 0xC2 progressive, ...
  int Precision = 0;  // bits per component
  int Width = 0;
  int Height = 0;
  int Components = 0;
  bool Baseline() const { return Marker == 0xC0; }
};

// Walks the markers of a JPEG file, without decoding it, from the start-of-image marker to the
// end-of-image marker, and returns its frame header. Bytes after the end-of-image marker are
// allowed. Throws EInvalidGraphic, naming the fault, when the data does not start a JPEG file, is
// cut short, has no frame header before its scan, or has a frame header without a size.
TJpegFrameHeader ReadJpegFrameHeader(std::string_view data);

class TJpegImage final : public TGraphic {
public:
  static constexpr int DefaultQuality = 80;

  // An empty picture: no data, size 0 x 0, quality 80, colour.
  TJpegImage();

  bool Empty() const override { return FBytes.empty(); }
  int Width() const override { return FHeader.Width; }
  int Height() const override { return FHeader.Height; }
  std::unique_ptr<TGraphic> Clone() const override;

  // The frame header of the data (all zero when empty).
  const TJpegFrameHeader& FrameHeader() const { return FHeader; }
  // The complete JPEG file, from its start-of-image marker on.
  const std::string& Data() const { return FBytes; }

  // The quality used when encoding, 1 (smallest file) to 100 (best picture). Throws
  // EInvalidGraphic outside that range. A picture filled from a bitmap is encoded again at the new
  // quality; loaded data is never re-encoded.
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int quality);
  // Greyscale encoding (one component) instead of colour; re-encodes as the quality setter does.
  bool Grayscale() const { return FGray; }
  void SetGrayscale(bool grayscale);

  // Encodes `bitmap` (any pixel format; alpha is dropped) with the current quality and colour
  // setting and keeps it for re-encoding: a copy, or the bitmap itself when it is handed over.
  // Copies of the picture share that bitmap, which nothing changes. An empty bitmap makes the
  // picture empty. Throws EInvalidGraphic when libjpeg refuses; the picture is then unchanged.
  void Assign(const TBitmap& bitmap);
  void Assign(TBitmap&& bitmap);

  // Replaces the picture by the JPEG file `data`, kept byte for byte. Throws EInvalidGraphic (see
  // ReadJpegFrameHeader) for data that is not a whole JPEG file; the picture is then unchanged.
  void LoadFromData(std::string data);
  // Reads the stream to its end, then as LoadFromData.
  void LoadFromStream(std::istream& in);
  // Reads a file, then as LoadFromData. Throws Exception when the file cannot be read.
  void LoadFromFile(const std::string& path);

  // Writes the JPEG file byte for byte (nothing for an empty picture). Throws Exception "Stream
  // write error" when the stream cannot be written.
  void SaveToStream(std::ostream& out) const;
  // Saves the JPEG file through the safe saving (platform/SafeFileWrite.h): complete or as it was.
  // Throws its ESaveError when the file cannot be written.
  void SaveToFile(const std::string& path) const;

private:
  void Encode();
  // Takes the encoding `bytes` of `source` as the picture's data.
  void Keep(std::string bytes, std::shared_ptr<const TBitmap> source);

  std::string FBytes;
  TJpegFrameHeader FHeader;
  int FQuality = DefaultQuality;
  bool FGray = false;
  // The bitmap last assigned, while the data is its encoding; shared with the picture's copies.
  std::shared_ptr<const TBitmap> FSource;
};

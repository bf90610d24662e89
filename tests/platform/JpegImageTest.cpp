/*
 * Checks how TJpegImage encodes bitmaps, loads stored JPEG data, saves it and copies itself. Two
 * sources of data feed the tests: real encodings of small test bitmaps, and a hand-built marker
 * sequence that passes for a file only while nothing decodes it. Comparing the picture's bytes
 * before and after a call shows whether it re-encoded, kept or replaced them. Where ImageMagick is
 * installed, its decoder also judges the encoded colours, so that the encoder is not checked only
 * against the class's own reader.
 */
#include "platform/JpegImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/ExpectThrow.h"
#include "tests/support/TestBitmaps.h"

namespace {

namespace fs = std::filesystem;

const TRgb Red{255, 0, 0};
const TRgb Green{0, 255, 0};
const TRgb Blue{0, 0, 255};
const TRgb White{255, 255, 255};

// Runs a shell command and returns what it wrote to standard output. The exit status is dropped,
// and a pipe that cannot be opened gives "", so a failed command shows up only as text the
// caller's expectations do not find.
std::string Capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  // Appending by count, not as a C string, keeps any zero bytes in the output.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// A folder that lives as long as the object. Its name depends only on the process id, so two
// objects alive at once in one process would share it, and the first one destroyed would delete
// the other's files.
class TempDir {
public:
  TempDir() : FPath(fs::temp_directory_path() / ("corpulix-jpeg-" + std::to_string(::getpid()))) {
    fs::create_directories(FPath);
  }
  ~TempDir() { fs::remove_all(FPath); }
  std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
  fs::path FPath;
};

// Reads in binary mode, so the bytes can be compared exactly. A file that cannot be opened gives
// "".
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A JPEG file's marker skeleton, made by hand: it has a valid structure but no decodable data,
// so only a reader that never decodes accepts it.
std::string HandMadeJpeg(int width, int height, std::string trailer = "") {
  // Pieces that contain a zero byte are built with an explicit length, because a plain literal
  // would end at the first zero.
  std::string d = "\xFF\xD8";
  // The literal has 8 characters and the count of 9 takes in its terminating zero, which completes
  // the "JFIF\0" body. The length field says 7: its own 2 bytes and these 5.
  d += std::string("\xFF\xE0\x00\x07JFIF", 9);  // APP0, 5 bytes of body
  d += "\xFF\xFF";                              // fill byte before the next marker
  // The marker's FF is the last byte appended above. Length 17 covers 2 length bytes, 1 for
  // precision, 4 for the size, 1 for the component count and 3 for each of 3 components.
  d += std::string("\xC0\x00\x11\x08", 4);      // SOF0, length 17, 8 bits
  // Height precedes width in a frame header, each with its high byte first: 200 is 00 C8 and 300
  // is 01 2C.
  d += static_cast<char>(height >> 8), d += static_cast<char>(height & 0xFF);
  d += static_cast<char>(width >> 8), d += static_cast<char>(width & 0xFF);
  d += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  d += std::string("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 14);  // SOS
  // Neither FF 00 nor FF D0 ends a scan, so a reader that stopped at the first FF here would miss
  // the real end marker.
  d += std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7);  // scan data: a stuffed FF, a restart
  d += "\xFF\xD9";
  return d + trailer;
}

TEST(JpegImage, EncodesABaselineColourJfifFileOfTheBitmapsSize) {
  TJpegImage jpeg;
  EXPECT_TRUE(jpeg.Empty());
  EXPECT_EQ(jpeg.CompressionQuality(), 80);
  jpeg.Assign(Quadrants(64, 48));

  const TJpegFrameHeader& h = jpeg.FrameHeader();
  EXPECT_TRUE(h.Baseline());
  EXPECT_EQ(h.Precision, 8);
  EXPECT_EQ(h.Components, 3);
  EXPECT_EQ(jpeg.Width(), 64);
  EXPECT_EQ(jpeg.Height(), 48);
  const std::string& d = jpeg.Data();
  EXPECT_EQ(d.substr(0, 2), "\xFF\xD8");
  // The start marker fills offsets 0 and 1, and these 9 bytes fill 2 to 10, which puts the version
  // at 11.
  EXPECT_EQ(d.substr(2, 9), std::string("\xFF\xE0\x00\x10JFIF\x00", 9));
  EXPECT_EQ(d.substr(11, 2), std::string("\x01\x01", 2)) << "JFIF version 1.01";
  EXPECT_EQ(d.substr(d.size() - 2), "\xFF\xD9");
}

TEST(JpegImage, AnIndependentDecoderReadsTheColoursWhereTheyWerePut) {
  if (std::system("identify -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir dir;
  for (TPixelFormat format : {pf24bit, pf32bit, pf8bit, pf16bit}) {
    TJpegImage jpeg;
    jpeg.Assign(Quadrants(64, 48, format));
    const std::string path = dir.File("quadrants.jpg");
    jpeg.SaveToFile(path);

    const std::string info = Capture("identify -verbose " + path);
    EXPECT_NE(info.find("Geometry: 64x48+0+0"), std::string::npos) << info;
    EXPECT_NE(info.find("Interlace: None"), std::string::npos) << "sequential, not progressive";
    EXPECT_NE(info.find("jpeg:sampling-factor: 2x2,1x1,1x1"), std::string::npos) << "three components";
    EXPECT_NE(info.find("Quality: 80"), std::string::npos);
    // file(1) reads the markers on its own and names the coding process.
    if (std::system("file --version > /dev/null 2>&1") == 0) {
      const std::string kind = Capture("file -b " + path);
      for (const char* part : {"JFIF standard 1.01", "baseline", "precision 8", "64x48", "components 3"})
        EXPECT_NE(kind.find(part), std::string::npos) << part << " not in: " << kind;
    }

    // Each quadrant's centre, as the decoder sees it, within a JPEG's tolerance.
    const std::string pixels = Capture(
        "identify -format '%[fx:int(255*p{16,12}.r)] %[fx:int(255*p{16,12}.g)] %[fx:int(255*p{16,12}.b)] "
        "%[fx:int(255*p{48,12}.r)] %[fx:int(255*p{48,12}.g)] %[fx:int(255*p{48,12}.b)] "
        "%[fx:int(255*p{16,36}.r)] %[fx:int(255*p{16,36}.g)] %[fx:int(255*p{16,36}.b)] "
        "%[fx:int(255*p{48,36}.r)] %[fx:int(255*p{48,36}.g)] %[fx:int(255*p{48,36}.b)]' " +
        path);
    std::istringstream in(pixels);
    // The order must match the points printed above: top left, top right, bottom left, bottom
    // right. Quadrants are 32x24, so their centres lie at x 16 or 48 and y 12 or 36. With 2x2
    // sampling a coding unit covers 16x16 pixels; the edge at y 24 falls in rows 16 to 31, while
    // the centres lie in rows 0 to 15 and 32 to 47, clear of mixed colours.
    for (const TRgb expected : {Red, Green, Blue, White}) {
      // Missing output leaves values that still pass for a channel expected to be 0, but each of
      // the four colours has a channel of 255, which then fails.
      int r = -1, g = -1, b = -1;
      in >> r >> g >> b;
      EXPECT_NEAR(r, expected.Red, 8) << "format " << format << ": " << pixels;
      EXPECT_NEAR(g, expected.Green, 8) << "format " << format << ": " << pixels;
      EXPECT_NEAR(b, expected.Blue, 8) << "format " << format << ": " << pixels;
    }
  }
}

TEST(JpegImage, QualityAndGreyscaleReEncodeTheAssignedBitmap) {
  TJpegImage jpeg;
  jpeg.Assign(Quadrants(64, 48));
  const std::size_t atDefault = jpeg.Data().size();
  jpeg.SetCompressionQuality(10);
  EXPECT_LT(jpeg.Data().size(), atDefault);
  jpeg.SetGrayscale(true);
  EXPECT_EQ(jpeg.FrameHeader().Components, 1);
  EXPECT_EQ(jpeg.Width(), 64);

  EXPECT_THROW_MSG(jpeg.SetCompressionQuality(0), EInvalidGraphic, "JPEG quality 0 is outside 1 to 100");
  EXPECT_THROW_MSG(jpeg.SetCompressionQuality(101), EInvalidGraphic, "JPEG quality 101 is outside 1 to 100");
  // A refused setting leaves the last accepted one in force.
  EXPECT_EQ(jpeg.CompressionQuality(), 10);

  // Loaded data is the user's file: settings never re-encode it.
  const std::string file = HandMadeJpeg(300, 200);
  // The picture held an assigned bitmap until now. Had the load left it in use, the setters below
  // would replace the file's bytes with an encoding of the old bitmap.
  jpeg.LoadFromData(file);
  jpeg.SetCompressionQuality(95);
  jpeg.SetGrayscale(false);
  EXPECT_EQ(jpeg.Data(), file);

  // An empty bitmap clears the picture instead of raising an encoding error.
  jpeg.Assign(TBitmap());
  EXPECT_TRUE(jpeg.Empty());
  EXPECT_EQ(jpeg.Width(), 0);
}

TEST(JpegImage, LibjpegErrorsBecomeExceptionsAndLeaveThePictureAlone) {
  TJpegImage jpeg;
  jpeg.Assign(Quadrants(8, 8));
  const std::string before = jpeg.Data();
  try {
    // libjpeg's JPEG_MAX_DIMENSION is 65500, so this width is one past it.
    jpeg.Assign(TBitmap(65501, 1));  // wider than a JPEG frame can be
    ADD_FAILURE() << "a 65501-pixel-wide bitmap was encoded";
  } catch (const EInvalidGraphic& e) {
    // Searching backwards from position 0 makes this a prefix test; the rest of the message is
    // left open.
    EXPECT_EQ(std::string(e.what()).rfind("JPEG encoding failed: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(jpeg.Data(), before);
  EXPECT_EQ(jpeg.Width(), 8);
}

TEST(JpegImage, LoadsStoredDataUnchangedAndReadsOnlyTheFrameHeader) {
  const std::string file = HandMadeJpeg(300, 200, "trailing bytes after the image");
  TJpegImage jpeg;
  std::istringstream in(file);
  jpeg.LoadFromStream(in);
  EXPECT_EQ(jpeg.Data(), file);
  EXPECT_EQ(jpeg.Width(), 300);
  EXPECT_EQ(jpeg.Height(), 200);
  EXPECT_TRUE(jpeg.FrameHeader().Baseline());

  std::ostringstream out;
  jpeg.SaveToStream(out);
  EXPECT_EQ(out.str(), file);

  TempDir dir;
  jpeg.SaveToFile(dir.File("copy.jpg"));
  EXPECT_EQ(ReadFile(dir.File("copy.jpg")), file);
  TJpegImage again;
  again.LoadFromFile(dir.File("copy.jpg"));
  EXPECT_EQ(again.Data(), file);
}

TEST(JpegImage, RefusesDataThatIsNotAWholeJpegFile) {
  const std::string good = HandMadeJpeg(3, 2);
  struct Case {
    std::string Data;
    std::string Message;
  };
  // Offsets in the messages count from the start of the data. After the two-byte start marker the
  // next marker is due at 2, and its segment's length field is at 4. The segment cut short
  // declares 16 bytes, 14 of them body, but only "JF" follows.
  const Case cases[] = {
      {"", "Invalid JPEG data: no start-of-image marker"},
      {"GIF89a", "Invalid JPEG data: no start-of-image marker"},
      {"\xFF\xD8", "Invalid JPEG data: truncated, no end-of-image marker"},
      {std::string("\xFF\xD8\xFF\xD9", 4), "Invalid JPEG data: no frame header"},
      {std::string("\xFF\xD8\xFF\xE0\x00\x10JF", 8), "Invalid JPEG data: truncated inside a segment"},
      {std::string("\xFF\xD8\xFF\xE0\x00\x01", 6), "Invalid JPEG data: segment length below 2 at offset 4"},
      {std::string("\xFF\xD8\x12", 3), "Invalid JPEG data: marker expected at offset 2"},
      {std::string("\xFF\xD8\xFF\xDA\x00\x02\x00\xFF\xD9", 9),
       "Invalid JPEG data: no frame header before the scan"},
      {good.substr(0, good.size() - 2), "Invalid JPEG data: truncated inside the scan data"},
      {HandMadeJpeg(0, 2), "Invalid JPEG data: frame header gives no size"},
  };
  for (const Case& c : cases) {
    TJpegImage jpeg;
    // Loading a good picture first gives each refused load something it could damage.
    jpeg.LoadFromData(good);
    EXPECT_THROW_MSG(jpeg.LoadFromData(c.Data), EInvalidGraphic, c.Message);
    EXPECT_EQ(jpeg.Data(), good) << "a refused load keeps the previous picture";
  }
}

TEST(JpegImage, EveryTruncationOfARealFileIsRefused) {
  TJpegImage encoded;
  encoded.Assign(Quadrants(16, 16));
  // A reference into the encoded picture, which must therefore stay unchanged while the loop cuts
  // prefixes from it.
  const std::string& file = encoded.Data();
  for (std::size_t length = 0; length < file.size(); ++length) {
    TJpegImage jpeg;
    EXPECT_THROW(jpeg.LoadFromData(file.substr(0, length)), EInvalidGraphic) << length << " bytes";
  }
  TJpegImage whole;
  // The uncut file loads, so the refusals above come from the cuts and not from the file itself.
  whole.LoadFromData(file);
  EXPECT_EQ(whole.Width(), 16);
}

TEST(JpegImage, StreamAndFileFailuresAreReported) {
  TJpegImage jpeg;
  jpeg.Assign(Quadrants(8, 8));
  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  EXPECT_THROW_MSG(jpeg.SaveToStream(broken), Exception, "Stream write error");
  // A folder that surely does not exist: one inside a fresh folder of the test's own.
  TempDir dir;
  const std::string missing = dir.File("missing/banner.jpg");
  EXPECT_THROW_MSG(jpeg.LoadFromFile(missing), Exception,
                   "Cannot open file \"" + missing + "\". No such file or directory");
  EXPECT_THROW_MSG(jpeg.SaveToFile(missing), Exception,
                   "Cannot create file \"" + missing + "\". No such file or directory");
  // A failed save does not create the folders its path lacks.
  EXPECT_FALSE(fs::exists(dir.File("missing")));
  EXPECT_EQ(jpeg.Width(), 8);
  // A pipe (here with a reader waiting, so that opening it does not hang) is no file to save a
  // picture in: the save is refused, as every save of the program refuses it.
  const std::string pipe = dir.File("pipe.jpg");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for reading without O_NONBLOCK would wait for a writer, and the test would hang
  // here.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_THROW_MSG(jpeg.SaveToFile(pipe), Exception, "Cannot create file \"" + pipe + "\". Invalid argument");
  char byte;
  // End of file gives 0 and an empty pipe still held by a writer gives -1; either way, no byte
  // arrived before the refusal.
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
}

TEST(JpegImage, CopiesAreIndependent) {
  TJpegImage jpeg;
  jpeg.Assign(Quadrants(8, 8));
  std::unique_ptr<TGraphic> copy = jpeg.Clone();
  jpeg.SetCompressionQuality(20);
  // Clone returns the base type, so the cast also checks that the copy is still a JPEG picture.
  // The unique_ptr keeps ownership.
  auto* copied = dynamic_cast<TJpegImage*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->CompressionQuality(), 80);
  EXPECT_NE(copied->Data(), jpeg.Data());
  copied->SetCompressionQuality(20);  // the copy kept the bitmap too
  // Equal bytes need the same bitmap, the same quality and an encoder that gives the same output
  // each time.
  EXPECT_EQ(copied->Data(), jpeg.Data());
}

// A bitmap handed over is kept without a copy and shared by the picture's copies: it must encode
// as a copied one, and a copy must keep it when the original picture takes another bitmap.
TEST(JpegImage, AHandedOverBitmapEncodesAndReEncodesAsACopiedOne) {
  const TBitmap bitmap = Quadrants(16, 16);
  TJpegImage copied;
  copied.Assign(bitmap);
  TJpegImage handed;
  // The temporary can be given up to the picture, whereas the const bitmap above cannot be moved
  // from.
  handed.Assign(TBitmap(bitmap));
  EXPECT_EQ(handed.Data(), copied.Data());

  std::unique_ptr<TGraphic> clone = handed.Clone();
  handed.Assign(Quadrants(8, 8));
  auto* cloned = dynamic_cast<TJpegImage*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  // Changing to greyscale forces a new encoding, which can match only if the clone still has the
  // 16x16 bitmap after the original took the 8x8 one.
  cloned->SetGrayscale(true);
  copied.SetGrayscale(true);
  EXPECT_EQ(cloned->Width(), 16);
  EXPECT_EQ(cloned->Data(), copied.Data());
}

}  // namespace

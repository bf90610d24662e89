// A page with bitmap and JPEG images, drawn whole and clipped, passes every reader, and poppler's
// rendering shows each picture's colours where they were put.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "platform/JpegImage.h"
#include "tests/pdf/PdfTestFiles.h"
#include "tests/support/PdfReaders.h"
#include "tests/support/TestBitmaps.h"

namespace {

const TRgb Red{255, 0, 0};
const TRgb Green{0, 255, 0};
const TRgb Blue{0, 0, 255};
const TRgb White{255, 255, 255};
const TRgb Yellow{255, 255, 0};
const TRgb Navy{0, 0, 128};
const TRgb Grey{128, 128, 128};

// A binary PPM (P6) of 8-bit samples, as pdftoppm writes it.
struct Rendering {
  int Width = 0;
  int Height = 0;
  std::string Samples;
  TRgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 3;
    return {static_cast<std::uint8_t>(Samples[i]), static_cast<std::uint8_t>(Samples[i + 1]),
            static_cast<std::uint8_t>(Samples[i + 2])};
  }
};

Rendering ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Rendering r;
  in >> magic >> r.Width >> r.Height >> maxValue;
  in.get();  // the single blank after the header
  if (magic != "P6" || maxValue != 255) return {};
  r.Samples.resize(static_cast<std::size_t>(r.Width) * r.Height * 3);
  in.read(r.Samples.data(), static_cast<std::streamsize>(r.Samples.size()));
  return r;
}

::testing::AssertionResult Near(TRgb actual, TRgb expected, int x, int y) {
  auto off = [](int a, int b) { return std::abs(a - b) > 12; };
  if (off(actual.Red, expected.Red) || off(actual.Green, expected.Green) || off(actual.Blue, expected.Blue))
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << int{actual.Red} << ", " << int{actual.Green} << ", "
           << int{actual.Blue} << "), expected (" << int{expected.Red} << ", " << int{expected.Green} << ", "
           << int{expected.Blue} << ")";
  return ::testing::AssertionSuccess();
}

TEST(ImagePage, PicturesAppearWithTheirColoursWhereTheyWereDrawn) {
  TPdfDoc doc;
  doc.OpenDocument();
  doc.AddPage();
  TPdfCanvas* canvas = doc.GetCanvas();
  canvas->SetFillColor(0x808080);  // a grey ground, so that white pixels and bare page differ
  canvas->AppendRectangle(0, 0, 596, 842);
  canvas->FillPath();

  doc.AddImage("Quadrants", MakeImageObject(Quadrants(2, 2, pf32bit), "Pdf-Bitmap"));
  TBitmap indexed(2, 1, pf4bit);
  indexed.SetPixel(0, 0, Yellow);
  indexed.SetPixel(1, 0, Navy);
  doc.AddImage("Indexed", MakeImageObject(indexed, "Pdf-Bitmap"));
  TJpegImage jpeg;
  jpeg.Assign(Quadrants(64, 48, pf24bit));
  doc.AddImage("Snapshot", MakeImageObject(jpeg, "Pdf-Jpeg"));

  // Page y runs upwards from the bottom of the 842-point page; the rendering's rows run downwards.
  canvas->DrawXObject("Quadrants", 50, 542, 200, 200);  // rendering rows 100 to 300
  canvas->DrawXObject("Indexed", 300, 642, 200, 100);   // rows 100 to 200
  canvas->DrawXObject("Snapshot", 300, 300, 128, 96);   // rows 446 to 542, stretched
  canvas->DrawXObjectEx("Snapshot", 50, 352, 64, 48,    // its own size, rows 442 to 490,
                        50, 376, 64, 24);               // cut to its top half
  canvas->DrawXObject("Quadrants", 50, 100, 20, 20);    // a second, smaller drawing

  const std::string path = SaveTestFile(doc, "image-page.pdf");
  ASSERT_TRUE(PassesPdfReaders(path));
  const CommandResult render = RunCommand("pdftoppm -r 72 -singlefile " + ShellQuoted(path) + " " +
                                          ShellQuoted(path.substr(0, path.size() - 4)));
  ASSERT_EQ(render.ExitCode, 0) << render.Errors;
  const Rendering page = ReadPpm(path.substr(0, path.size() - 4) + ".ppm");
  ASSERT_EQ(page.Width, 596);
  ASSERT_EQ(page.Height, 842);

  struct Probe {
    int X, Y;
    TRgb Expected;
  };
  const Probe probes[] = {
      {100, 150, Red},    {200, 150, Green}, {100, 250, Blue}, {200, 250, White},  // bitmap
      {30, 150, Grey},    {270, 250, Grey},                                        // beside it
      {350, 150, Yellow}, {450, 150, Navy},                                        // indexed
      {332, 470, Red},    {396, 470, Green}, {332, 518, Blue}, {396, 518, White},  // stretched JPEG
      {66, 454, Red},     {98, 454, Green},                                        // clipped JPEG
      {66, 480, Grey},    {98, 480, Grey},                                         // its cut-off half
      {55, 727, Red},     {65, 727, Green},  {55, 737, Blue},                      // the second drawing
  };
  for (const Probe& p : probes) EXPECT_TRUE(Near(page.At(p.X, p.Y), p.Expected, p.X, p.Y));
}

}  // namespace

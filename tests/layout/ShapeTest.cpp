// Rectangles and lines: dash patterns, the path, the painting operator, and what writes nothing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/PRShapes.h"
#include "pdf/PdfCanvas.h"
#include "tests/layout/LayoutTestFiles.h"
#include "tests/layout/TestSheet.h"
#include "tests/support/PdfReaders.h"

namespace {

using Lines = std::vector<std::string>;

// A clear pen leaves out the dash line and the stroke, so the closed path is only filled (h, f),
// yet the line colour and width are still written. Edges end one unit inside the size: the right
// is 209 + 513 - 1 = 721, and on the 1129 high page the top is 1129 - 65 = 1064 and the bottom
// 1064 - 3 + 1 = 1062.
TEST(ShapeTest, TheBlackBarIsAFilledPathWithoutOutline) {
  TestSheet sheet;
  auto* bar = sheet.AddAt<TPRRect>(209, 65, 513, 3);
  bar->SetLineStyle(psClear);
  bar->SetFillColor(0);
  EXPECT_EQ(LinesAfterFirstFont(sheet.Print()), (Lines{"209 1064 m", "721 1064 l", "721 1062 l", "209 1062 l",
                                                       "0 0 0 rg", "0 0 0 RG", "0 w", "h", "f"}));
  // Print leaves the document open, so the same report can still be named and finished into a file
  // for the readers to check.
  const std::string path = TestFilePath("bar.pdf");
  sheet.Report->SetFileName(path);
  sheet.Report->FinishDocument();
  EXPECT_TRUE(PassesPdfReaders(path));
}

// A size of 1 in one direction makes a line, which ignores the fill and ends in S and n. Larger
// boxes end in b when filled and outlined, h and f when only filled, s when only outlined. The
// vertical line ends at 1129 - (100 + 50 - 1) = 980.
TEST(ShapeTest, BoxesAndLinesChooseTheirPathAndPaintingOperator) {
  struct Case {
    const char* Name;
    int Width;
    int Height;
    TPenStyle Style;
    // Colours hold red in the lowest byte, so 0x0000FF is written as 1 0 0 and 0xFF0000 as 0 0 1.
    TColor Line;
    TColor Fill;
    // Empty when the shape must write nothing at all, not even its dash pattern.
    Lines Expected;
  };
  // Every rectangle sits at page position (10, 100); the page is 1129 high.
  const Case cases[] = {
      {"filled box with a solid outline",
       513,
       3,
       psSolid,
       0,
       0,
       {"[] 0 d", "10 1029 m", "522 1029 l", "522 1027 l", "10 1027 l", "0 0 0 rg", "0 0 0 RG", "0 w", "b"}},
      {"filled box without line colour",
       20,
       10,
       psSolid,
       clNone,
       0x0000FF,
       {"[] 0 d", "10 1029 m", "29 1029 l", "29 1020 l", "10 1020 l", "1 0 0 rg", "h", "f"}},
      {"box with an outline and no fill",
       20,
       10,
       psDash,
       0xFF0000,
       clNone,
       {"[16 8 ] 0 d", "10 1029 m", "29 1029 l", "29 1020 l", "10 1020 l", "0 0 1 RG", "0 w", "s"}},
      {"horizontal line",
       100,
       1,
       psSolid,
       0,
       clNone,
       {"[] 0 d", "10 1029 m", "109 1029 l", "0 0 0 RG", "0 w", "S", "n"}},
      {"horizontal line with a fill colour",
       100,
       1,
       psDot,
       0,
       0,
       {"[3 ] 0 d", "10 1029 m", "109 1029 l", "0 0 0 RG", "0 w", "S", "n"}},
      {"vertical line",
       1,
       50,
       psDashDot,
       0,
       clNone,
       {"[8 7 2 7 ] 0 d", "10 1029 m", "10 980 l", "0 0 0 RG", "0 w", "S", "n"}},
      {"horizontal line without a visible outline", 100, 1, psClear, 0, 0, {}},
      {"line without line colour", 100, 1, psSolid, clNone, clNone, {}},
      {"box with neither fill nor visible outline", 20, 10, psClear, 0, clNone, {}},
      {"box with neither fill nor line colour", 20, 10, psSolid, clNone, clNone, {}},
      {"a single point", 1, 1, psSolid, 0, 0, {}},
  };
  for (const Case& c : cases) {
    TestSheet sheet;
    auto* rect = sheet.AddAt<TPRRect>(10, 100, c.Width, c.Height);
    rect->SetLineStyle(c.Style);
    rect->SetLineColor(c.Line);
    rect->SetFillColor(c.Fill);
    EXPECT_EQ(LinesAfterFirstFont(sheet.Print()), c.Expected) << c.Name;
  }
}

TEST(ShapeTest, EachPenStyleHasItsDashPattern) {
  const std::vector<std::pair<TPenStyle, std::string>> styles = {
      {psSolid, "[] 0 d\n"}, {psInsideFrame, "[] 0 d\n"},     {psDash, "[16 8 ] 0 d\n"},
      {psDot, "[3 ] 0 d\n"}, {psDashDot, "[8 7 2 7 ] 0 d\n"}, {psDashDotDot, "[8 4 2 4 2 4 ] 0 d\n"},
      {psClear, ""},
  };
  TPdfDoc doc;
  doc.OpenDocument();
  doc.AddPage();
  TPdfCanvas& canvas = *doc.GetCanvas();
  for (const auto& [style, expected] : styles) {
    // Cleared for each style, so that the comparison sees only what this call wrote; psClear must
    // leave it empty.
    canvas.Contents()->Data.clear();
    TPRShape::ApplyDash(canvas, style);
    EXPECT_EQ(canvas.Contents()->Data, expected) << style;
  }
}

TEST(ShapeTest, TheLineWidthIsWrittenAndANegativeOneIgnored) {
  TestSheet sheet;
  auto* rect = sheet.AddAt<TPRRect>(0, 0, 100, 1);
  rect->SetLineWidth(2.5f);
  rect->SetLineWidth(-1);
  EXPECT_EQ(rect->LineWidth(), 2.5f);
  const Lines lines = LinesAfterFirstFont(sheet.Print());
  // Dash, m, l, RG, w, S and n make seven lines, which puts the width at index 4; the assertion
  // stops the test before a shorter list is indexed.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4], "2.5 w");
}

}  // namespace

// Screen painting of pages, panels and items, read back from a painter that records its calls.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/PRImages.h"
#include "layout/PRJpegImage.h"
#include "layout/PRLabels.h"
#include "layout/PRShapes.h"
#include "platform/Bitmap.h"
#include "platform/JpegImage.h"
#include "tests/layout/RecordingPainter.h"
#include "tests/layout/TestSheet.h"

namespace {

using Calls = std::vector<std::string>;

Calls Painted(TControl& root) {
  RecordingPainter painter;
  PaintLayout(root, painter);
  return painter.Drawn();
}

// The calls from the first clip to `clip` on, clips left out.
Calls PaintedFrom(TControl& root, const std::string& clip) {
  RecordingPainter painter;
  PaintLayout(root, painter);
  Calls from;
  bool started = false;
  for (const std::string& call : painter.Calls) {
    // Once the wanted clip has been seen, `started` stays true. If that clip never comes, the
    // result is empty.
    started = started || call == clip;
    if (started && call.rfind("clip ", 0) != 0) from.push_back(call);
  }
  return from;
}

// The last unit of a 100 x 80 page is 99,79. Grid lines lie 18 or 19 units apart, dotted and solid
// in turn, and the ruler numbers count the solid ones, each text one unit past its line: [1]
// stands at 38 for the line at 37.
TEST(PaintTest, APageShowsPaperGridRulersAndName) {
  TPRPage page;
  page.SetName("PRPage1");
  page.SetBounds(0, 0, 100, 80);
  const std::string grey = " C0C0C0 1 ";
  EXPECT_EQ(Painted(page), (Calls{
                               "line 0,0 99,0 FFFFFF 1 solid",
                               "line 0,0 0,79 FFFFFF 1 solid",
                               "line 0,79 99,79 808080 1 solid",
                               "line 99,0 99,79 808080 1 solid",
                               "fill 1,1,99,79 FFFFFF",
                               "line 18,0 18,79" + grey + "dot",
                               "line 37,0 37,79" + grey + "solid",
                               "line 56,0 56,79" + grey + "dot",
                               "line 75,0 75,79" + grey + "solid",
                               "line 94,0 94,79" + grey + "dot",
                               "line 0,18 99,18" + grey + "dot",
                               "line 0,37 99,37" + grey + "solid",
                               "line 0,56 99,56" + grey + "dot",
                               "line 0,75 99,75" + grey + "solid",
                               "text 1,1 [0] MS Sans Serif 8 C0C0C0",
                               "text 38,1 [1] MS Sans Serif 8 C0C0C0",
                               "text 76,1 [2] MS Sans Serif 8 C0C0C0",
                               "text 1,1 [0] MS Sans Serif 8 C0C0C0",
                               "text 1,38 [1] MS Sans Serif 8 C0C0C0",
                               "text 1,76 [2] MS Sans Serif 8 C0C0C0",
                               "text 4,4 [PRPage1] MS Sans Serif 8 000000",
                           }));
}

TEST(PaintTest, APanelContinuesThePagesGridAndItsChildrenPaintClippedInPlace) {
  // The child's place is added to the panel's: 40 + 50 and 20 + 40 give 90,60. Its fill ends one
  // unit short of its 30 x 19 size, at 119,78. The hidden rectangle must leave no call.
  TestSheet sheet(200, 150);
  sheet.Panel->SetBounds(40, 20, 60, 50);
  sheet.Panel->SetName("PRPanel1");
  auto* rect = sheet.AddAt<TPRRect>(50, 40, 30, 19);
  rect->SetFillColor(0x0000FF);
  rect->SetLineColor(clNone);
  sheet.AddAt<TPRRect>(0, 0, 10, 10)->SetVisible(false);

  const std::string grey = " C0C0C0 1 ";
  // The panel's lines fall on the page's: x 56, 75, 94 and y 37, 56 are page grid lines.
  EXPECT_EQ(PaintedFrom(*sheet.Page, "clip 40,20,100,70"),
            (Calls{
                "fill 40,20,100,70 FFFFFF",
                "line 56,20 56,69" + grey + "dot",
                "line 75,20 75,69" + grey + "solid",
                "line 94,20 94,69" + grey + "dot",
                "line 40,37 99,37" + grey + "solid",
                "line 40,56 99,56" + grey + "dot",
                "text 42,22 [PRPanel1] MS Sans Serif 8 000000",
                "poly 40,20 99,20 99,69 40,69 40,20 008000 1 dot",
                "fill 90,60,119,78 0000FF",
            }));
  // This second painting keeps the clip calls, which PaintedFrom leaves out. The child's area up
  // to 120,79 is cut at the panel's edge, 100,70, and the last call brings back the clip of the
  // whole page.
  RecordingPainter painter;
  PaintLayout(*sheet.Page, painter);
  EXPECT_NE(std::find(painter.Calls.begin(), painter.Calls.end(), "clip 90,60,100,70"), painter.Calls.end());
  EXPECT_EQ(painter.Calls.back(), "clip 0,0,200,150");
}

// Two columns and two rows in 100 x 60 make cells of 50 x 30. The marks lie on the cell borders,
// at x 0, 50 and 99: the outer border at 100 would fall outside, so it is drawn one unit further
// in.
TEST(PaintTest, AGridPanelGreysAllButTheFirstCellAndMarksTheCells) {
  TestSheet sheet;
  auto* grid = sheet.Add<TPRGridPanel>();
  grid->SetBounds(0, 0, 100, 60);
  grid->SetColCount(2);
  grid->SetRowCount(2);
  const std::string grey = " C0C0C0 1 ", blue = " FF0000 1 dot";
  Calls painted = PaintedFrom(*grid, "clip 0,0,100,60");
  // Keeps the grid's own 16 calls and the first fill of the inner panel. Were there fewer than 17,
  // resize would add empty strings and the comparison would fail.
  painted.resize(17);  // the inner panel follows
  EXPECT_EQ(painted, (Calls{
                         "fill 0,0,100,60 EFEFEF",
                         "fill 0,0,50,30 FFFFFF",
                         "line 18,0 18,59" + grey + "dot",
                         "line 37,0 37,59" + grey + "solid",
                         "line 56,0 56,59" + grey + "dot",
                         "line 75,0 75,59" + grey + "solid",
                         "line 94,0 94,59" + grey + "dot",
                         "line 0,18 99,18" + grey + "dot",
                         "line 0,37 99,37" + grey + "solid",
                         "line 0,56 99,56" + grey + "dot",
                         "line 0,0 99,0" + blue,
                         "line 0,30 99,30" + blue,
                         "line 0,59 99,59" + blue,
                         "line 0,0 0,59" + blue,
                         "line 50,0 50,59" + blue,
                         "line 99,0 99,59" + blue,
                         "fill 0,0,50,30 FFFFFF",
                     }));
}

// Right-aligned, the one gap of 2 makes "AB" 23.3 wide, so A starts at 50 - 23 = 27 and B at 27 +
// 10.672 + 2 = 39.67, drawn at 40. Justified, "ABC" is 32.9 wide; the free 27.1 over two gaps is
// 13.55 each, which puts B at 24.2 and C at 48.4.
TEST(PaintTest, ALabelDrawsEachCharacterWhereThePdfPutsIt) {
  struct Case {
    const char* Name;
    std::string Caption;
    TAlignment Alignment;
    int Width;
    float CharSpace;
    float WordSpace;
    bool Justified;
    Calls Texts;
  };
  // Size 12 is three quarters of the label's 16 points. Widths are added up before rounding: with
  // word spacing, B stands at 10.672 + 4.448 + 3 = 18.12, drawn at 18.
  const std::string font = " Arial 12 000000";
  // Arial at 16 points: "A" and "B" 10.672 wide, the blank 4.448.
  const Case cases[] = {
      {"word spacing after a blank",
       "A B",
       taLeftJustify,
       100,
       0,
       3,
       false,
       {"text 0,0 [A]" + font, "text 11,0 [ ]" + font, "text 18,0 [B]" + font}},
      {"right alignment with character spacing",
       "AB",
       taRightJustify,
       50,
       2,
       0,
       false,
       {"text 27,0 [A]" + font, "text 40,0 [B]" + font}},
      {"centred", "AB", taCenter, 51, 0, 0, false, {"text 15,0 [A]" + font, "text 26,0 [B]" + font}},
      {"a closing line break is not drawn",
       "AB\r\n",
       taLeftJustify,
       100,
       0,
       0,
       false,
       {"text 0,0 [A]" + font, "text 11,0 [B]" + font}},
      {"justified over 60 units",
       "ABC",
       taLeftJustify,
       60,
       0,
       0,
       true,
       {"text 0,0 [A]" + font, "text 24,0 [B]" + font, "text 48,0 [C]" + font}},
  };
  for (const Case& c : cases) {
    TestSheet sheet;
    auto* label = sheet.AddAt<TPRLabel>(0, 0, c.Width, 19);
    label->SetCaption(c.Caption);
    label->SetFontSize(16);
    label->SetAlignment(c.Alignment);
    label->SetCharSpace(c.CharSpace);
    label->SetWordSpace(c.WordSpace);
    label->SetAlignJustified(c.Justified);
    EXPECT_EQ(Painted(*label), c.Texts) << c.Name;
  }
  TPRLabel loose;  // on no page: nothing to measure with, nothing drawn
  loose.SetCaption("x");
  EXPECT_EQ(Painted(loose), Calls{});
}

// The outline is closed by listing its first corner again. Right and bottom are the size less one:
// 50 x 20 gives 49,19.
TEST(PaintTest, ARectangleFillsAndOutlinesItsClientAreaLessOneUnit) {
  TPRRect box;
  box.SetBounds(0, 0, 50, 20);
  box.SetFillColor(0x0000FF);
  box.SetLineColor(0xFF0000);
  box.SetLineWidth(2.5f);  // rounded to the even 2
  box.SetLineStyle(psDash);
  EXPECT_EQ(Painted(box), (Calls{"fill 0,0,49,19 0000FF", "poly 0,0 49,0 49,19 0,19 0,0 FF0000 2 dash"}));
  // A box one unit high keeps its lower edge at 1 rather than 1 - 1 = 0. By default it has a black
  // line and no fill, so without the line colour nothing is drawn.
  TPRRect line;
  line.SetBounds(0, 0, 50, 1);
  EXPECT_EQ(Painted(line), (Calls{"poly 0,0 49,0 49,1 0,1 0,0 000000 0 solid"}));
  line.SetLineColor(clNone);
  EXPECT_EQ(Painted(line), Calls{});
}

TEST(PaintTest, PicturesShowStretchedFittedOrAtTheirSizeAndAPlaceholderOtherwise) {
  // Without a picture the item shows its name and a dotted outline. A stretched bitmap then takes
  // the item's 30 x 20, and an unstretched one its own 10 x 5 from the top left corner.
  TPRImage image;
  image.SetName("PRImage1");
  image.SetBounds(0, 0, 30, 20);
  EXPECT_EQ(Painted(image), (Calls{"text 4,4 [PRImage1] MS Sans Serif 8 000000",
                                   "poly 0,0 29,0 29,19 0,19 0,0 FF0000 1 dot"}));
  TPicture bitmap;
  bitmap.SetGraphic(TBitmap(10, 5, pf24bit));
  image.SetPicture(bitmap);
  EXPECT_EQ(Painted(image), (Calls{"picture 0,0,30,20 10x5"}));
  image.SetStretch(false);
  EXPECT_EQ(Painted(image), (Calls{"picture 0,0,10,5 10x5"}));

  TestSheet sheet;
  // The panel gets a colour of its own so that the bands can be told from white paper.
  sheet.Panel->SetColor(0x00FFFF);
  auto* chart = sheet.AddAt<TPRJpegImage>(0, 0, 100, 50);
  TJpegImage jpeg;
  // 457 x 337 in 100 x 50 is first limited to 100 x 74, then to 100 * 50 / 74 = 68 by 50. The free
  // 32 units make two bands of 16, x 0 to 16 and 84 to 100.
  jpeg.Assign(TBitmap(457, 337, pf24bit));
  TPicture picture;
  picture.SetGraphic(jpeg);
  chart->SetPicture(picture);
  // Fitted to 68 x 50, centred; the bands beside it take the panel's colour.
  EXPECT_EQ(Painted(*chart),
            (Calls{"picture 16,0,84,50 457x337", "fill 0,0,16,50 00FFFF", "fill 84,0,100,50 00FFFF"}));
}

}  // namespace

// Labels: the text state they set, where their text starts, justification, and their settings.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/PRLabels.h"
#include "pdf/PdfCanvas.h"
#include "tests/layout/LayoutTestFiles.h"
#include "tests/layout/TestSheet.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/PdfReaders.h"

namespace {

using Lines = std::vector<std::string>;

// The label is returned so that a test can chain further setters before the sheet prints.
TPRLabel* AddLabel(TestSheet& sheet, const std::string& caption, int left, int top, int width, int height,
                   float size) {
  auto* label = sheet.AddAt<TPRLabel>(left, top, width, height);
  label->SetCaption(caption);
  label->SetFontSize(size);
  return label;
}

// Callers put a space before the operator, as in " Td", so that it matches as a whole word. The
// size check has to come first: for a line shorter than `op` the unsigned subtraction would wrap
// and compare() would throw.
Lines LinesEndingWith(const std::string& content, const std::string& op) {
  Lines found;
  for (const std::string& line : ContentLines(content))
    if (line.size() >= op.size() && line.compare(line.size() - op.size(), op.size(), op) == 0)
      found.push_back(line);
  return found;
}

TEST(LabelTest, ALeftAlignedLabelWritesItsColourAndOneLineOfText) {
  TestSheet sheet;
  AddLabel(sheet, "Nom", 217, 152, 201, 19, 16);
  // The baseline lies 13.6 below the label's top, which is 0.85 of the 16 point size: the top,
  // 152, is 977 on the page, and 977 - 13.6 = 963.4.
  EXPECT_EQ(LinesAfterFirstFont(sheet.Print()),
            (Lines{"/F0 16 Tf", "0 0 0 rg", "BT", "217 963.4 Td", "(Nom) Tj", "ET"}));
  const std::string path = TestFilePath("nom.pdf");
  sheet.Report->SetFileName(path);
  sheet.Report->FinishDocument();
  EXPECT_TRUE(PassesPdfReaders(path));
}

TEST(LabelTest, AClippedLabelClipsToItsRectangleFlippedOntoThePage) {
  TestSheet sheet;
  AddLabel(sheet, "Nom", 217, 152, 201, 19, 16)->SetClipping(true);
  // Both heights are 1129 minus the layout value: the top 152 gives 977, the bottom 152 + 19 = 171
  // gives 958. The right edge is 217 + 201 = 418. The q and Q around it all end the clip with this
  // label.
  EXPECT_EQ(LinesAfterFirstFont(sheet.Print()),
            (Lines{"/F0 16 Tf", "0 0 0 rg", "q", "217 977 m", "217 958 l", "418 958 l", "418 977 l", "h", "W",
                   "n", "BT", "217 963.4 Td", "(Nom) Tj", "ET", "Q"}));
}

TEST(LabelTest, ALabelLikeThePreviousOneRepeatsOnlyItsColour) {
  TestSheet sheet;
  AddLabel(sheet, "A", 0, 152, 50, 19, 16);
  AddLabel(sheet, "B", 0, 100, 50, 19, 16);
  // The second label writes no Tf, since font and size are still in force, but it does write its
  // rg again. Its top of 100 gives 1029, and 1029 - 13.6 = 1015.4.
  EXPECT_EQ(LinesAfterFirstFont(sheet.Print()),
            (Lines{"/F0 16 Tf", "0 0 0 rg", "BT", "0 963.4 Td", "(A) Tj", "ET", "0 0 0 rg", "BT",
                   "0 1015.4 Td", "(B) Tj", "ET"}));
}

TEST(LabelTest, RightAlignedAndCentredTextStartsByTheRoundedWidth) {
  struct Case {
    std::string Caption;
    float Size;
    TAlignment Alignment;
    int Left;
    int Width;
    std::string StartX;
  };
  // Arial widths: "Norm" 39.1 at 16 points, "kg" 16.9, "cm" 21.3; at 26 points the title 239.9 and
  // "Remarques" 134.4.
  const Case cases[] = {
      {"Norm", 16, taRightJustify, 617, 65, "643"},
      {"kg", 16, taRightJustify, 685, 25, "693"},
      {"cm", 16, taRightJustify, 685, 25, "689"},
      {"Calcul du poids id\xE9"
       "al",
       26, taCenter, 209, 513, "346"},
      {"Remarques", 26, taCenter, 209, 513, "398"},
      {"Nom", 16, taLeftJustify, 217, 201, "217"},
  };
  for (const Case& c : cases) {
    TestSheet sheet;
    AddLabel(sheet, c.Caption, c.Left, 100, c.Width, 19, c.Size)->SetAlignment(c.Alignment);
    const Lines moves = LinesEndingWith(sheet.Print(), " Td");
    // A fresh sheet with one label has exactly one Td. The assertion stops the test before
    // moves[0] is read from an empty list.
    ASSERT_EQ(moves.size(), 1u) << c.Caption;
    EXPECT_EQ(moves[0].substr(0, moves[0].find(' ')), c.StartX) << c.Caption;
  }
}

// "ABCD" has three gaps, so a width of 60 gives (60 - 30) / 3 = 10 per gap, and the text then
// measures the full 60. With one character there is no gap to widen, and text of 30 in a width of
// 20 is not squeezed, so both keep their natural width and write no Tc.
TEST(LabelTest, JustificationSpreadsTheTextOverTheLabelsWidth) {
  struct Case {
    const char* Name;
    std::string Caption;
    int Width;
    Lines SpacingLines;
    float TextWidth;
  };
  // Courier glyphs are 600 / 1000 of the size: "ABCD" at 12.5 points is 30 wide.
  const Case cases[] = {
      {"three gaps share 30 units", "ABCD", 60, {"10 Tc"}, 60},
      {"a single character", "A", 60, {}, 7.5},
      {"text wider than the label", "ABCD", 20, {}, 30},
  };
  for (const Case& c : cases) {
    TestSheet sheet;
    TPRLabel* label = AddLabel(sheet, c.Caption, 0, 0, c.Width, 19, 12.5f);
    label->SetFontName(fnFixedWidth);
    label->SetAlignJustified(true);
    label->SetCharSpace(5);  // not used by a justified label
    EXPECT_EQ(LinesEndingWith(sheet.Print(), " Tc"), c.SpacingLines) << c.Name;
    EXPECT_FLOAT_EQ(label->GetTextWidth(), c.TextWidth) << c.Name;
  }
}

// Here the text does not fit its 20 units either, so it wants no extra spacing. The 2 left by the
// first label is still in force, though, so this time a "0 Tc" has to be written.
TEST(LabelTest, AJustifiedLabelResetsTheSpacingThatALabelBeforeItLeft) {
  TestSheet sheet;
  AddLabel(sheet, "x", 0, 0, 60, 19, 12)->SetCharSpace(2);
  TPRLabel* justified = AddLabel(sheet, "ABCD", 0, 50, 20, 19, 12);
  justified->SetAlignJustified(true);
  EXPECT_EQ(LinesEndingWith(sheet.Print(), " Tc"), (Lines{"2 Tc", "0 Tc"}));
}

TEST(LabelTest, TheTextStateCarriesColourWordAndCharacterSpacing) {
  TestSheet sheet;
  TPRLabel* label = AddLabel(sheet, "a b", 10, 10, 100, 19, 12);
  label->SetFontColor(0x0000FF);
  label->SetWordSpace(2);
  label->SetCharSpace(1.5f);
  label->SetFontBold(true);
  const Lines lines = LinesAfterFirstFont(sheet.Print());
  // Bold selects a second font, hence F1 after the page's F0. The colour value holds red in its
  // low byte, so 0x0000FF comes out as "1 0 0".
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"/F1 12 Tf", "1 0 0 rg", "2 Tw", "1.5 Tc"}));
}

TEST(LabelTest, AnEmptyCaptionWritesNothingNotEvenItsColour) {
  TestSheet sheet;
  AddLabel(sheet, "", 0, 0, 50, 19, 16)->SetFontColor(0x00FF00);
  // Only the canvas's own opening font line is left. The green is set so that a colour written for
  // an empty caption would show.
  EXPECT_EQ(sheet.Print(), "/F0 10 Tf\n");
}

TEST(LabelTest, SettersIgnoreWhatTheyDoNotTake) {
  TPRLabel label;
  EXPECT_EQ(label.FontSize(), 12);
  label.SetFontSize(0);
  label.SetFontSize(-3);
  EXPECT_EQ(label.FontSize(), 12);
  label.SetFontSize(20);
  EXPECT_EQ(label.FontSize(), 20);
  label.SetWordSpace(-1);
  EXPECT_EQ(label.WordSpace(), 0);
  label.SetWordSpace(2);
  EXPECT_EQ(label.WordSpace(), 2);
  label.SetCharSpace(-40);  // checked by the canvas when the label prints
  EXPECT_EQ(label.CharSpace(), -40);
  label.SetFontColor(0x0FFFFFFF);
  // The refused clNone throws and leaves the colour set just before, unlike the sizes and word
  // spacing above, which are ignored silently.
  EXPECT_THROW(label.SetFontColor(clNone), EPdfInvalidValue);
  EXPECT_EQ(label.FontColor(), 0x0FFFFFFF);
}

TEST(LabelTest, TheFontNameFollowsFaceAndStyle) {
  struct Case {
    TPRFontName Face;
    bool Bold;
    bool Italic;
    const char* PdfName;
  };
  // Three faces in four styles each. Times is the irregular one: "Roman" appears only in the plain
  // name and gives way to the style in the others.
  const Case cases[] = {
      {fnFixedWidth, false, false, "FixedWidth"},
      {fnFixedWidth, true, false, "FixedWidth-Bold"},
      {fnFixedWidth, false, true, "FixedWidth-Italic"},
      {fnFixedWidth, true, true, "FixedWidth-BoldItalic"},
      {fnArial, false, false, "Arial"},
      {fnArial, true, false, "Arial-Bold"},
      {fnArial, false, true, "Arial-Italic"},
      {fnArial, true, true, "Arial-BoldItalic"},
      {fnTimesRoman, false, false, "Times-Roman"},
      {fnTimesRoman, true, false, "Times-Bold"},
      {fnTimesRoman, false, true, "Times-Italic"},
      {fnTimesRoman, true, true, "Times-BoldItalic"},
  };
  for (const Case& c : cases) {
    TPRLabel label;
    label.SetFontName(c.Face);
    label.SetFontBold(c.Bold);
    label.SetFontItalic(c.Italic);
    EXPECT_EQ(label.PdfFontName(), c.PdfName);
  }
}

// A face outside the enumeration, as a caller's cast may make, names no font at all. 3 is the one
// such value the enumeration's range holds (a cast to any other is undefined already).
TEST(LabelTest, AFaceOutsideTheEnumerationIsRefused) {
  TPRLabel label;
  label.SetFontName(fnTimesRoman);
  EXPECT_THROW_MSG(label.SetFontName(static_cast<TPRFontName>(3)), EPdfInvalidValue,
                   "the font you selected is not allowed.");
  // The face set before the refused call is still there, so the check comes before anything is
  // changed.
  EXPECT_EQ(label.FontName(), fnTimesRoman);
  EXPECT_EQ(label.PdfFontName(), "Times-Roman");
}

}  // namespace

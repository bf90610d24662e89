// The worksheet's rules that need no toolkit: the date mask, window snapping and the arithmetic.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "worksheet/DateMask.h"
#include "worksheet/WeightComputation.h"
#include "worksheet/WindowSnap.h"

namespace {

// A mask with '/' as separator, filled through SetText, so the typing, paste and deletion cases
// also rest on SetText working.
TDateMask MaskWith(const char* text) {
  TDateMask mask('/');
  mask.SetText(text);
  return mask;
}

// The text is always ten characters long, with separators at positions 2 and 5 and a blank for
// each empty position. EditText differs only in showing those blanks as underscores.
TEST(DateMask, EmptyFieldTextAndDisplay) {
  TDateMask mask('/');
  EXPECT_EQ(mask.Text(), "  /  /    ");
  EXPECT_EQ(mask.EditText(), "__/__/____");
  EXPECT_EQ(MaskWith("1 /0 /19  ").EditText(), "1_/0_/19__");
  EXPECT_EQ(TDateMask('.').Text(), "  .  .    ");
}

// Characters go in by position: one that does not fit leaves its position blank, a short text
// leaves the rest blank, and anything beyond the tenth character is dropped.
TEST(DateMask, SetTextKeepsWhatEachPositionTakes) {
  struct {
    const char* Given;
    char Separator;
    const char* Text;
  } cases[] = {
      {"12/09/1974", '/', "12/09/1974"}, {"12/09/1974", '.', "12.09.1974"},  // separators are the mask's
      {"", '/', "  /  /    "},           {"1", '/', "1 /  /    "},
      {"ab/cd/efgh", '/', "  /  /    "}, {"31/02/1999", '/', "31/02/1999"},  // no calendar check
      {"12/09/19745", '/', "12/09/1974"}};
  for (const auto& c : cases) {
    TDateMask mask(c.Separator);
    mask.SetText(c.Given);
    EXPECT_EQ(mask.Text(), c.Text) << c.Given;
  }
}

// Positions run from 0 to 10, where 10 is the end of the text. Caret is the expected position
// after the key, and After the whole text.
struct TTypeCase {
  const char* Before;
  char32_t Typed;
  int SelStart, SelLength;
  bool Accepted;
  int Caret;
  const char* After;
};

class DateMaskTyping : public testing::TestWithParam<TTypeCase> {};

// In the refused cases the text is unchanged and the caret stays at the selection's start.
TEST_P(DateMaskTyping, OverwritesThePositionAndSkipsSeparators) {
  const TTypeCase& c = GetParam();
  TDateMask mask = MaskWith(c.Before);
  const TDateMask::TEdit edit = mask.TypeChar(c.Typed, c.SelStart, c.SelLength);
  EXPECT_EQ(edit.Accepted, c.Accepted);
  EXPECT_EQ(edit.Caret, c.Caret);
  EXPECT_EQ(mask.Text(), c.After);
}

// The last case traced: the selection covers positions 2 to 5, "/09/". Its digits are emptied and
// its separators stay, the '1' typed at the separator lands on position 3, and the caret stops at
// 4, giving "12/1 /1974".
INSTANTIATE_TEST_SUITE_P(
    Cases, DateMaskTyping,
    testing::Values(TTypeCase{"", U'1', 0, 0, true, 1, "1 /  /    "},
                    TTypeCase{"1", U'2', 1, 0, true, 3, "12/  /    "},  // the caret steps over the separator
                    TTypeCase{"", U'5', 2, 0, true, 4, "  /5 /    "},   // typed at a separator: goes past it
                    TTypeCase{"", U' ', 0, 0, true, 1, "  /  /    "},   // day and month take a blank
                    TTypeCase{"12/09/1974", U' ', 4, 0, true, 6, "12/0 /1974"},
                    TTypeCase{"", U'7', 6, 0, true, 7, "  /  /7   "},
                    TTypeCase{"", U'a', 0, 0, false, 0, "  /  /    "},  // a letter is refused
                    TTypeCase{"", U'\u00e9', 3, 0, false, 3, "  /  /    "},
                    TTypeCase{"", U' ', 6, 0, false, 6, "  /  /    "},  // the year takes digits only
                    TTypeCase{"12/09/1974", U'3', 10, 0, false, 10, "12/09/1974"},  // no room after the end
                    TTypeCase{"12/09/1974", U'/', 3, 0, true, 3,
                              "12/09/1974"},                           // separator just stepped over
                    TTypeCase{"", U'/', 2, 0, true, 3, "  /  /    "},  // separator at the caret: step over it
                    TTypeCase{"", U'/', 0, 0, false, 0, "  /  /    "},  // no separator there
                    TTypeCase{"", U'.', 2, 0, false, 2, "  /  /    "},  // not this field's separator
                    TTypeCase{"12/09/1974", U'5', 0, 10, true, 1, "5 /  /    "},   // replaces the selection
                    TTypeCase{"12/09/1974", U'x', 0, 10, false, 0, "12/09/1974"},  // refused: selection kept
                    TTypeCase{"12/09/1974", U'1', 2, 4, true, 4, "12/1 /1974"}));

// A paste is taken whole or not at all: "12/0x" leaves nothing behind, and "123" at position 8 is
// refused because only two places remain. Separators in the pasted text are optional: "0304" at 3
// fills the month, passes the separator and ends at 8. An empty paste just empties the selection.
TEST(DateMask, PasteIsOneEdit) {
  struct {
    const char* Before;
    const char32_t* Pasted;
    int SelStart, SelLength;
    bool Accepted;
    int Caret;
    const char* After;
  } cases[] = {{"", U"12/09/1974", 0, 0, true, 10, "12/09/1974"},
               {"", U"12091974", 0, 0, true, 10, "12/09/1974"},
               {"", U"0304", 3, 0, true, 8, "  /03/04  "},
               {"", U"12/0x", 0, 0, false, 0, "  /  /    "},
               {"12/09/1974", U"", 0, 10, true, 0, "  /  /    "},
               {"12/09/1974", U"123", 8, 0, false, 8, "12/09/1974"}};
  for (const auto& c : cases) {
    TDateMask mask = MaskWith(c.Before);
    const TDateMask::TEdit edit = mask.Paste(c.Pasted, c.SelStart, c.SelLength);
    EXPECT_EQ(edit.Accepted, c.Accepted) << c.Before << " " << c.SelStart;
    EXPECT_EQ(edit.Caret, c.Caret) << c.Before << " " << c.SelStart;
    EXPECT_EQ(mask.Text(), c.After) << c.Before << " " << c.SelStart;
  }
}

// Emptying a position leaves a blank and never shifts later digits, so each keeps its place in the
// date. Backspace at 3 passes the separator and empties position 1, while Delete with the caret
// before a separator changes nothing. With a selection, both empty its digits and put the caret at
// its start.
TEST(DateMask, BackspaceAndDeleteEmptyPositions) {
  struct {
    bool Backspace;
    int SelStart, SelLength;
    int Caret;
    const char* After;
  } cases[] = {{true, 3, 0, 1, "1 /09/1974"},  {true, 0, 0, 0, "12/09/1974"},  {true, 6, 4, 6, "12/09/    "},
               {true, 10, 0, 9, "12/09/197 "}, {false, 0, 0, 0, " 2/09/1974"}, {false, 2, 0, 2, "12/09/1974"},
               {false, 1, 5, 1, "1 /  /1974"}};
  for (const auto& c : cases) {
    // A fresh mask for each case, since the edits change it.
    TDateMask mask = MaskWith("12/09/1974");
    const int caret =
        c.Backspace ? mask.Backspace(c.SelStart, c.SelLength) : mask.Delete(c.SelStart, c.SelLength);
    EXPECT_EQ(caret, c.Caret) << c.Backspace << " " << c.SelStart;
    EXPECT_EQ(mask.Text(), c.After) << c.Backspace << " " << c.SelStart;
  }
}

// The rectangles hold left, top, width and height. A gap must be under 10 to snap: the 704-wide
// window at 311 ends at 1015, 9 short of 1024, and moves to 320, while at 310 the gap is 10 and it
// stays. At top 218 the bottom edge is 747, 19 from the taskbar and 21 from the screen's end, so
// nothing moves.
TEST(WindowSnap, EdgesCloserThanTheDistanceSnap) {
  const TSnapRect screen{0, 0, 1024, 768};
  const TSnapRect workArea{0, 0, 1024, 728};  // a 40-px taskbar along the bottom
  struct {
    int Left, Top;
    int X, Y;
  } cases[] = {{9, 100, 0, 100},     {10, 100, 10, 100},   {-9, 100, 0, 100},
               {-10, 100, -10, 100}, {311, 100, 320, 100}, {310, 100, 310, 100},  // right edge against 1024
               {100, 5, 100, 0},     {9, 5, 0, 0},                                // both axes at once
               {100, 192, 100, 199},  // bottom edge onto the taskbar's top edge (728)
               {100, 247, 100, 239},  // bottom edge onto the screen's bottom edge (768)
               {100, 218, 100, 218}};
  for (const auto& c : cases) {
    const TSnapPoint p = SnapWindowPosition({c.Left, c.Top, 704, 529}, screen, workArea, 10);
    EXPECT_EQ(p.X, c.X) << c.Left << "," << c.Top;
    EXPECT_EQ(p.Y, c.Y) << c.Left << "," << c.Top;
  }
}

// Screen edge 0 and work area edge 8 are both within reach of the first two windows. Left 3 is 3
// from one and 5 from the other and goes to 0; left 5 is the reverse and goes to 8. Left 17
// reaches only 8, at a distance of 9.
TEST(WindowSnap, TheNearestEdgeWins) {
  const TSnapRect screen{0, 0, 1024, 768};
  const TSnapRect workArea{8, 0, 1016, 768};  // a thin taskbar along the left
  EXPECT_EQ(SnapWindowPosition({3, 50, 704, 529}, screen, workArea, 10).X, 0);
  EXPECT_EQ(SnapWindowPosition({5, 50, 704, 529}, screen, workArea, 10).X, 8);
  EXPECT_EQ(SnapWindowPosition({17, 50, 704, 529}, screen, workArea, 10).X, 8);
}

TEST(WeightComputation, ResultsAsDisplayed) {
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  struct {
    int32_t Taille;
    double Poids;
    // A reference: the TFormatSettings() temporaries in the braces live as long as the array,
    // because aggregate initialisation extends their lifetime.
    const TFormatSettings& Settings;
    const char *Ideal, *Minimal, *Maximal, *Imc, *Difference;
    double PoidsIdeal, PoidsMinimal, PoidsMaximal;
  } cases[] = {
      // The differential starts from the ideal weight as displayed (62.14), not from 62.135.
      {170, 64.5, TFormatSettings(), "62.14", "52.02", "72.25", "22.32", "2.36", 62.14, 52.02, 72.25},
      {160, 60, TFormatSettings(), "55.04", "46.08", "64.00", "23.44", "4.96", 55.04, 46.08, 64},
      {50, 10, TFormatSettings(), "5.38", "4.50", "6.25", "40.00", "4.62", 5.38, 4.5, 6.25},
      {250, 250, comma, "134,38", "112,50", "156,25", "40,00", "115,62", 134.38, 112.5, 156.25},
      {170, 55, comma, "62,14", "52,02", "72,25", "19,03", "-7,14", 62.14, 52.02, 72.25}};
  // First row traced: 1.70 squared is 2.89, times 21.5 is 62.135, displayed as 62.14; 64.5 - 62.14
  // gives 2.36, where the unrounded weight would give 2.365.
  for (const auto& c : cases) {
    const TWeightResults r = ComputeWeightResults(c.Taille, c.Poids, c.Settings);
    EXPECT_EQ((std::vector<std::string>{r.IdealWeight, r.MinimalWeight, r.MaximalWeight, r.BodyMassIndex,
                                        r.DifferentialWeight}),
              (std::vector<std::string>{c.Ideal, c.Minimal, c.Maximal, c.Imc, c.Difference}))
        << c.Taille << " cm, " << c.Poids << " kg";
    // Compared exactly: the numbers must equal the displayed values, not the unrounded products.
    EXPECT_EQ(r.PoidsIdeal, c.PoidsIdeal) << c.Taille;
    EXPECT_EQ(r.PoidsMinimal, c.PoidsMinimal) << c.Taille;
    EXPECT_EQ(r.PoidsMaximal, c.PoidsMaximal) << c.Taille;
  }
}

// Heights are squared in whole centimetres, and the weight functions take that square: 62500 at an
// index of 25 gives 156.25 kg.
TEST(WeightComputation, ProductsAreThirtyTwoBitIntegers) {
  EXPECT_EQ(SquaredHeight(250), 62500);
  EXPECT_EQ(MaximalWeight(SquaredHeight(250)), 156.25L);
  EXPECT_EQ(IdealWeight(SquaredHeight(170)), 62.135L);  // exact before display rounding
  // Far outside the boxes' range the product wraps as the machine's 32-bit arithmetic does.
  EXPECT_EQ(SquaredHeight(65536), 0);
}

}  // namespace

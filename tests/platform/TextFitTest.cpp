// The long-text rule on a font where every character is as wide as the size: where lines break,
// when the ellipsis comes, and that a text that fits is left as designed.

#include "platform/TextFit.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The lines as text, "…" standing for the ellipsis, joined with "|".
std::string Shown(const std::string& text, const TFittedText& fitted) {
  std::string shown;
  for (const TFittedLine& line : fitted.Lines) {
    if (!shown.empty()) shown += '|';
    shown += text.substr(line.Start, line.Length) + (line.Ellipsis ? "…" : "");
  }
  return shown;
}

TFittedText Fit(const std::string& text, double width, int maxLines) {
  const TTextFitRule rule{width, 16, 10, 1, maxLines};
  const TTextMeasure measure = [](std::size_t, std::size_t length, bool ellipsis, double size) {
    return static_cast<double>(length + (ellipsis ? 1 : 0)) * size;
  };
  const TTextBreaks breaks{[&](std::size_t i) { return text[i] == ' '; },
                           [&](std::size_t i) { return text[i] == '-'; }, [](std::size_t) { return true; }};
  return FitText(text.size(), rule, measure, breaks);
}

TEST(TextFit, SetsSmallerThenBreaksThenEndsWithAnEllipsis) {
  const struct {
    const char* Text;
    double Width;
    int MaxLines;
    double Size;
    const char* Shown;
  } cases[] = {
      {"", 100, 2, 16, ""},
      {"ABCDEF", 96, 2, 16, "ABCDEF"},                    // exactly the width: as designed
      {"ABCDEFG", 96, 2, 13, "ABCDEFG"},                  // 7 x 13 = 91
      {"ABCDEFGHIJ", 100, 2, 10, "ABCDEFGHIJ"},           // the floor, one line
      {"ABCD EFGH IJKL", 100, 2, 10, "ABCD EFGH|IJKL"},   // after the last blank that fits
      {"ABCD-EFGH-IJKL", 100, 2, 10, "ABCD-EFGH-|IJKL"},  // a hyphen stays on the first line
      {"ABCDE  FGHIJKL", 100, 2, 10, "ABCDE|FGHIJKL"},    // blanks at the break are dropped
      {"ABCDEFGHIJKL", 100, 2, 10, "ABCDEFGHIJ|KL"},      // a word wider than the room is cut
      {"ABCD EFGHIJKLMNOPQRSTU", 100, 2, 10, "ABCD|EFGHIJKLM…"},
      {"ABCD EFGH IJKL", 100, 1, 10, "ABCD EFGH…"},  // no room below: the ellipsis on line 1
      {"ABCDEFGH JKL", 100, 1, 10, "ABCDEFGH…"},     // a blank before the ellipsis is dropped
      {"ABC", 5, 2, 10, "A|B…"},                     // a room too narrow still shows a character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TFittedText fitted = Fit(c.Text, c.Width, c.MaxLines);
    EXPECT_EQ(Shown(c.Text, fitted), c.Shown);
    EXPECT_EQ(fitted.Size, c.Size);
    EXPECT_EQ(fitted.AsDesigned, c.Size == 16);
  }
}

}  // namespace

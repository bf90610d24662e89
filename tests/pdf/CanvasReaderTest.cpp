// Independent readers agree with the canvas: a page of labels in the three families, rectangles
// and a dashed line passes every reader, and poppler finds each text where the canvas put it.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "platform/CodePage.h"
#include "tests/pdf/PdfTestFiles.h"
#include "tests/support/PdfReaders.h"

namespace {

struct Label {
  const char* font;
  float size;
  TPdfBounds bounds;
  const char* text;  // Windows-1252 bytes
  TAlignment alignment;
  bool clipping;
  float x;  // where the text starts: Left plus the alignment's offset, worked out by hand
};

// A word of `pdftotext -bbox`: its box in points, y growing downwards from the page top.
struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;  // UTF-8
};

std::vector<Word> WordsOf(const std::string& html) {
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // Read with from_chars: strtod would stop at the "." under a French locale.
    auto number = [&m](int i) {
      double value = NAN;
      std::from_chars(&*m[i].first, &*m[i].first + m[i].length(), value);
      return value;
    };
    words.push_back({number(1), number(2), number(3), number(4), m[5]});
  }
  return words;
}

TEST(CanvasReader, PopplerFindsEachTextWhereTheCanvasPutIt) {
  const Label labels[] = {
      {"Arial",
       12,
       {50, 800, 300, 780},
       "Poids id\xE9"
       "al",
       taLeftJustify,
       false,
       50},
      // 67.256 wide: 350 - 67
      {"Times-Roman",
       14,
       {50, 700, 400, 680},
       "Taille r\xE9"
       "elle",
       taRightJustify,
       false,
       333},
      // 84 wide: (200 - 84) / 2
      {"FixedWidth", 10, {100, 600, 300, 590}, "Courier centr\xE9", taCenter, false, 158},
      // 149.376 wide: round(145.312)
      {"Arial-Bold", 16, {60, 500, 500, 480}, "Diff\xE9rence \x80 \xE0 noter", taCenter, true, 205},
      {"Times-BoldItalic", 11, {300, 400, 560, 380}, "(Remarques)", taLeftJustify, true, 300},
  };
  TPdfDoc doc;
  doc.OpenDocument();
  doc.AddPage();
  TPdfCanvas* canvas = doc.GetCanvas();

  canvas->SetFillColor(0xE0E0E0);
  canvas->AppendRectangle(40, 770, 300, 40);
  canvas->FillPath();
  canvas->SetStrokeColor(0x0000FF);
  canvas->SetStrokeWidth(1.5f);
  canvas->AppendRectangle(40, 670, 380, 40);
  canvas->StrokePath();
  canvas->SetLineDash({6, 3}, 0);
  canvas->BeginSubpath(40, 650);
  canvas->AppendLine(556, 650);
  canvas->StrokePath();
  canvas->SetLineDash({}, 0);
  canvas->SetFillColor(0);

  std::vector<float> widths;
  for (const Label& label : labels) {
    canvas->SelectFont(label.font, label.size);
    widths.push_back(canvas->MeasureText(label.text));
    canvas->TextInRect(label.bounds, label.text, label.alignment, label.clipping);
  }
  const std::string path = SaveTestFile(doc, "canvas-readers.pdf");
  ASSERT_TRUE(PassesPdfReaders(path));

  const CommandResult run = RunCommand("pdftotext -bbox " + ShellQuoted(path) + " -");
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  const std::vector<Word> words = WordsOf(run.Output);
  const double pageHeight = doc.DefaultPageHeight;
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    const Label& label = labels[i];
    SCOPED_TRACE(label.text);
    // Gather the words of this label: poppler splits it at its blanks.
    std::string text;
    const std::size_t first = next;
    const std::string expected = Win1252ToUtf8(label.text);
    while (next < words.size() && text.size() < expected.size()) {
      text += (text.empty() ? "" : " ") + words[next].text;
      ++next;
    }
    ASSERT_GT(next, first);
    EXPECT_EQ(text, expected);
    const Word& start = words[first];
    const Word& end = words[next - 1];
    const double baseline = pageHeight - (label.bounds.Top - 0.85 * label.size);
    // Poppler measures with its own metrics of the standard fonts: the widths must agree.
    EXPECT_NEAR(start.xMin, label.x, 0.05);
    EXPECT_NEAR(end.xMax, label.x + widths[i], 0.05);
    EXPECT_LT(start.yMin, baseline);
    EXPECT_GT(start.yMax, baseline);
    EXPECT_NEAR(start.yMax - start.yMin, label.size, 0.35 * label.size);
  }
}

}  // namespace

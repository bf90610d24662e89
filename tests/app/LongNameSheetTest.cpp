// Names of every length on the exported sheet, read back with pdftotext's word boxes: a name stays
// in its column, never over a caption or the next row, and what does not fit ends with "…".

#include <regex>
#include <string>
#include <vector>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "outputs/ExportSheet.h"
#include "platform/Bitmap.h"
#include "tests/support/LongNames.h"
#include "tests/support/PdfReaders.h"

namespace {

struct TWordBox {
  double Left, Top, Right, Bottom;
  std::string Text;
};

// The words of page 1 as pdftotext -bbox gives them, in the order they are drawn.
std::vector<TWordBox> WordBoxes(const std::string& path) {
  const CommandResult result = RunCommand("pdftotext -bbox " + ShellQuoted(path) + " -");
  EXPECT_EQ(result.ExitCode, 0) << result.Errors;
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<TWordBox> words;
  for (std::sregex_iterator it(result.Output.begin(), result.Output.end(), word), end; it != end; ++it)
    words.push_back(
        {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
  return words;
}

bool Overlap(const TWordBox& a, const TWordBox& b) {
  constexpr double kTouch = 0.5;  // boxes that only touch, as neighbours on a line do
  return a.Left < b.Right - kTouch && b.Left < a.Right - kTouch && a.Top < b.Bottom - kTouch &&
         b.Top < a.Bottom - kTouch;
}

// pdftotext writes the five XML entities.
std::string Unescaped(std::string text) {
  for (const auto& [entity, character] :
       {std::pair{"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
      text.replace(at, std::string(entity).size(), character);
  }
  return text;
}

// The panel on the page: the sheet's items lie between its left and right edges.
constexpr double kPanelLeft = 33, kPanelRight = 761;
// The value column of the identity rows, on the page.
constexpr double kValueLeft = 33 + 476, kValueRight = 33 + 677;

TEST(LongNamesOnTheSheet, StayInTheirColumnAndEndWithAnEllipsisWhenCut) {
  QTemporaryDir folder;
  for (const TLongName& name : LongNameTable()) {
    SCOPED_TRACE(std::to_string(name.Surname.size()) + " characters: " + name.Surname);
    TExportSheet sheet;
    TPatientRecord record;
    record.Surname = name.Surname;
    record.FirstName = name.FirstName;
    sheet.CopyRecord(record);
    sheet.SetSnapshot(TBitmap(457, 337, pf24bit));
    const std::string path = QDir(folder.path()).filePath(QStringLiteral("sheet.pdf")).toStdString();
    sheet.Write(path);
    ASSERT_TRUE(PassesPdfReaders(path));
    const std::vector<TWordBox> words = WordBoxes(path);

    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_GE(words[i].Left, kPanelLeft) << words[i].Text;
      EXPECT_LE(words[i].Right, kPanelRight) << words[i].Text;
      for (std::size_t j = i + 1; j < words.size(); ++j)
        EXPECT_FALSE(Overlap(words[i], words[j])) << words[i].Text << " over " << words[j].Text;
    }
    // The two names' words, in the value column, the surname's above the top of the first name's
    // row and the first name's above the birth date's; each reads back whole, or as its start and
    // the ellipsis.
    const double rows[] = {33 + 119, 33 + 143, 33 + 167};
    const std::string* names[] = {&name.Surname, &name.FirstName};
    for (int row = 0; row < 2; ++row) {
      std::string shown;
      double height = 0;
      for (const TWordBox& w : words) {
        if (w.Right < kValueLeft - 60 || w.Top < rows[row] - 2 || w.Top >= rows[row + 1] - 2) continue;
        EXPECT_GE(w.Left, kValueLeft - 0.5) << w.Text;
        EXPECT_LE(w.Right, kValueRight + 0.5) << w.Text;
        EXPECT_LE(w.Bottom, rows[row + 1]) << w.Text << " reaches the next row";
        shown += (shown.empty() ? "" : " ") + Unescaped(w.Text);
        height = std::max(height, w.Bottom - w.Top);
      }
      EXPECT_TRUE(ShownWholeOrCut(shown, *names[row]));
      if (name.Fits) {
        EXPECT_EQ(shown, *names[row]);
        EXPECT_NEAR(height, 14.8, 0.01) << "16 points";
      }
    }
  }
}

}  // namespace

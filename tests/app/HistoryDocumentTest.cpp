// The printed history of a patient read back by three PDF readers: its pages as laid out, every
// visit's date on its page in order, the heading and "Page N / M" on every page, every word inside
// the page's margins, a long note wrapped inside its row and a note taller than a page carried
// over; the chart drawn as vectors; the proposed file name; a failed save leaving the old file.

#include "outputs/HistoryDocument.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <QDate>
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "register/RegisterTypes.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/FullDiskWriter.h"
#include "tests/support/PdfReaders.h"
#include "tests/support/TestFiles.h"
#include "worksheet/ExportFileName.h"

namespace {

TFormatSettings French() {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.DateSeparator = '/';
  settings.ShortDateFormat = "dd/MM/yyyy";
  return settings;
}

constexpr TDateTimeParts kToday{2027, 1, 2};

THistoryPatient Patient(const char* surname = "LEFÈVRE", const char* firstName = "Hélène") {
  return {surname, firstName, "1974-09-12", "F"};
}

// `count` visits 9 to 40 days apart from 5 January 2019, a weight that rises and falls and then
// drops, each visit's results from the worksheet's computation; `note` gives visit i its note.
std::vector<THistoryVisit> Visits(int count, const std::function<QString(int)>& note = {}) {
  std::vector<THistoryVisit> history;
  QDate date(2019, 1, 5);
  for (int i = 0; i < count; ++i) {
    THistoryVisit visit;
    visit.ExamDate = date.toString(Qt::ISODate).toStdString();
    visit.HeightCm = 166;
    const double kg = 71 + 4 * std::sin(i * 0.45) - (i >= count - 3 ? 3.0 * (i - count + 4) : 0);
    visit.WeightHalfKg = static_cast<int32_t>(std::lround(kg * 2));
    if (note) visit.Note = note(i).toStdString();
    visit.Results = ComputeWeightResults(visit.HeightCm, visit.WeightHalfKg / 2.0, French());
    history.push_back(visit);
    date = date.addDays(9 + (i * 13) % 32);
  }
  return history;
}

std::string Write(const std::string& name, const std::vector<THistoryVisit>& history,
                  const THistoryPatient& patient = Patient()) {
  const std::string path = TestFilePath(name + ".pdf");
  SavePatientHistory(path, patient, history, French(), kToday);
  // The files can be kept for looking at: CORPULIX_HISTORY_PDF_DIR=/some/folder.
  if (const char* dir = std::getenv("CORPULIX_HISTORY_PDF_DIR"))
    WriteFileBytes(std::string(dir) + "/" + name + ".pdf", ReadFileBytes(path));
  return path;
}

int PageCount(const std::string& path) {
  const CommandResult pages = RunCommand("qpdf --show-npages " + ShellQuoted(path));
  EXPECT_EQ(pages.ExitCode, 0) << pages.Errors;
  return std::atoi(pages.Output.c_str());
}

std::string PageText(const std::string& path, int page) {
  const std::string n = std::to_string(page);
  return RunCommand("pdftotext -layout -f " + n + " -l " + n + " " + ShellQuoted(path) + " -").Output;
}

// One word pdftotext found, with its box in points from the page's top-left corner.
struct TWord {
  int Page;
  double Left, Top, Right, Bottom;
  std::string Text;
};

std::vector<TWord> Words(const std::string& path) {
  const std::string html = RunCommand("pdftotext -bbox " + ShellQuoted(path) + " -").Output;
  std::vector<TWord> words;
  int page = 0;
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::size_t at = 0;
  for (;;) {
    const std::size_t nextPage = html.find("<page ", at);
    const std::size_t nextWord = html.find("<word ", at);
    if (nextWord == std::string::npos) break;
    if (nextPage < nextWord) {
      ++page;
      at = nextPage + 1;
      continue;
    }
    std::smatch m;
    const std::string line = html.substr(nextWord, html.find('\n', nextWord) - nextWord);
    if (std::regex_search(line, m, word))
      words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    at = nextWord + 1;
  }
  return words;
}

std::string ShortDate(const std::string& iso) {
  return QDate::fromString(QString::fromStdString(iso), Qt::ISODate)
      .toString(QStringLiteral("dd/MM/yyyy"))
      .toStdString();
}

// What every history must show, page by page, whatever its visits.
void ExpectPagesAsLaidOut(const std::string& path, const std::vector<THistoryVisit>& history) {
  ASSERT_TRUE(PassesPdfReaders(path));
  const THistoryLayout layout = LayOutPatientHistory(history);
  const int count = PageCount(path);
  ASSERT_EQ(count, static_cast<int>(layout.Pages.size()));
  std::size_t nextVisit = 0;
  for (int page = 1; page <= count; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string text = PageText(path, page);
    EXPECT_NE(text.find("Historique du poids"), std::string::npos);
    EXPECT_NE(text.find("Page " + std::to_string(page) + " / " + std::to_string(count)), std::string::npos);
    // The table's heading, then the dates of this page's rows in their order, each visit once.
    const THistoryPage& laid = layout.Pages[page - 1];
    if (laid.Rows.empty()) continue;
    std::size_t at = text.find("Différentiel");
    ASSERT_NE(at, std::string::npos);
    for (const THistoryRow& row : laid.Rows) {
      if (!row.Continued) {
        EXPECT_EQ(row.Entry, nextVisit++);
      }
      const std::string date = ShortDate(history[row.Entry].ExamDate);
      at = text.find(date, at + 1);
      ASSERT_NE(at, std::string::npos) << date << " not in its place on the page";
    }
    if (page < count) {
      const std::string nextDate = ShortDate(history[layout.Pages[page].Rows.front().Entry].ExamDate);
      EXPECT_EQ(text.find(nextDate, at + 1), std::string::npos) << nextDate << " is on its page too early";
    }
  }
  EXPECT_EQ(nextVisit, history.size());
  // Nothing crosses the page's margins.
  for (const TWord& w : Words(path)) {
    EXPECT_TRUE(w.Left >= 41 && w.Right <= 554 && w.Top >= 35 && w.Bottom <= 820)
        << "page " << w.Page << ": " << w.Text << " at " << w.Left << ", " << w.Top << " - " << w.Right
        << ", " << w.Bottom;
  }
}

TEST(HistoryDocument, OneFortyAndFourHundredVisits) {
  // The first page holds 14 one-line rows under its chart and results, the others 40.
  const struct {
    int Visits;
    int Pages;
  } cases[] = {{1, 1}, {40, 2}, {400, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Visits);
    const std::vector<THistoryVisit> history = Visits(c.Visits);
    const std::string path = Write("history-" + std::to_string(c.Visits), history);
    EXPECT_EQ(PageCount(path), c.Pages);
    ExpectPagesAsLaidOut(path, history);
    const std::string first = PageText(path, 1);
    for (const char* part : {"LEFÈVRE", "Hélène", "12/09/1974", "Féminin", "Document établi le", "02/01/2027",
                             "Dernière visite, le", "Index de masse corporelle", "1 mois", "6 mois"})
      EXPECT_NE(first.find(part), std::string::npos) << part;
  }
}

TEST(HistoryDocument, ALongNoteWrapsInsideItsRowAndOneTallerThanAPageGoesOn) {
  const QString longNote =
      QStringLiteral("Régime commencé, marche quotidienne de trente minutes ; ").repeated(8) +
      QStringLiteral("fin");
  // Sixty lines of a note, more than a page holds: visit 20's row goes on over the next page.
  QString tallNote;
  for (int line = 1; line <= 90; ++line)
    tallNote += QStringLiteral("ligne%1 ").arg(line) + QString(30, 'x') + '\n';
  tallNote += QStringLiteral("dernière");
  const std::vector<THistoryVisit> history = Visits(60, [&](int i) {
    if (i == 3) return longNote;
    if (i == 20) return tallNote;
    // A word wider than the note's column (an address, say) is cut at the column's edge.
    if (i == 10)
      return QStringLiteral("Voir https://") + QString(120, 'w') + QStringLiteral(".example/compte-rendu");
    return i % 7 == 0 ? QStringLiteral("Contrôle") : QString();
  });
  const std::string path = Write("history-notes", history);
  ExpectPagesAsLaidOut(path, history);

  const THistoryLayout layout = LayOutPatientHistory(history);
  ASSERT_GE(layout.NoteLines[3].size(), 4u);
  // The long note's words lie in the note's column, on lines of their own row, above the next row.
  const std::vector<TWord> words = Words(path);
  const std::string nextDate = ShortDate(history[4].ExamDate);
  double nextTop = 0, lastNoteBottom = 0;
  int noteLines = 0;
  double lineTop = -1;
  for (const TWord& w : words) {
    if (w.Page != 1) continue;
    if (w.Text == nextDate) nextTop = w.Top;
    if (w.Text == "quotidienne" || w.Text == "fin") {
      EXPECT_GE(w.Left, 42 + 338);
      EXPECT_LE(w.Right, 553);
      lastNoteBottom = std::max(lastNoteBottom, w.Bottom);
      if (w.Top != lineTop) ++noteLines, lineTop = w.Top;
    }
  }
  EXPECT_GE(noteLines, 4);
  EXPECT_GT(nextTop, lastNoteBottom);
  for (const TWord& w : words) {
    if (w.Text.find("www") != std::string::npos) {
      EXPECT_LE(w.Right, 553) << w.Text;
    }
  }
  EXPECT_GE(layout.NoteLines[10].size(), 3u);

  // The tall note: every line of it somewhere, "(suite)" where it goes on, no row cut elsewhere.
  std::vector<std::size_t> partsOfTall;
  for (std::size_t p = 0; p < layout.Pages.size(); ++p)
    for (const THistoryRow& row : layout.Pages[p].Rows)
      if (row.Entry == 20) {
        partsOfTall.push_back(p);
      } else {
        EXPECT_FALSE(row.Continued);
      }
  ASSERT_GE(partsOfTall.size(), 2u);
  std::string all;
  for (int page = 1; page <= PageCount(path); ++page) all += PageText(path, page);
  for (int line = 1; line <= 90; ++line)
    EXPECT_NE(all.find("ligne" + std::to_string(line) + " "), std::string::npos) << line;
  EXPECT_NE(all.find("dernière"), std::string::npos);
  EXPECT_NE(PageText(path, static_cast<int>(partsOfTall[1]) + 1).find("(suite)"), std::string::npos);
}

TEST(HistoryDocument, NamesOutsideTheCodePageAndTooLongForTheirPlace) {
  // A character the code page lacks is written as on the exported sheet, in the heading, the
  // running heads and the table alike; a surname wider than its place is set smaller, then cut with an
  // ellipsis.
  const std::vector<THistoryVisit> history =
      Visits(30, [](int i) { return i == 0 ? QStringLiteral("Revue à Łódź") : QString(); });
  const std::string path =
      Write("history-names", history, Patient("ŁUKASZEWSKA-DE LA ROCHEFOUCAULD-MONTMORENCY", "Zoë"));
  ExpectPagesAsLaidOut(path, history);
  EXPECT_NE(PageText(path, 1).find("?UKASZEWSKA"), std::string::npos);
  EXPECT_NE(PageText(path, 2).find("?UKASZEWSKA"), std::string::npos);
  EXPECT_NE(PageText(path, 2).find("Zoë"), std::string::npos);
  EXPECT_NE(PageText(path, 1).find("Revue à ?ód?"), std::string::npos) << "the table writes them alike";
}

TEST(HistoryDocument, TheLongestNameTheRegisterTakesAndANoteOfAHundredPages) {
  // A surname of 32 767 characters, the most the register takes, is cut with an ellipsis in its
  // place; a note of 256 KiB (the register takes four times as much; the readers take a second
  // for every hundred pages) goes on over the pages it takes, to its last word.
  QString note;
  while (note.toUtf8().size() < kRegisterMaxNoteBytes / 4) note += QStringLiteral("observation ");
  note.truncate(note.size() - 1);
  note += QStringLiteral(" conclusion");
  std::vector<THistoryVisit> history = Visits(2);
  history.back().Note = note.toStdString();
  const std::string longName(kRegisterMaxNameLength, 'N');
  const std::string path = Write("history-longest", history, Patient(longName.c_str(), "Jean"));
  ASSERT_TRUE(PassesPdfReaders(path));
  const THistoryLayout layout = LayOutPatientHistory(history);
  const int count = PageCount(path);
  EXPECT_EQ(count, static_cast<int>(layout.Pages.size()));
  EXPECT_GT(count, 90);
  const std::string last = PageText(path, count);
  EXPECT_NE(last.find("conclusion"), std::string::npos);
  EXPECT_NE(last.find("Page " + std::to_string(count) + " / " + std::to_string(count)), std::string::npos);
  const std::string first = PageText(path, 1);
  EXPECT_NE(first.find("NNNNNNNN\u2026"), std::string::npos);
}

TEST(HistoryDocument, TheChartIsVectorsAndTheWholeFileSmall) {
  const std::string path = Write("history-vectors", Visits(40));
  ASSERT_TRUE(PassesPdfReaders(path));
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos) << "the chart is not a picture";
  EXPECT_NE(bytes.find("1 J\n1 j\n"), std::string::npos) << "the line through them has round joins";
  EXPECT_LT(bytes.size(), 80u * 1000);
}

TEST(HistoryDocument, NoVisitIsAPageThatSaysSo) {
  const std::string path = Write("history-empty", {});
  ExpectPagesAsLaidOut(path, {});
  EXPECT_NE(PageText(path, 1).find("Aucune visite"), std::string::npos);
}

TEST(HistoryDocument, AFailedSaveLeavesTheOldFile) {
  const std::string path = TestFilePath("history-failed.pdf");
  WriteFileBytes(path, "old bytes");
  // The error says why, so that the user reads "le disque est plein", as for the sheet.
  try {
    SavePatientHistory(path, Patient(), Visits(400), French(), kToday, {FullDiskWriter(20000), {}});
    ADD_FAILURE() << "the save did not fail";
  } catch (const ESaveError& failure) {
    EXPECT_STREQ(failure.what(), "Stream write error");
    EXPECT_EQ(failure.ErrorNumber(), ENOSPC);
  }
  EXPECT_TRUE(ReadFileBytes(path) == "old bytes");
}

TEST(HistoryDocument, TheProposedFileName) {
  const struct {
    const char* Surname;
    const char* FirstName;
    const char* Name;
  } cases[] = {
      {"LEFÈVRE", "Hélène", "LEFÈVRE Hélène_historique_2027-01-02.pdf"},
      {"../DUPONT", "Jean/Paul", "_._DUPONT Jean_Paul_historique_2027-01-02.pdf"},
      {"", "", " _historique_2027-01-02.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultHistoryFileName(c.Surname, c.FirstName, kToday), c.Name);
  EXPECT_EQ(DefaultHistoryFileName(std::string(300, 'A'), "B", kToday).size(), 255u);
}

}  // namespace

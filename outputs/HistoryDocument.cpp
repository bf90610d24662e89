/*
 * Writes a patient's weight history as an A4 PDF: a first page with identity, trend chart and last
 * visit, and a table of visits that runs on over as many pages as it needs. LayOutPatientHistory
 * first wraps the notes and assigns rows to pages without drawing; THistoryPainter then paints
 * page by page from that plan, so both must use the same constants, font and size. The visits are
 * expected oldest first, since the last element is shown as the latest visit. Texts arrive as
 * UTF-8 and pass through Bytes into the code page before they are measured or drawn.
 */
#include "outputs/HistoryDocument.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chart/WeightTrendChart.h"
#include "outputs/PdfChartSurface.h"
#include "outputs/WeightTrendData.h"
#include "outputs/detail/StandardTextLines.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfStandardFonts.h"
#include "platform/Color.h"
#include "platform/NumberFormat.h"
#include "worksheet/FieldCatalogue.h"
#include "worksheet/ProgramTexts.h"
#include "worksheet/WeightTrend.h"

namespace {

// An A4 page in points, and the margins of everything drawn on it. Layout y runs down from the
// page's top; the canvas's y runs up from its bottom.
constexpr int kPageWidth = 595;
constexpr int kPageHeight = 842;
constexpr double kLeft = 42;
constexpr double kRight = kPageWidth - 42;
constexpr double kWidth = kRight - kLeft;
constexpr double kTop = 36;
// Rows end above the foot; the foot's rule and "Page N / M" lie below.
constexpr double kRowsBottom = 790;
constexpr double kFootRule = 800;
constexpr double kFootText = 806;

// The first page: the title between its bars, the identity, the chart, the last visit; the
// table below them. The pages after it: a running heading, the table below it.
constexpr double kFirstBar = kTop;
constexpr double kBarHeight = 3;
constexpr double kTitleTop = kTop + 9;
constexpr double kTitleSize = 20;
constexpr double kSecondBar = kTop + 38;
constexpr double kIdentityTop = kSecondBar + 12;
constexpr double kIdentityRow = 16;
constexpr double kIdentitySize = 10.5;
constexpr double kSectionSize = 10;
constexpr double kSectionHeight = 16;
// From here down each block starts where the one above ends: this section at 86 + 48 + 8 = 142,
// the chart at 162, the results at 408. Raising one height shifts the rest and leaves less room
// for rows on the first page.
constexpr double kChartSectionTop = kIdentityTop + 3 * kIdentityRow + 8;
constexpr double kChartTop = kChartSectionTop + kSectionHeight + 4;
constexpr double kChartHeight = 215;
constexpr double kResultsSectionTop = kChartTop + kChartHeight + 10;
constexpr double kResultsTop = kResultsSectionTop + kSectionHeight + 5;
constexpr double kResultRow = 13;
constexpr double kResultSize = 9;
// Seven result rows of 13 points start at 408, so the table starts at 408 + 91 + 12 = 511. The 7
// must follow the list in PaintLastVisit: an eighth row would use up the whole gap.
constexpr double kFirstTableTop = kResultsTop + 7 * kResultRow + 12;
constexpr double kRunningSize = 10;
constexpr double kRunningRule = kTop + 16;
// This is 62, so rows on later pages start at 86 and have 704 points down to kRowsBottom, against
// 255 on the first page. With one-line rows of 17.5 points that makes 14 visits on the first page
// and 40 on a later one.
constexpr double kTableTop = kRunningRule + 10;

// The table: its heading (caption and unit on two lines), then one row per visit.
constexpr double kHeaderHeight = 24;
constexpr double kHeaderSize = 8;
constexpr double kBodySize = 8.5;
constexpr double kBodyLine = 10.5;
constexpr double kRowPadding = 3.5;
constexpr double kCellPadding = 3;
// A note taller than a page starts on the page begun only when this many of its lines fit there.
constexpr std::size_t kFewestLinesOfAPart = 3;

constexpr TColor clHeadingText = clWhite;
constexpr TColor clStripe = RgbColor(244, 244, 232);
constexpr TColor clRule = RgbColor(150, 150, 150);
constexpr TColor clChartFrame = clPanelEdge;

// The order is a contract: each value before ckNote is also the index of its text in RowTexts, and
// PaintTable reads texts[column.Kind]. A column inserted here must go in at the same place there,
// and the indices in PaintLastVisit must move with it.
enum TColumnKind {
  ckDate,
  ckHeight,
  ckWeight,
  ckIndex,
  ckIdeal,
  ckMinimal,
  ckMaximal,
  ckDifferential,
  ckNote
};
struct TColumn {
  TColumnKind Kind;
  const char* Caption;  // UTF-8
  const char* Unit;
  double Width;
};
constexpr TColumn kColumns[] = {
    {ckDate, "Date", "", 54},
    {ckHeight, "Taille", "cm", 34},
    {ckWeight, "Poids", "kg", 36},
    {ckIndex, "IMC", "kg/m2", 34},
    {ckIdeal, "Poids idéal", "kg", 48},
    {ckMinimal, "Minimal", "kg", 40},
    {ckMaximal, "Maximal", "kg", 42},
    {ckDifferential, "Différentiel", "kg", 50},
    {ckNote, "Note", "", 0},  // the rest of the width
};
// The note's stored width is 0, so the sum covers the other eight columns: 338 points. The note
// gets 511 - 338 = 173, of which 167 are left for text after the padding. Widening a column
// narrows the notes and can move the page breaks.
constexpr double NumbersWidth() {
  double width = 0;
  for (const TColumn& column : kColumns) width += column.Width;
  return width;
}
constexpr double kNoteWidth = kWidth - NumbersWidth();

double ColumnWidth(const TColumn& column) { return column.Kind == ckNote ? kNoteWidth : column.Width; }

std::string Bytes(std::string_view utf8) { return PdfTextBytes(utf8); }

// A visit without note lines still needs one line for its figures, hence the minimum of 1: 10.5 +
// 7 = 17.5 points for 0 or 1 lines, 38.5 for 3.
double RowHeight(std::size_t lines) {
  return static_cast<double>(std::max<std::size_t>(lines, 1)) * kBodyLine + 2 * kRowPadding;
}

// --- what the document shows ------------------------------------------------------------------

std::string ShortDate(const std::string& iso, const TFormatSettings& settings) {
  if (iso.empty()) return {};
  // A date that does not convert is shown as it was stored, so one such text does not stop the
  // document.
  try {
    return FormatShortDate(DecodeDateTime(ExamDayFromIsoDate(iso)), settings);
  } catch (const EConvertError&) {
    return iso;
  }
}

std::string SexText(const std::string& sex) {
  if (sex == "M") return "Masculin";
  if (sex == "F") return "Féminin";
  return {};
}

// Weights are held in whole half-kilograms, so the division must be a floating one: 145 gives
// 72.5, where an integer division would lose the half.
std::string WeightText(int32_t halfKg, const TFormatSettings& settings) {
  return FormatFloat("0.0", halfKg / 2.0L, settings);
}

// The texts of one visit's row, by column (UTF-8), the note apart.
std::vector<std::string> RowTexts(const THistoryVisit& visit, const TFormatSettings& settings) {
  const TWeightResults& r = visit.Results;
  return {ShortDate(visit.ExamDate, settings),
          std::to_string(visit.HeightCm),
          WeightText(visit.WeightHalfKg, settings),
          r.BodyMassIndex,
          r.IdealWeight,
          r.MinimalWeight,
          r.MaximalWeight,
          r.DifferentialWeight};
}

// The chart and the trend texts see this reduced list, while the table, the visit count and the
// last visit's figures use the whole history, so their counts can differ.
std::vector<TWeightVisit> TrendVisits(const std::vector<THistoryVisit>& history) {
  std::vector<TWeightVisit> visits;
  for (const THistoryVisit& visit : history) {
    try {
      visits.push_back({ExamDayFromIsoDate(visit.ExamDate), visit.HeightCm, visit.WeightHalfKg / 2.0});
    } catch (const EConvertError&) {
      // A visit without a calendar date has no place on the time axis; its row still shows it.
    }
  }
  return visits;
}

// --- drawing on the canvas ----------------------------------------------------------------------

class THistoryPainter {
public:
  // Holds references to everything but `today`, so the document, patient, history and settings
  // must outlive the painter. Both callers build it and call Write in one expression.
  THistoryPainter(TPdfDoc& doc, const THistoryPatient& patient, const std::vector<THistoryVisit>& history,
                  const TFormatSettings& settings, const TDateTimeParts& today)
      : FDoc(doc), FPatient(patient), FHistory(history), FSettings(settings), FToday(today) {}

  void Write() {
    // Laid out before anything is drawn, because the foot of the first page already prints the
    // total number of pages.
    const THistoryLayout layout = LayOutPatientHistory(FHistory);
    std::string names = FPatient.Surname;
    if (!names.empty() && !FPatient.FirstName.empty()) names += ' ';
    names += FPatient.FirstName;
    FDoc.GetInfo()->SetCreationDate(0);
    FDoc.GetInfo()->SetTitle(Bytes("Historique du poids de " + names));
    FDoc.GetInfo()->SetCreator(Bytes(std::string(kProgramName)));
    // Set before the page loop, as the running heads and the feet read it. It is already in the
    // code page and must not go through Bytes again.
    FRunning = Bytes(names);
    if (!FPatient.BirthDate.empty())
      FRunning += Bytes(", né(e) le " + ShortDate(FPatient.BirthDate, FSettings));
    const std::size_t count = layout.Pages.size();
    for (std::size_t n = 0; n < count; ++n) {
      FDoc.AddPage();
      FCanvas = FDoc.GetCanvas();
      // A PDF page starts with a fresh graphics state, so the colour remembered from the page
      // before no longer holds. Without this reset SetFill could skip a colour that the new page
      // needs.
      FFill = clNone;
      FCanvas->SetMediaWidth(kPageWidth);
      FCanvas->SetMediaHeight(kPageHeight);
      if (n == 0)
        PaintFirstPageHead();
      else
        PaintRunningHead();
      PaintTable(layout.Pages[n], layout);
      PaintFoot(n + 1, count);
    }
  }

private:
  // The top margin, 36 in the layout, becomes 806 on the canvas. The drawing helpers take layout
  // positions and flip them here; PutCells does its own flip because it rounds the result.
  float Y(double layoutY) const { return static_cast<float>(kPageHeight - layoutY); }

  // The fill colour, written only when it changes.
  void SetFill(TColor color) {
    // Code that changes the canvas's fill colour without coming through here must set FFill back
    // to clNone, as is done after the chart, or the comparison would trust an outdated colour.
    if (color == FFill) return;
    FCanvas->SetFillColor(color);
    FFill = color;
  }

  // One line of code-page `text` whose top lies at `top`, in the box from `left`, `width` wide.
  void Put(double left, double top, double width, const std::string& text, bool bold, double size,
           TColor color, TAlignment alignment) {
    // Empty text returns before the colour is touched, so callers can pass a blank unit or date
    // without checking it.
    if (text.empty()) return;
    SetFill(color);
    FCanvas->SelectFont(bold ? kPdfFontArialBold : kPdfFontArial, static_cast<float>(size));
    FCanvas->TextInRect({static_cast<float>(left), Y(top), static_cast<float>(left + width), Y(top + size)},
                        text, alignment, false);
  }

  // A line of code-page text starting at `Left`, its top at `Top`.
  struct TCell {
    double Left;
    double Top;
    std::string Text;
    bool Bold;
    TColor Color;
  };
  static float Rounded(double value) { return static_cast<float>(std::round(value * 100) / 100); }

  // The cells of a row, at one size, in one text object: each reached by a move from the one
  // before, which keeps a page of the table to half the bytes of a text object per cell.
  void PutCells(const std::vector<TCell>& cells, double size) {
    bool open = false;
    float atX = 0, atY = 0;
    for (const TCell& cell : cells) {
      if (cell.Text.empty()) continue;
      // Opened at the first cell that has text, so a row of empty cells writes no text object.
      if (!open) FCanvas->OpenTextObject();
      open = true;
      SetFill(cell.Color);
      FCanvas->SelectFont(cell.Bold ? kPdfFontArialBold : kPdfFontArial, static_cast<float>(size));
      // The baseline lies where TextInRect puts it, 0.85 of the size below the top.
      const float x = Rounded(cell.Left), y = Rounded(kPageHeight - cell.Top - 0.85 * size);
      // The move counts from the start of the previous cell, not from the end of its text, so atX
      // and atY keep that start; they begin at 0 because a new text object starts at the origin.
      // Taking differences between rounded positions keeps rounding errors from adding up along
      // the row.
      FCanvas->MoveTextPosition(x - atX, y - atY);
      FCanvas->ShowTextString(cell.Text);
      atX = x;
      atY = y;
    }
    if (open) FCanvas->CloseTextObject();
  }

  // `text` fitted to `width`: set smaller down to 7 points, then cut with an ellipsis (a name may
  // be 32 767 characters long: the cut is found in one pass).
  void PutFitted(double left, double top, double width, std::string text, bool bold, double size,
                 TColor color, TAlignment alignment) {
    double fitted = size;
    // Width grows in proportion to size, so one measurement at size 1 serves each step of the
    // loop. A text 30 wide at size 1, in a box of 243 points, goes from 10.5 down to 8, where it
    // takes 240.
    const double whole = StandardTextWidth(text, bold, 1);
    while (fitted > 7 && whole * fitted > width) fitted -= 0.5;
    if (whole * fitted > width) {
      const std::string ellipsis = "\x85";
      const double room = width - StandardTextWidth(ellipsis, bold, fitted);
      double used = 0;
      std::size_t keep = 0;
      // One byte is one character in the code page, so the cut cannot split a character. If not
      // even the first one fits beside the ellipsis, the ellipsis stands alone.
      while (keep < text.size()) {
        const double next = used + StandardTextWidth(std::string_view(text).substr(keep, 1), bold, fitted);
        if (next > room) break;
        used = next;
        ++keep;
      }
      text.resize(keep);
      text += ellipsis;
    }
    // Lowers shrunken text so that its baseline stays near that of a neighbour at full size: going
    // from 10.5 to 7 moves it down 2.45 points, which leaves the baselines about half a point
    // apart.
    Put(left, top + (size - fitted) * 0.7, width, text, bold, fitted, color, alignment);
  }

  void Fill(double left, double top, double width, double height, TColor color) {
    SetFill(color);
    // The canvas takes the lower-left corner, which in layout terms is the top plus the height.
    FCanvas->AppendRectangle(static_cast<float>(left), Y(top + height), static_cast<float>(width),
                             static_cast<float>(height));
    FCanvas->FillPath();
  }

  // `width` is the thickness of the line; its length is fixed, from margin to margin.
  void Rule(double top, double width, TColor color) {
    FCanvas->SetStrokeColor(color);
    FCanvas->SetStrokeWidth(static_cast<float>(width));
    FCanvas->BeginSubpath(static_cast<float>(kLeft), Y(top));
    FCanvas->AppendLine(static_cast<float>(kRight), Y(top));
    FCanvas->StrokePath();
  }

  // A heading bar of the first page, olive with its white title, as the sheet's "Remarques".
  void Section(double left, double top, double width, const std::string& title) {
    Fill(left, top, width, kSectionHeight, clRemarksOlive);
    Put(left + 6, top + (kSectionHeight - kSectionSize) / 2 + 1, width - 12, title, true, kSectionSize,
        clHeadingText, taLeftJustify);
  }

  void PaintFirstPageHead() {
    Fill(kLeft, kFirstBar, kWidth, kBarHeight, clBlack);
    Put(kLeft, kTitleTop, kWidth, Bytes("Historique du poids"), false, kTitleSize, clBlack, taCenter);
    Fill(kLeft, kSecondBar, kWidth, kBarHeight, clBlack);

    // The identity in two columns of captions and values, as the sheet sets them.
    const double half = kWidth / 2;
    struct TLine {
      std::string Caption, Value;
    };
    const TLine left[] = {{FieldOf(&TPatientRecord::Surname).Caption, FPatient.Surname},
                          {FieldOf(&TPatientRecord::FirstName).Caption, FPatient.FirstName},
                          {"Document établi le", FormatShortDate(FToday, FSettings)}};
    const TLine right[] = {
        {FieldOf(&TPatientRecord::BirthDate).Caption, ShortDate(FPatient.BirthDate, FSettings)},
        {FieldOf(&TPatientRecord::Sex).Caption, SexText(FPatient.Sex)},
        {"Visites", VisitsText()}};
    for (int i = 0; i < 3; ++i) {
      const double top = kIdentityTop + i * kIdentityRow;
      for (const auto& [line, x] : {std::pair{&left[i], kLeft}, std::pair{&right[i], kLeft + half + 12}}) {
        // Each column is 255.5 - 12 = 243.5 wide. The right one starts at 309.5 and so ends
        // exactly at the right margin, 553; the left one ends 24 points before it.
        const double room = half - 12;
        const std::string caption = Bytes(line->Caption);
        // The caption is measured so that the value gets the rest of the column after a gap of 10
        // points. A long name is then shrunk or cut instead of running over its caption.
        const double captionWidth = StandardTextWidth(caption, false, kIdentitySize) + 10;
        Put(x, top, room, caption, false, kIdentitySize, clBlack, taLeftJustify);
        PutFitted(x + captionWidth, top, room - captionWidth, Bytes(line->Value), true, kIdentitySize,
                  clBlack, taRightJustify);
      }
    }

    // Computed once and passed on to PaintLastVisit, so the chart and the variations beside the
    // last visit rest on the same figures.
    const TWeightTrend trend = ComputeWeightTrend(TrendVisits(FHistory), FSettings);
    const TWeightTrendTexts texts = WeightTrendTexts(trend, FSettings);
    Section(kLeft, kChartSectionTop, kWidth, Bytes(texts.Title));
    const QRectF chart(kLeft, kChartTop, kWidth, kChartHeight);
    TPdfChartSurface surface(*FCanvas, kPageHeight);
    TWeightTrendChart(WeightTrendData(trend, FSettings)).Paint(surface, chart);
    FFill = clNone;  // the chart's colours are the surface's
    FCanvas->SetStrokeColor(clChartFrame);
    FCanvas->SetStrokeWidth(0.5f);
    FCanvas->AppendRectangle(static_cast<float>(kLeft), Y(kChartTop + kChartHeight),
                             static_cast<float>(kWidth), static_cast<float>(kChartHeight));
    FCanvas->StrokePath();

    PaintLastVisit(trend, texts);
  }

  // "40, du 05/01/2019 au 21/07/2021".
  std::string VisitsText() const {
    std::string text = std::to_string(FHistory.size());
    if (FHistory.size() > 1) {
      text += ", du " + ShortDate(FHistory.front().ExamDate, FSettings) + " au " +
              ShortDate(FHistory.back().ExamDate, FSettings);
    }
    return text;
  }

  void PaintLastVisit(const TWeightTrend& trend, const TWeightTrendTexts& texts) {
    const double half = (kWidth - 12) / 2;
    const double rightLeft = kLeft + half + 12;
    // back() on an empty history would be undefined, so one full-width section with the "empty"
    // text replaces both columns.
    if (FHistory.empty()) {
      Section(kLeft, kResultsSectionTop, kWidth, Bytes("Dernière visite"));
      Put(kLeft + 6, kResultsTop, kWidth - 12, Bytes(texts.Empty), false, kResultSize, clBlack,
          taLeftJustify);
      return;
    }
    const THistoryVisit& last = FHistory.back();
    Section(kLeft, kResultsSectionTop, half,
            Bytes("Dernière visite, le " + ShortDate(last.ExamDate, FSettings)));
    Section(rightLeft, kResultsSectionTop, half, Bytes("Variations du poids"));
    const std::vector<std::string> values = RowTexts(last, FSettings);
    struct TResult {
      std::string TPatientRecord::*Field;
      std::size_t Column;
    };
    // The numbers are indices into RowTexts, in the order of TColumnKind. Index 0, the date, is
    // left out because the section title already shows it.
    const TResult results[] = {{&TPatientRecord::Height, 1},
                               {&TPatientRecord::CurrentWeight, 2},
                               {&TPatientRecord::BodyMassIndex, 3},
                               {&TPatientRecord::IdealWeight, 4},
                               {&TPatientRecord::MinimalWeight, 5},
                               {&TPatientRecord::MaximalWeight, 6},
                               {&TPatientRecord::DifferentialWeight, 7}};
    double top = kResultsTop;
    for (const TResult& result : results) {
      const TWorksheetField& field = FieldOf(result.Field);
      Put(kLeft + 6, top, half, Bytes(field.Caption), false, kResultSize, clBlack, taLeftJustify);
      // Value and unit share the caption's line: the value is right-aligned to end at 243.5, and
      // its unit starts 6 points further on.
      Put(kLeft, top, half - 48, Bytes(values[result.Column]), true, kResultSize, clBlack, taRightJustify);
      Put(kLeft + half - 42, top, 36, Bytes(field.Unit), false, kResultSize, clBlack, taLeftJustify);
      top += kResultRow;
    }

    // The changes and the band, with their flags in words and colour as the register window
    // shows them.
    top = kResultsTop;
    const double bottom = kFirstTableTop - 6;
    // Prints wrapped lines while they fit in the right column. `top` runs on from call to call:
    // from 408, in steps of 13, the limit of 505 + 1 allows seven lines, the last at 486. Once a
    // line does not fit, later calls print nothing either, so the order of the calls below decides
    // what is lost first: the band limits.
    auto paragraph = [&](const std::string& text, bool bold, TColor color) {
      if (text.empty()) return;
      for (const std::string& line : WrapStandardText(Bytes(text), half - 12, bold, kResultSize)) {
        if (top + kResultRow > bottom + 1) return;
        Put(rightLeft + 6, top, half - 12, line, bold, kResultSize, color, taLeftJustify);
        top += kResultRow;
      }
    };
    const TColor month = trend.Month.Alert ? clAlertRed : clBlack;
    const TColor halfYear = trend.HalfYear.Alert ? clAlertRed : clBlack;
    paragraph(texts.Month, trend.Month.Alert, month);
    paragraph(texts.MonthFlag, true, month);
    paragraph(texts.HalfYear, trend.HalfYear.Alert, halfYear);
    paragraph(texts.HalfYearFlag, true, halfYear);
    const bool outside = trend.Band == bpBelow || trend.Band == bpAbove;
    paragraph(texts.Band, outside, outside ? clAlertRed : clQuietGreen);
    paragraph(texts.BandLimits, false, clBlack);
  }

  void PaintRunningHead() {
    Put(kLeft, kTop, kWidth / 2, Bytes("Historique du poids"), true, kRunningSize, clBlack, taLeftJustify);
    const double room = kWidth / 2 - 10;
    PutFitted(kRight - room, kTop, room, FRunning, false, kRunningSize, clBlack, taRightJustify);
    Rule(kRunningRule, 1.5, clBlack);
  }

  void PaintTableHeader(double top) {
    Fill(kLeft, top, kWidth, kHeaderHeight, clRemarksOlive);
    double x = kLeft;
    for (const TColumn& column : kColumns) {
      const double width = ColumnWidth(column);
      // Must match the alignment PaintTable gives the cells: date and note to the left, figures to
      // the right.
      const TAlignment alignment =
          column.Kind == ckDate || column.Kind == ckNote ? taLeftJustify : taRightJustify;
      Put(x + kCellPadding, top + 3.5, width - 2 * kCellPadding, Bytes(column.Caption), true, kHeaderSize,
          clHeadingText, alignment);
      Put(x + kCellPadding, top + 13, width - 2 * kCellPadding, Bytes(column.Unit), false, kHeaderSize,
          clHeadingText, alignment);
      x += width;
    }
  }

  void PaintTable(const THistoryPage& page, const THistoryLayout& layout) {
    // A page can be without rows. The first page is, when the history is empty or when the first
    // note has 24 to 66 lines: too tall for its 255 points, yet short enough to move whole to the
    // second page. Such a page gets no table heading, and Rows.back() below is not reached.
    if (page.Rows.empty()) return;
    PaintTableHeader(page.TableTop);
    std::vector<TCell> cells;
    // A split note gives several rows with the same Entry. The date is printed on each of them,
    // the figures just on the first.
    for (const THistoryRow& row : page.Rows) {
      // The stripe follows the visit's index and not the position on the page, so the parts of a
      // split note keep one background. It is filled before PutCells, as it would otherwise cover
      // the text.
      if (row.Entry % 2 == 1) Fill(kLeft, row.Top, kWidth, row.Height, clStripe);
      const double top = row.Top + kRowPadding;
      double x = kLeft;
      const std::vector<std::string> texts = RowTexts(FHistory[row.Entry], FSettings);
      cells.clear();
      for (const TColumn& column : kColumns) {
        const double width = ColumnWidth(column);
        const double left = x + kCellPadding;
        if (column.Kind == ckNote) {
          // These lines were converted when they were wrapped, so they go into the cells without
          // Bytes.
          const std::vector<std::string>& lines = layout.NoteLines[row.Entry];
          for (std::size_t i = 0; i < row.LineCount; ++i)
            cells.push_back(
                {left, top + static_cast<double>(i) * kBodyLine, lines[row.FirstLine + i], false, clBlack});
        } else if (column.Kind == ckDate) {
          cells.push_back({left, top, Bytes(texts[0]), true, clBlack});
          // The parts of a note taller than a page say where they come from and where they go on.
          double below = top + kBodyLine;
          if (row.Continued) {
            cells.push_back({left, below, "(suite)", false, clGray});
            below += kBodyLine;
          }
          if (row.FirstLine + row.LineCount < layout.NoteLines[row.Entry].size())
            cells.push_back({left, below, Bytes("(à suivre)"), false, clGray});
        } else if (!row.Continued) {
          // Figures right-aligned in their cells.
          const std::string text = Bytes(texts[column.Kind]);
          // PutCells places a text by its left edge, so right alignment is worked out here from
          // the measured width. The weight and size measured must be those the cell is drawn with.
          cells.push_back({x + width - kCellPadding - StandardTextWidth(text, false, kBodySize), top, text,
                           false, clBlack});
        }
        x += width;
      }
      PutCells(cells, kBodySize);
    }
    const THistoryRow& last = page.Rows.back();
    Rule(last.Top + last.Height, 0.75, clRemarksOlive);
  }

  void PaintFoot(std::size_t number, std::size_t count) {
    Rule(kFootRule, 0.5, clRule);
    Put(kLeft, kFootText, kWidth / 3, Bytes(std::string(kProgramName)), false, 8, clGray, taLeftJustify);
    Put(kLeft, kFootText, kWidth, "Page " + std::to_string(number) + " / " + std::to_string(count), false, 9,
        clBlack, taCenter);
    // Fitted into the right third of the width, about 170 points, so that a long name keeps clear
    // of the page number in the middle.
    PutFitted(kRight - kWidth / 3, kFootText, kWidth / 3, FRunning, false, 8, clGray, taRightJustify);
  }

  TPdfDoc& FDoc;
  const THistoryPatient& FPatient;
  const std::vector<THistoryVisit>& FHistory;
  const TFormatSettings& FSettings;
  const TDateTimeParts FToday;
  TPdfCanvas* FCanvas = nullptr;
  TColor FFill = clNone;  // the page's fill colour as last written; clNone when not known
  std::string FRunning;   // the patient as the running heads name them, in the code page
};

}  // namespace

// The result has at least one page, even for an empty history, and NoteLines has one entry per
// visit at the visit's own index, which PaintTable relies on.
THistoryLayout LayOutPatientHistory(const std::vector<THistoryVisit>& history) {
  THistoryLayout layout;
  layout.Pages.push_back({kFirstTableTop, {}});
  double y = kFirstTableTop + kHeaderHeight;
  auto newPage = [&] {
    layout.Pages.push_back({kTableTop, {}});
    y = kTableTop + kHeaderHeight;
  };
  // The lines a part of a row may take on a page begun at `y`.
  auto linesLeft = [&] {
    // For the first row of the first page, 790 - 535 - 7 leaves 248 points, or 23 lines. Near the
    // foot the room can be negative, and the test below keeps such a value away from the unsigned
    // conversion.
    const double room = kRowsBottom - y - 2 * kRowPadding;
    return room < kBodyLine ? std::size_t{0} : static_cast<std::size_t>(std::floor(room / kBodyLine));
  };
  const double pageRoom = kRowsBottom - (kTableTop + kHeaderHeight);
  for (std::size_t entry = 0; entry < history.size(); ++entry) {
    // Wrapped at the width, weight and size in which PaintTable prints the note; changing one side
    // alone could let lines run out of the column.
    layout.NoteLines.push_back(
        WrapStandardText(PdfTextBytes(history[entry].Note), kNoteWidth - 2 * kCellPadding, false, kBodySize));
    const std::size_t lines = layout.NoteLines.back().size();
    const double height = RowHeight(lines);
    // A row that fits on an empty page moves there whole. From 67 lines on it is taller than 704
    // points, so it stays here and is split below.
    if (y + height > kRowsBottom && height <= pageRoom) newPage();
    if (y + height <= kRowsBottom) {
      layout.Pages.back().Rows.push_back({entry, 0, lines, false, y, height});
      y += height;
      continue;
    }
    // A note taller than a page: its row goes on over the pages after, in parts that fill them.
    std::size_t first = 0;
    // A note of 100 lines met at y = 535 becomes 23 lines here, 66 on the next page and 11 on a
    // third, where the following visits go on below it.
    while (first < lines) {
      std::size_t room = linesLeft();
      // Later parts start on a fresh page, where 66 lines fit, so this break concerns the first
      // part, and it cannot repeat.
      if (room < std::min(kFewestLinesOfAPart, lines - first) || (first == 0 && room < kFewestLinesOfAPart)) {
        newPage();
        room = linesLeft();
      }
      const std::size_t take = std::min(room, lines - first);
      const double partHeight = RowHeight(take);
      layout.Pages.back().Rows.push_back({entry, first, take, first > 0, y, partHeight});
      y += partHeight;
      first += take;
      if (first < lines) newPage();
    }
  }
  return layout;
}

// The pages are painted from inside the save, by a callback that draws on the document it is
// given.
TSaveResult SavePatientHistory(const std::string& path, const THistoryPatient& patient,
                               const std::vector<THistoryVisit>& history, const TFormatSettings& settings,
                               const TDateTimeParts& today, const TSaveSeams& seams) {
  TPdfDoc doc;
  return doc.SaveStreamedDocument(
      path, [&](TPdfDoc& d) { THistoryPainter(d, patient, history, settings, today).Write(); }, seams);
}

void WritePatientHistory(std::ostream& stream, const THistoryPatient& patient,
                         const std::vector<THistoryVisit>& history, const TFormatSettings& settings,
                         const TDateTimeParts& today) {
  TPdfDoc doc;
  // The painter only adds and draws pages, so the document has to be opened before it runs and
  // finished after it.
  doc.OpenStreamedDocument(stream);
  THistoryPainter(doc, patient, history, settings, today).Write();
  doc.FinishStreamedDocument();
}

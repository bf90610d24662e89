/*
 * Writes the whole workload as a PDF into one string, front to back, without building a document.
 * Object numbers follow from the page index, so the page tree can name pages not yet written.
 * Begin notes where each object starts, and WriteTableAndTrailer turns those notes into the
 * cross-reference table; it must therefore walk the objects in the order Write produced them.
 */
#include "bench/pdf/SinglePassWriter.h"

#include <array>
#include <cstdint>
#include <vector>

#include "bench/pdf/PdfWorkload.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfFontWidths.h"
#include "pdf/PdfTypes.h"
#include "pdf/detail/PdfFonts.h"

namespace {

constexpr int kPageWidth = 596;
// The same size stands as text in WritePage's MediaBox; the two must change together.
constexpr int kPageHeight = 842;
constexpr int kFirstPageObject = 4;  // after catalog, information and page tree
constexpr int kFontObjects = 2;      // made while the first page is drawn, numbered after it

// Object numbers: page k and its content k + 1; the two fonts follow the first page's pair.
int PageObject(int page) { return page == 0 ? kFirstPageObject : kFirstPageObject + 2 * page + kFontObjects; }
// Page 0 takes objects 4 and 5, the fonts 6 and 7, page 1 then 8 and 9.
int RegularFontObject() { return kFirstPageObject + 2; }

class Writer {
public:
  // Prepares what repeats on every page, the colour operators and the glyph widths, so that the
  // page loop only appends and adds. Expects at least one page, because the fonts are written
  // after page 0 but are always counted.
  explicit Writer(int pages) : FPages(pages) {
    FOffsets.reserve(static_cast<std::size_t>(ObjectCount()));
    // The file is about 2.7 KB a page: one allocation for the whole of it.
    FOut.reserve(2048 + static_cast<std::size_t>(pages) * 2800);
    for (int i = 0; i < kRectanglesPerPage; ++i)
      FRectangleColors[static_cast<std::size_t>(i)] = ColorOperands(WorkloadRectangle(i).Color) + " rg\n";
    for (int code = 0; code < 256; ++code) {
      FWidths[0][code] = GlyphWidth(HelveticaWidths, code);
      FWidths[1][code] = GlyphWidth(HelveticaBoldWidths, code);
    }
  }

  // Can be called once per Writer: the result is moved out of FOut, and FOffsets keeps its
  // entries.
  std::string Write(std::string_view creationDate, std::string_view modDate) {
    FOut += "%PDF-1.2 \r\n";
    Begin(1);
    FOut += "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>";
    End();
    Begin(2);
    FOut += "<<\r\n/Producer (Quillset version 0.9)\r\n/CreationDate (";
    FOut += creationDate;
    FOut += ")\r\n/ModDate (";
    FOut += modDate;
    FOut += ")\r\n>>";
    End();
    WritePageTree();
    for (int page = 0; page < FPages; ++page) {
      WritePage(page);
      if (page == 0) WriteFonts();
    }
    WriteTableAndTrailer();
    return std::move(FOut);
  }

private:
  // The leading 1 is the table's free entry 0, so the highest number in use is one less: 100 pages
  // give 206, and the last content is object 205.
  int ObjectCount() const { return 1 + 3 + 2 * FPages + kFontObjects; }

  // Codes below the table's first code have no entry and count as glyph width 0.
  static float GlyphWidth(const TPdfWidthTable& table, int code) {
    const int glyph =
        code < kPdfWidthsFirstCode ? 0 : table[static_cast<std::size_t>(code - kPdfWidthsFirstCode)];
    return ScaledGlyphWidth(glyph, kLabelFontSize, 100);
  }

  // The offset is taken before the number is appended, as a cross-reference entry must point at
  // the object number's first digit.
  void Begin(int number) {
    FOffsets.push_back(FOut.size());
    AppendIntegerText(FOut, number);
    FOut += " 0 obj\r\n";
  }
  void End() { FOut += "\r\nendobj\r\n"; }
  void Reference(int number) {
    AppendIntegerText(FOut, number);
    FOut += " 0 R";
  }

  void WritePageTree() {
    Begin(3);
    FOut += "<<\r\n/Type /Pages\r\n/Kids [";
    for (int page = 0; page < FPages; ++page) {
      Reference(PageObject(page));
      FOut += ' ';
    }
    FOut += "]\r\n/Count ";
    AppendIntegerText(FOut, FPages);
    FOut += "\r\n>>";
    End();
  }

  // Writes two objects, the page and then its content stream, numbered one higher as /Contents
  // says.
  void WritePage(int page) {
    const int number = PageObject(page);
    Begin(number);
    FOut +=
        "<<\r\n/Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 596 842 ]\r\n/Resources <<\r\n/Font <<\r\n/F0 ";
    Reference(RegularFontObject());
    FOut += "\r\n/F1 ";
    Reference(RegularFontObject() + 1);
    FOut += "\r\n>>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>\r\n/Contents ";
    Reference(number + 1);
    FOut += "\r\n>>";
    End();

    Begin(number + 1);
    // The length comes before the content: leave room for it and fill it in afterwards.
    FOut += "<<\r\n/Length ";
    const std::size_t lengthAt = FOut.size();
    FOut += "     \r\n/Filter []\r\n>>\r\nstream\r\n";
    const std::size_t start = FOut.size();
    WriteContent();
    // Counts only the content: the line end after "stream" comes before `start`, and the one
    // before "endstream" is not yet appended.
    const std::size_t length = FOut.size() - start;
    // A four-digit length shortens the string by one byte and moves the content left. That
    // disturbs no recorded offset, since both objects of this page begin before this point and the
    // next Begin comes after it.
    std::string digits;
    AppendIntegerText(digits, static_cast<std::int64_t>(length));
    // The placeholder holds five blanks; the real length is shorter or as long.
    FOut.replace(lengthAt, 5, digits);
    FOut += "\nendstream";
    End();
  }

  void WriteContent() {
    FOut += "/F0 10 Tf\n";
    for (int i = 0; i < kRectanglesPerPage; ++i) {
      const TWorkloadRectangle r = WorkloadRectangle(i);
      FOut += FRectangleColors[static_cast<std::size_t>(i)];
      Operands({r.X, r.Y, r.Width, r.Height});
      FOut += " re\nf\n";
    }
    FOut += "0 0 0 rg\n";
    for (int i = 0; i < kLabelsPerPage; ++i) WriteLabel(WorkloadLabel(i, kPageHeight));
  }

  // Right alignment rounds the text width, centring rounds the offset itself. With 496 of room and
  // a text 100.5 wide, right gives 496 - 100 = 396 and centred gives 197.75, rounded to 198. The
  // 16 in the font operators must match kLabelFontSize, which the widths and the baseline use.
  void WriteLabel(const TWorkloadLabel& label) {
    FOut += label.Bold ? "/F1 16 Tf\n" : "/F0 16 Tf\n";
    const float room = label.Right - label.Left;
    float offset = 0;
    if (label.Alignment == 1)
      offset = static_cast<float>(room - RoundHalfToEven(Measure(*label.Text, label.Bold)));
    else if (label.Alignment == 2)
      offset = static_cast<float>(
          RoundHalfToEven((static_cast<long double>(room) - Measure(*label.Text, label.Bold)) / 2));
    FOut += "BT\n";
    // The baseline lies 0.85 x 16 = 13.6 below the label's top: 798.4 for the first label.
    Operands({label.Left + offset, static_cast<float>(label.Top - 0.85L * kLabelFontSize)});
    FOut += " Td\n(";
    AppendEscapedLiteral(FOut, *label.Text);
    FOut += ") Tj\nET\n";
  }

  // The cast to unsigned char keeps accented letters, whose codes are above 127, from giving a
  // negative index where char is signed.
  float Measure(const std::string& text, bool bold) const {
    float sum = 0;
    for (char c : text) sum += FWidths[bold ? 1 : 0][static_cast<unsigned char>(c)];
    return sum;
  }

  // Puts blanks between the values only, so callers begin the operator that follows with its own
  // blank.
  void Operands(std::initializer_list<float> values) {
    bool first = true;
    for (float value : values) {
      if (!first) FOut += ' ';
      first = false;
      AppendFloatOperand(FOut, value);
    }
  }

  // Regular first, then bold: the same order as /F0 and /F1 in WritePage and the two rows of
  // FWidths.
  void WriteFonts() {
    const char* baseFonts[] = {"Helvetica", "Helvetica-Bold"};
    for (int i = 0; i < kFontObjects; ++i) {
      Begin(RegularFontObject() + i);
      FOut +=
          "<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n/FirstChar 32\r\n/LastChar "
          "255\r\n/BaseFont /";
      FOut += baseFonts[i];
      FOut += "\r\n/Name /F";
      AppendIntegerText(FOut, i);
      FOut += "\r\n>>";
      End();
    }
  }

  void WriteTableAndTrailer() {
    // Taken before "xref" is appended, because startxref must give the position of that keyword.
    const std::size_t tableAt = FOut.size();
    FOut += "xref\r\n0 ";
    AppendIntegerText(FOut, ObjectCount());
    FOut += "\r\n0000000000 65535 f\r\n";
    // The offsets were recorded in file order; the table lists them by number.
    std::vector<std::size_t> byNumber(static_cast<std::size_t>(ObjectCount()));
    const int numbers[] = {1, 2, 3};
    std::size_t written = 0;
    // `written` steps through FOffsets exactly as Write called Begin: the three fixed objects,
    // then each page with its content, and the fonts after page 0.
    for (int n : numbers) byNumber[static_cast<std::size_t>(n)] = FOffsets[written++];
    for (int page = 0; page < FPages; ++page) {
      byNumber[static_cast<std::size_t>(PageObject(page))] = FOffsets[written++];
      byNumber[static_cast<std::size_t>(PageObject(page) + 1)] = FOffsets[written++];
      if (page == 0)
        for (int i = 0; i < kFontObjects; ++i)
          byNumber[static_cast<std::size_t>(RegularFontObject() + i)] = FOffsets[written++];
    }
    // Entry 0 is already out. Each entry is ten digits plus ten more bytes, the fixed 20 that lets
    // a reader jump straight to one.
    for (int n = 1; n < ObjectCount(); ++n) {
      AppendZeroPadded(FOut, static_cast<std::int64_t>(byNumber[static_cast<std::size_t>(n)]), 10);
      FOut += " 00000 n\r\n";
    }
    FOut += "trailer\r\n<<\r\n/Size ";
    AppendIntegerText(FOut, ObjectCount());
    FOut += "\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n";
    AppendIntegerText(FOut, static_cast<std::int64_t>(tableAt));
    FOut += "\r\n%%EOF\r\n";
  }

  int FPages;
  std::string FOut;
  std::vector<std::size_t> FOffsets;
  // First index 0 for regular and 1 for bold, second the character's byte; widths are already
  // scaled to the label size.
  std::array<std::array<float, 256>, 2> FWidths{};
  std::array<std::string, kRectanglesPerPage> FRectangleColors;
};

}  // namespace

std::string WriteSinglePass(int pages, std::string_view creationDate, std::string_view modDate) {
  return Writer(pages).Write(creationDate, modDate);
}

#include "bench/pdf/SinglePassWriter.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "bench/pdf/PdfWorkload.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfFontWidths.h"
#include "pdf/PdfTypes.h"
#include "pdf/detail/PdfFonts.h"

namespace {

constexpr int kPageWidth = 596;
constexpr int kPageHeight = 842;
constexpr int kPageTreeObject = 3;
constexpr long double kBaselineDepth = 0.85L;

// The standard fonts this writer knows, by the names its callers select them with.
struct TKnownFont {
  std::string_view Name;
  std::string_view BaseFont;
  const TPdfWidthTable* Widths;
};
const TKnownFont kKnownFonts[] = {
    {"Arial", "Helvetica", &HelveticaWidths},
    {"Arial-Bold", "Helvetica-Bold", &HelveticaBoldWidths},
    {"Arial-Italic", "Helvetica-Oblique", &HelveticaWidths},
    {"Arial-BoldItalic", "Helvetica-BoldOblique", &HelveticaBoldWidths},
};

// A writer of the long export's kind of document in one pass, told the document a call at a time
// as a canvas is: it knows neither the page count nor the fonts before they come. Objects are
// numbered as they come and written in number order into one buffer that grows; what a page holds
// is written when the page ends, since its dictionary lists the fonts the content used; the page
// tree, which lists every page, is written last into the place it holds in the file.
class Writer {
public:
  explicit Writer(std::string_view creationDate) : FCreationDate(creationDate) {
    for (int c = 0; c < 256; ++c) FColorTexts[static_cast<std::size_t>(c)] = FormatOperand(c / 255.0L);
    FOut += "%PDF-1.2 \r\n";
    FOffsets.push_back(0);  // the free entry 0
    Begin();
    FOut += "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>";
    End();
    // Objects 2 and 3, the information dictionary and the page tree, come next in the file; their
    // place is kept and they are written into it when the file ends.
    FTreeAt = FOut.size();
    FNextNumber = 4;
  }

  void BeginPage() {
    if (FPageObject != 0) EndPage();
    FPageObject = FNextNumber;
    FNextNumber += 2;  // the page and its content
    FKids.push_back(FPageObject);
    FContent.clear();
    FPageFonts.clear();
    FFont = -1;
    FSize = 0;
    SelectFont("Arial", 10);
  }

  void SetFillColor(int color) {
    if (color < 0) color = 0;
    FContent += FColorTexts[static_cast<std::size_t>(color & 0xFF)];
    FContent += ' ';
    FContent += FColorTexts[static_cast<std::size_t>((color >> 8) & 0xFF)];
    FContent += ' ';
    FContent += FColorTexts[static_cast<std::size_t>((color >> 16) & 0xFF)];
    FContent += " rg\n";
  }

  void FillRectangle(float x, float y, float width, float height) {
    Operands({x, y, width, height});
    FContent += " re\nf\n";
  }

  void SelectFont(std::string_view name, float size) {
    const int font = FontIndex(name);
    if (font == FFont && size == FSize) return;
    TFont& used = FFonts[static_cast<std::size_t>(font)];
    if (used.Number == 0) used.Number = FNextNumber++;
    bool onPage = false;
    for (int f : FPageFonts) onPage = onPage || f == font;
    if (!onPage) FPageFonts.push_back(font);
    if (used.Line.empty() || used.LineSize != size) {
      used.Line = '/';
      used.Line += used.Key;
      used.Line += ' ';
      AppendFloatOperand(used.Line, size);
      used.Line += " Tf\n";
      used.LineSize = size;
    }
    FContent += used.Line;
    FFont = font;
    FSize = size;
  }

  void TextInRect(float left, float top, float right, int alignment, const std::string& text) {
    const float room = right - left;
    float offset = 0;
    if (alignment == 1)
      offset = static_cast<float>(room - RoundHalfToEven(Measure(text)));
    else if (alignment == 2)
      offset = static_cast<float>(RoundHalfToEven((static_cast<long double>(room) - Measure(text)) / 2));
    FContent += "BT\n";
    Operands({left + offset, static_cast<float>(top - kBaselineDepth * FSize)});
    FContent += " Td\n(";
    AppendEscapedLiteral(FContent, text);
    FContent += ") Tj\nET\n";
  }

  std::string Finish(std::string_view modDate) {
    EndPage();
    WritePageTreeAndInformation(modDate);
    WriteTableAndTrailer();
    return std::move(FOut);
  }

private:
  struct TFont {
    const TKnownFont* Known;
    std::string Key;   // the resource name, "F<n>" in order of first selection
    int Number = 0;    // its object, 0 until first used
    std::string Line;  // "/<Key> <size> Tf" LF, made again when the size changes
    float LineSize = 0;
    std::array<float, 256> Scaled{};
    float ScaledSize = -1;
  };

  int FontIndex(std::string_view name) {
    for (std::size_t i = 0; i < FFonts.size(); ++i)
      if (FFonts[i].Known->Name == name) return static_cast<int>(i);
    for (const TKnownFont& known : kKnownFonts) {
      if (known.Name != name) continue;
      TFont font;
      font.Known = &known;
      font.Key = "F";
      AppendIntegerText(font.Key, static_cast<std::int64_t>(FFonts.size()));
      FFonts.push_back(std::move(font));
      return static_cast<int>(FFonts.size() - 1);
    }
    throw std::invalid_argument("unknown font");
  }

  float Measure(const std::string& text) {
    TFont& font = FFonts[static_cast<std::size_t>(FFont)];
    if (font.ScaledSize != FSize) {
      for (int code = 0; code < 256; ++code) {
        const int glyph = code < kPdfWidthsFirstCode
                              ? 0
                              : (*font.Known->Widths)[static_cast<std::size_t>(code - kPdfWidthsFirstCode)];
        font.Scaled[static_cast<std::size_t>(code)] = ScaledGlyphWidth(glyph, FSize, 100);
      }
      font.ScaledSize = FSize;
    }
    float sum = 0;
    for (char c : text) sum += font.Scaled[static_cast<unsigned char>(c)];
    return sum;
  }

  void Operands(std::initializer_list<float> values) {
    bool first = true;
    for (float value : values) {
      if (!first) FContent += ' ';
      first = false;
      AppendFloatOperand(FContent, value);
    }
  }

  // Objects are numbered in file order but for the information dictionary and the page tree,
  // whose offsets are set when they are written.
  void Begin() { Begin(static_cast<int>(FOffsets.size())); }
  void Begin(int number) {
    if (FOffsets.size() <= static_cast<std::size_t>(number))
      FOffsets.resize(static_cast<std::size_t>(number) + 1);
    FOffsets[static_cast<std::size_t>(number)] = FOut.size();
    AppendIntegerText(FOut, number);
    FOut += " 0 obj\r\n";
  }
  void End() { FOut += "\r\nendobj\r\n"; }
  void Reference(int number) {
    AppendIntegerText(FOut, number);
    FOut += " 0 R";
  }

  void EndPage() {
    Begin(FPageObject);
    FOut += "<<\r\n/Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 ";
    AppendIntegerText(FOut, kPageWidth);
    FOut += ' ';
    AppendIntegerText(FOut, kPageHeight);
    FOut += " ]\r\n/Resources <<\r\n/Font <<\r\n";
    for (int font : FPageFonts) {
      const TFont& used = FFonts[static_cast<std::size_t>(font)];
      FOut += '/';
      FOut += used.Key;
      FOut += ' ';
      Reference(used.Number);
      FOut += "\r\n";
    }
    FOut += ">>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>\r\n/Contents ";
    Reference(FPageObject + 1);
    FOut += "\r\n>>";
    End();
    Begin(FPageObject + 1);
    FOut += "<<\r\n/Length ";
    AppendIntegerText(FOut, static_cast<std::int64_t>(FContent.size()));
    FOut += "\r\n/Filter []\r\n>>\r\nstream\r\n";
    FOut += FContent;
    FOut += "\nendstream";
    End();
    // The fonts this page used first were numbered after its content: they follow it.
    for (int number = FPageObject + 2; number < FNextNumber; ++number)
      for (const TFont& font : FFonts)
        if (font.Number == number) WriteFont(font);
  }

  void WriteFont(const TFont& font) {
    Begin(font.Number);
    FOut +=
        "<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n/FirstChar 32\r\n/LastChar "
        "255\r\n/BaseFont /";
    FOut += font.Known->BaseFont;
    FOut += "\r\n/Name /";
    FOut += font.Key;
    FOut += "\r\n>>";
    End();
  }

  // The information dictionary and the page tree, objects 2 and 3, written into their place after
  // the catalog: the text after it moves along by their size.
  void WritePageTreeAndInformation(std::string_view modDate) {
    std::string middle;
    middle += "2 0 obj\r\n<<\r\n/Producer (Quillset version 0.9)\r\n/CreationDate (";
    middle += FCreationDate;
    middle += ")\r\n/ModDate (";
    middle += modDate;
    middle += ")\r\n>>\r\nendobj\r\n";
    const std::size_t treeOffset = middle.size();
    middle += "3 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids [";
    for (int kid : FKids) {
      AppendIntegerText(middle, kid);
      middle += " 0 R ";
    }
    middle += "]\r\n/Count ";
    AppendIntegerText(middle, static_cast<std::int64_t>(FKids.size()));
    middle += "\r\n>>\r\nendobj\r\n";
    for (std::size_t n = 4; n < FOffsets.size(); ++n) FOffsets[n] += middle.size();
    FOffsets[2] = FTreeAt;
    FOffsets[kPageTreeObject] = FTreeAt + treeOffset;
    FOut.insert(FTreeAt, middle);
  }

  void WriteTableAndTrailer() {
    const std::size_t tableAt = FOut.size();
    const auto count = static_cast<std::int64_t>(FOffsets.size());
    FOut += "xref\r\n0 ";
    AppendIntegerText(FOut, count);
    FOut += "\r\n0000000000 65535 f\r\n";
    for (std::size_t n = 1; n < FOffsets.size(); ++n) {
      AppendZeroPadded(FOut, static_cast<std::int64_t>(FOffsets[n]), 10);
      FOut += " 00000 n\r\n";
    }
    FOut += "trailer\r\n<<\r\n/Size ";
    AppendIntegerText(FOut, count);
    FOut += "\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n";
    AppendIntegerText(FOut, static_cast<std::int64_t>(tableAt));
    FOut += "\r\n%%EOF\r\n";
  }

  std::string FCreationDate;
  std::string FOut;
  std::vector<std::size_t> FOffsets;  // by object number
  std::size_t FTreeAt = 0;
  int FNextNumber = 1;
  std::vector<int> FKids;
  std::vector<TFont> FFonts;
  std::array<std::string, 256> FColorTexts;
  // The page being drawn: its object, its content so far, the fonts it used in order of first
  // use, and the text state.
  int FPageObject = 0;
  std::string FContent;
  std::vector<int> FPageFonts;
  int FFont = -1;
  float FSize = 0;
};

}  // namespace

std::string WriteSinglePass(int pages, std::string_view creationDate, std::string_view modDate) {
  Writer writer(creationDate);
  for (int page = 0; page < pages; ++page) {
    writer.BeginPage();
    for (int i = 0; i < kRectanglesPerPage; ++i) {
      const TWorkloadRectangle r = WorkloadRectangle(i);
      writer.SetFillColor(r.Color);
      writer.FillRectangle(r.X, r.Y, r.Width, r.Height);
    }
    writer.SetFillColor(0);
    for (int i = 0; i < kLabelsPerPage; ++i) {
      const TWorkloadLabel label = WorkloadLabel(i, kPageHeight);
      writer.SelectFont(label.Bold ? "Arial-Bold" : "Arial", kLabelFontSize);
      writer.TextInRect(label.Left, label.Top, label.Right, label.Alignment, *label.Text);
    }
  }
  return writer.Finish(modDate);
}

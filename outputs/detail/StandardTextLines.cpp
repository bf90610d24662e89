/*
 * Turns UTF-8 text into single-byte Windows-1252, measures it with Helvetica's widths and breaks
 * it into lines. Measuring and wrapping take one byte as one glyph, so they need text that has
 * been through PdfTextBytes, which also leaves the newline as the only code below 0x20.
 */
#include "outputs/detail/StandardTextLines.h"

#include "pdf/PdfFontWidths.h"
#include "platform/CodePage.h"

namespace {

// The width of one byte in thousandths of the size.
double GlyphWidth(unsigned char byte, bool bold) {
  // The tables start at kPdfWidthsFirstCode, so a lower code would index before them; it counts as
  // no width.
  if (byte < kPdfWidthsFirstCode) return 0;
  return (bold ? HelveticaBoldWidths : HelveticaWidths)[byte - kPdfWidthsFirstCode];
}

// Fills lines greedily, with room and widths in thousandths of the size. Runs of blanks shrink to
// one and those at either end vanish, yet a last line is always added: an empty paragraph gives
// one empty line.
void WrapParagraph(std::string_view paragraph, double room, bool bold, std::vector<std::string>& lines) {
  const double blank = GlyphWidth(' ', bold);
  std::string line;
  double lineWidth = 0;
  std::size_t at = 0;
  while (at < paragraph.size()) {
    if (paragraph[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = paragraph.find(' ', at);
    if (end == std::string_view::npos) end = paragraph.size();
    const std::string_view word = paragraph.substr(at, end - at);
    double wordWidth = 0;
    for (unsigned char c : word) wordWidth += GlyphWidth(c, bold);
    const double joined = line.empty() ? wordWidth : lineWidth + blank + wordWidth;
    if (joined <= room) {
      if (!line.empty()) line += ' ';
      line += word;
      lineWidth = joined;
    } else if (wordWidth <= room) {
      // The line cannot be empty here, since a word that fits alone would then have been taken
      // above.
      lines.push_back(std::move(line));
      line.assign(word);
      lineWidth = wordWidth;
    } else {
      // A word wider than the room starts a line of its own and is cut where it reaches the edge.
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
      for (unsigned char c : word) {
        const double width = GlyphWidth(c, bold);
        // Each line keeps at least one byte, even where the room is narrower than that byte.
        if (lineWidth + width > room && !line.empty()) {
          lines.push_back(std::move(line));
          line.clear();
          lineWidth = 0;
        }
        line += static_cast<char>(c);
        lineWidth += width;
      }
    }
    at = end;
  }
  lines.push_back(std::move(line));
}

}  // namespace

std::string PdfTextBytes(std::string_view utf8) {
  std::string bytes = Utf8ToWin1252(utf8);
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // CR LF, a lone CR and a lone LF each become one break.
    if (c == '\r') {
      out += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += '\n';
    } else if (c < 0x20 || c == 0x7F) {
      out += ' ';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

double StandardTextWidth(std::string_view text, bool bold, double size) {
  double thousandths = 0;
  for (unsigned char c : text) thousandths += GlyphWidth(c, bold);
  return thousandths * size / 1000;
}

std::vector<std::string> WrapStandardText(std::string_view text, double width, bool bold, double size) {
  std::vector<std::string> lines;
  // Empty text gives no lines, while a lone newline gives two empty ones.
  if (text.empty()) return lines;
  // Widths are summed in thousandths of the size.
  const double room = size > 0 ? width * 1000 / size : 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    WrapParagraph(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                  room, bold, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

/*
 * The constructor keeps the whole file in FBytes and walks it from the back: the last startxref
 * gives the table's offset, each table line gives an object's offset, and ReadObject copies that
 * object's dictionary and stream data into two maps keyed by object number. The accessors then
 * answer from those maps and do not go back to the bytes. A mismatch on the way goes through Fail,
 * which throws, so no half-read object reaches a caller.
 */
#include "tests/app/SheetPdfFile.h"

#include <charconv>
#include <stdexcept>

namespace {

constexpr std::string_view kCrLf = "\r\n";

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// std::from_chars stops at the first character that is not a digit, so text after the number is
// accepted, while a leading blank or an empty text fails. "0000000017" gives 17.
long ParseNumber(std::string_view text, const std::string& what) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) Fail("no number for " + what);
  return value;
}

// The text between `offset` and the next CR LF.
std::string_view LineAt(std::string_view bytes, std::size_t offset) {
  const std::size_t end = bytes.find(kCrLf, offset);
  if (end == std::string_view::npos) Fail("unterminated line at " + std::to_string(offset));
  return bytes.substr(offset, end - offset);
}

}  // namespace

TSheetPdfFile::TSheetPdfFile(std::string bytes) : FBytes(std::move(bytes)) {
  const std::string_view all = FBytes;
  if (all.substr(0, 11) != "%PDF-1.2 \r\n") Fail("no PDF 1.2 header");
  if (all.size() < 7 || all.substr(all.size() - 7) != "%%EOF\r\n") Fail("no %%EOF at the end");
  // Searching from the end picks the last startxref. The keyword and its CR LF take 11 bytes, so
  // the offset's own line begins at startxref + 11.
  const std::size_t startxref = all.rfind("startxref\r\n");
  if (startxref == std::string_view::npos) Fail("no startxref");
  const auto xrefOffset = static_cast<std::size_t>(ParseNumber(LineAt(all, startxref + 11), "startxref"));
  if (LineAt(all, xrefOffset) != "xref") Fail("startxref does not point at the table");
  // Steps over "xref" and its CR LF, 6 bytes, to the section line.
  std::size_t at = xrefOffset + 6;
  const std::string_view section = LineAt(all, at);
  if (section.substr(0, 2) != "0 ") Fail("the table does not start at object 0");
  // The count includes the free entry 0: the line "0 12" means objects 1 to 11 are in use.
  const long count = ParseNumber(section.substr(2), "the entry count");
  at += section.size() + 2;
  if (LineAt(all, at) != "0000000000 65535 f") Fail("no free entry 0");
  for (long n = 1; n < count; ++n) {
    // `at` stays on entry 0, and a table line takes 20 bytes, 18 characters and CR LF, so entry n
    // is found by multiplication. With a count of 12 the last entry is at `at` + 220 and the
    // trailer at `at` + 240.
    const std::string_view entry = LineAt(all, at + static_cast<std::size_t>(n) * 20);
    if (entry.size() != 18 || entry.substr(10, 8) != " 00000 n") Fail("bad table line " + std::to_string(n));
    ReadObject(static_cast<int>(n), static_cast<std::size_t>(ParseNumber(entry.substr(0, 10), "an offset")));
  }
  const std::size_t trailer = at + static_cast<std::size_t>(count) * 20;
  if (LineAt(all, trailer) != "trailer") Fail("no trailer after the table");
  // The 9 bytes skipped are "trailer" and its CR LF; the text runs up to the startxref keyword.
  FTrailerText = std::string(all.substr(trailer + 9, startxref - trailer - 9));
  // The CR LF in the search keeps a count of 12 from matching "/Size 123".
  if (FTrailerText.find("/Size " + std::to_string(count) + "\r\n") == std::string::npos) Fail("wrong Size");
}

void TSheetPdfFile::ReadObject(int number, std::size_t offset) {
  const std::string_view all = FBytes;
  const std::string head = std::to_string(number) + " 0 obj";
  if (LineAt(all, offset) != head) Fail("table offset of object " + std::to_string(number) + " is wrong");
  const std::size_t body = offset + head.size() + 2;
  const std::size_t streamStart = all.find(">>\r\nstream\r\n", body);
  const std::size_t end = all.find("endobj\r\n", body);
  if (end == std::string_view::npos) Fail("object " + std::to_string(number) + " has no endobj");
  // The search for a stream is not bounded by this object and may hit a later one. A hit beyond
  // this object's endobj therefore means that it has no stream.
  if (streamStart == std::string_view::npos || streamStart > end) {
    FDictionaries[number] = std::string(all.substr(body, end - body));
    return;
  }
  // Must be stored before Value is called below, because Value looks Length up in this map. The 4
  // extra bytes keep ">>" and its CR LF, as in an object without a stream.
  FDictionaries[number] = std::string(all.substr(body, streamStart + 4 - body));
  const std::size_t data = streamStart + 12;
  const auto length = static_cast<std::size_t>(ParseNumber(Value(number, "Length"), "Length"));
  // Length is proved by what follows the data: if it were one byte off, these 19 bytes would not
  // line up.
  if (all.substr(data + length, 19) != "\nendstream\r\nendobj\r")
    Fail("stream length of " + head + " is wrong");
  FStreams[number] = std::string(all.substr(data, length));
}

std::vector<int> TSheetPdfFile::Numbers() const {
  std::vector<int> numbers;
  for (const auto& [number, text] : FDictionaries) numbers.push_back(number);
  return numbers;
}

const std::string& TSheetPdfFile::Dictionary(int number) const { return FDictionaries.at(number); }

const std::string& TSheetPdfFile::StreamData(int number) const {
  // Static, so that the reference returned for an object without a stream stays valid after the
  // call.
  static const std::string none;
  const auto found = FStreams.find(number);
  return found == FStreams.end() ? none : found->second;
}

std::string TSheetPdfFile::Value(int number, std::string_view key) const {
  const std::string& text = Dictionary(number);
  const std::string wanted = "/" + std::string(key) + " ";
  // Only the start of a line is compared, and the first match wins. The blank that ends `wanted`
  // keeps "Length" from matching "/Length1 20". On a last line without CR LF, `end` is npos and
  // substr takes the rest.
  for (std::size_t line = 0; line < text.size();) {
    const std::size_t end = text.find(kCrLf, line);
    const std::string_view current = std::string_view(text).substr(line, end - line);
    if (current.substr(0, wanted.size()) == wanted) return std::string(current.substr(wanted.size()));
    if (end == std::string::npos) break;
    line = end + 2;
  }
  return "";
}

std::vector<int> TSheetPdfFile::OfType(std::string_view type) const {
  std::vector<int> found;
  // The line ends on both sides make the match exact, so "Page" does not find "/Type /Pages".
  for (const auto& [number, text] : FDictionaries)
    if (text.find("\r\n/Type /" + std::string(type) + "\r\n") != std::string::npos) found.push_back(number);
  return found;
}

// Only generation 0 is accepted: "12 0 R" splits into "12" and " 0 R" and gives 12, while "12 1 R"
// throws.
int TSheetPdfFile::Reference(const std::string& value) {
  const std::size_t blank = value.find(' ');
  if (blank == std::string::npos || value.substr(blank) != " 0 R") Fail("not a reference: " + value);
  return static_cast<int>(ParseNumber(value.substr(0, blank), value));
}

std::vector<std::string> ContentLines(std::string_view content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A line end closes a line and does not open another: "a\n" gives one line, "a\n\n" gives "a"
  // and an empty one. A rest without a line end still counts as a line.
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

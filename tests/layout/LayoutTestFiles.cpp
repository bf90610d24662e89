/*
 * Turns printed content into text that tests can compare: streams are taken from the document's
 * page tree, then split into lines.
 */
#include "tests/layout/LayoutTestFiles.h"

#include <sstream>

#include "pdf/PdfDoc.h"

// Each entry of Kids is read as a page itself, so the tree must be flat.
std::vector<std::string> PageContents(const TPdfDoc& doc) {
  std::vector<std::string> contents;
  const TPdfArray* kids = doc.PagesNode()->LookupArray("Kids");
  for (std::int32_t i = 0; i < kids->Count(); ++i) {
    const auto* page = dynamic_cast<const TPdfDictionary*>(kids->ItemAt(i));
    const auto* stream = dynamic_cast<const TPdfStream*>(page->Lookup("Contents"));
    contents.push_back(stream->Data);
  }
  return contents;
}

std::vector<std::string> ContentLines(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only a leading "/F0 10 Tf" is dropped; the same line further down stays.
std::vector<std::string> LinesAfterFirstFont(const std::string& content) {
  std::vector<std::string> lines = ContentLines(content);
  if (!lines.empty() && lines.front() == "/F0 10 Tf") lines.erase(lines.begin());
  return lines;
}

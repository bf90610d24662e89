#pragma once
// Text set in the PDF writer's standard "Arial" faces (Helvetica's metrics), measured and broken
// into lines without a document: the printed history lays its pages out before it writes the
// first one, and the chart's PDF surface wraps its paragraphs the same way.

#include <string>
#include <string_view>
#include <vector>

// `utf8` as the bytes a PDF text carries: in the program's code page as the exported sheet writes
// it (a character the code page lacks becomes "?"), line breaks (CR LF, CR, LF) as LF and every
// other control character as a blank.
std::string PdfTextBytes(std::string_view utf8);

// The width of the code-page bytes `text` set in Arial (bold or not) at `size` points, as the PDF
// canvas measures it.
double StandardTextWidth(std::string_view text, bool bold, double size);

// `text` (code-page bytes, LF between its paragraphs) in lines no wider than `width`: broken at
// blanks (a non-breaking space holds its words together), the blanks at a break dropped, and a word
// wider than the room cut where it reaches the edge. Each paragraph starts a line; an empty text
// gives no line.
std::vector<std::string> WrapStandardText(std::string_view text, double width, bool bold, double size);

#pragma once
// The content of a document's pages, as the layout tests read it, and the test folder's files
// (tests/support/TestFiles.h).

#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

class TPdfDoc;

// The content stream of each page of the open document, in page order.
std::vector<std::string> PageContents(const TPdfDoc& doc);
// The content lines written after the canvas's first font selection of a page ("/F0 10 Tf").
std::vector<std::string> LinesAfterFirstFont(const std::string& content);
// A content stream's lines.
std::vector<std::string> ContentLines(const std::string& content);

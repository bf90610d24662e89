#pragma once
// Files written by the layout tests: a folder of the test program's own (removed when it ends),
// the bytes of a file, and the content of a document's pages.

#include <string>
#include <string_view>
#include <vector>

class TPdfDoc;

// The path of `name` in the test program's own temporary folder.
std::string TestFilePath(const std::string& name);
// The whole file, or "" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
// The names of the files in the test folder, sorted.
std::vector<std::string> TestFolderEntries();
// Removes every file of the test folder.
void ClearTestFolder();

// The content stream of each page of the open document, in page order.
std::vector<std::string> PageContents(const TPdfDoc& doc);
// The content lines written after the canvas's first font selection of a page ("/F0 10 Tf").
std::vector<std::string> LinesAfterFirstFont(const std::string& content);
// A content stream's lines.
std::vector<std::string> ContentLines(const std::string& content);

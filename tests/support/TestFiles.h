#pragma once
// Files written by the tests: a folder of the test program's own (removed when it ends) and the
// bytes of a file.

#include <string>
#include <string_view>
#include <vector>

// The path of `name` in the test program's own temporary folder.
std::string TestFilePath(const std::string& name);
// The whole file, or "" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
// The names of the files in the test folder, sorted.
std::vector<std::string> TestFolderEntries();
// Removes every file of the test folder.
void ClearTestFolder();

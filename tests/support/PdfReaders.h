#pragma once
// The reader gate for every PDF file a test writes: three independent readers must take the file
// without complaint. `qpdf --check` must exit 0; `mutool draw` and `pdftotext` must exit 0 and print
// nothing on their error output (qpdf alone accepts some faults, a decimal comma in an operand
// among them, that the other two report).

#include <string>

#include <gtest/gtest.h>

// Use as EXPECT_TRUE(PassesPdfReaders(path)). On failure the message holds each complaining
// reader's command, exit status and output.
::testing::AssertionResult PassesPdfReaders(const std::string& path);

// Runs a shell command; its standard output and error output are captured apart.
struct CommandResult {
  int ExitCode = -1;
  std::string Output;
  std::string Errors;
};
CommandResult RunCommand(const std::string& command);

// `path` quoted for the shell.
std::string ShellQuoted(const std::string& path);

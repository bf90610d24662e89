/*
 * Runs outside PDF tools on a file and gathers their complaints into one test result. Each command
 * goes through the shell with its two output streams sent to temporary files, which are read back
 * and deleted. All readers run even after one has refused the file, so a failure shows every
 * complaint.
 */
#include "tests/support/PdfReaders.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// mutool says this about its own build on every run; it is not about the file.
std::string WithoutBuildNotes(const std::string& errors) {
  static const std::string note = "warning: ICC support is not available\n";
  std::string rest = errors;
  // Searches again after each erase, so repeated notes all go and other warnings stay.
  for (auto at = rest.find(note); at != std::string::npos; at = rest.find(note)) rest.erase(at, note.size());
  return rest;
}

// ErrorsMustBeEmpty makes a reader fail on error output even when it exits with 0.
struct Reader {
  std::string Command;
  bool ErrorsMustBeEmpty;
};

}  // namespace

std::string ShellQuoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
      // quote added and the string reopened: a'b becomes 'a'\''b'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

CommandResult RunCommand(const std::string& command) {
  const auto dir = std::filesystem::temp_directory_path();
  // The process id keeps test programs running side by side apart; the serial number separates
  // calls within one.
  const std::string stem = "corpulix-cmd-" + std::to_string(::getpid()) + "-";
  static int serial = 0;
  const auto out = dir / (stem + std::to_string(++serial) + ".out");
  const auto err = dir / (stem + std::to_string(serial) + ".err");
  // The parentheses make the redirections cover the whole command, even one made of several parts.
  const std::string full =
      "(" + command + ") >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
  const int status = std::system(full.c_str());
  CommandResult result;
  // -1 stands for a shell that could not be started or did not exit normally.
  result.ExitCode = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  result.Output = ReadWholeFile(out);
  result.Errors = ReadWholeFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

::testing::AssertionResult PassesPdfReaders(const std::string& path) {
  if (!std::filesystem::is_regular_file(path))
    return ::testing::AssertionFailure() << "no PDF file at " << path;
  const std::string file = ShellQuoted(path);
  const Reader readers[] = {
      {"qpdf --check " + file, false},
      {"mutool draw -q -F png -o /dev/null " + file, true},
      {"pdftotext " + file + " /dev/null", true},
  };
  std::string complaints;
  for (const Reader& reader : readers) {
    const CommandResult run = RunCommand(reader.Command);
    const std::string errors = WithoutBuildNotes(run.Errors);
    if (run.ExitCode == 0 && (!reader.ErrorsMustBeEmpty || errors.empty())) continue;
    complaints += "\n$ " + reader.Command + "\nexit status " + std::to_string(run.ExitCode) + "\n" +
                  run.Output + errors;
  }
  if (complaints.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " was refused:" << complaints;
}

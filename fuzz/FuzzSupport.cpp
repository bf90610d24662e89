#include "fuzz/FuzzSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// mutool says this about its own build on every run; it is not about the file.
std::string WithoutBuildNotes(std::string errors) {
  static const std::string note = "warning: ICC support is not available\n";
  for (auto at = errors.find(note); at != std::string::npos; at = errors.find(note))
    errors.erase(at, note.size());
  return errors;
}

struct Run {
  int ExitCode = -1;
  std::string Errors;
};

// Runs a reader with its output thrown away and its error output kept. A reader that hangs on a
// file is as much a refusal as one that complains: `timeout` ends it; and one that would take the
// machine's memory to draw a page fails within its 4 GB.
Run RunReader(const std::string& command, const std::filesystem::path& errorsFile) {
  const std::string full =
      "ulimit -v 4194304; timeout 60 " + command + " >/dev/null 2>" + ShellQuoted(errorsFile.string());
  const int status = std::system(full.c_str());
  Run run;
  run.ExitCode = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  run.Errors = WithoutBuildNotes(ReadAll(errorsFile));
  std::filesystem::remove(errorsFile);
  return run;
}

long GateInterval() {
  const char* text = std::getenv("CORPULIX_FUZZ_GATE_EVERY");
  return text == nullptr ? 50 : std::strtol(text, nullptr, 10);
}

}  // namespace

void FuzzFault(std::string_view what, std::string_view detail) {
  std::cerr << "FUZZ FAULT: " << what << (detail.empty() ? "" : "\n") << detail << std::endl;
  std::abort();
}

bool GateThisOne() {
  static const long every = GateInterval();
  static long calls = 0;
  if (every <= 0) return false;
  return calls++ % every == 0;
}

void CheckWithReaders(const std::string& pdf) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = "corpulix-fuzz-" + std::to_string(::getpid());
  const auto file = dir / (stem + ".pdf");
  {
    std::ofstream out(file, std::ios::binary);
    out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    if (!out) FuzzFault("cannot write the file for the readers", file.string());
  }
  struct Reader {
    std::string Command;
    bool ErrorsMustBeEmpty;
  };
  const std::string quoted = ShellQuoted(file.string());
  const Reader readers[] = {
      {"qpdf --check " + quoted, false},
      {"mutool draw -q -F png -o /dev/null " + quoted, true},
      {"pdftotext " + quoted + " /dev/null", true},
  };
  std::string complaints;
  for (const Reader& reader : readers) {
    const Run run = RunReader(reader.Command, dir / (stem + ".err"));
    if (run.ExitCode == 0 && (!reader.ErrorsMustBeEmpty || run.Errors.empty())) continue;
    complaints += "$ " + reader.Command + "\nexit status " + std::to_string(run.ExitCode) + "\n" + run.Errors;
  }
  if (!complaints.empty()) {
    const auto kept = dir / (stem + "-refused.pdf");
    std::filesystem::rename(file, kept);
    FuzzFault("a reader refused the saved document, kept as " + kept.string(), complaints);
  }
  std::filesystem::remove(file);
}

std::string FuzzedBytes(FuzzedDataProvider& data, std::size_t maximum) {
  return data.ConsumeRandomLengthString(maximum);
}

double FuzzedDouble(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange(0, 9)) {
    case 0:
      return std::numeric_limits<double>::quiet_NaN();
    case 1:
      return data.ConsumeBool() ? std::numeric_limits<double>::infinity()
                                : -std::numeric_limits<double>::infinity();
    case 2:
      return data.ConsumeFloatingPoint<double>();  // the whole range, huge and tiny
    case 3:
      return data.ConsumeBool() ? -0.0 : std::numeric_limits<double>::denorm_min();
    default:
      // Ordinary magnitudes, in hundredths, around the sizes of a page.
      return static_cast<double>(data.ConsumeIntegralInRange<std::int32_t>(-200000, 200000)) / 100.0;
  }
}

float FuzzedFloat(FuzzedDataProvider& data) { return static_cast<float>(FuzzedDouble(data)); }

/*
 * Turns documents and single objects into bytes or files that tests can compare. Output goes to a
 * string stream or to one temporary folder, made on first use and shared by later calls in the
 * process. Date digits can be masked afterwards, so that saves made at different seconds still
 * match.
 */
#include "tests/pdf/PdfTestFiles.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "pdf/PdfDoc.h"

namespace {

// Each test program writes into a folder of its own, so that the two locale runs of one program can
// go side by side; the folder goes when the program ends.
class TestFolder {
public:
  TestFolder()
      : Path(std::filesystem::path(::testing::TempDir()) / ("corpulix-pdf-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(Path);
  }
  ~TestFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of a destructor,
    // which would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  const std::filesystem::path Path;
};

std::filesystem::path TestFilePath(const std::string& name) {
  static TestFolder folder;
  return folder.Path / name;
}

}  // namespace

std::string SavedBytes(TPdfDoc& doc) {
  std::ostringstream out(std::ios::binary);
  doc.SaveToStream(out);
  return out.str();
}

std::string WriteTestFile(const std::string& name, std::string_view bytes) {
  const std::filesystem::path path = TestFilePath(name);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream closes as the function returns, so the caller finds the file complete.
  return path.string();
}

std::string SaveTestFile(TPdfDoc& doc, const std::string& name) {
  const std::filesystem::path path = TestFilePath(name);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  doc.SaveToStream(file);
  return path.string();
}

std::string WithDatesBlanked(std::string bytes) {
  constexpr std::string_view blank = "YYYYMMDDHHMMSS";
  for (std::size_t at = bytes.find("D:"); at != std::string::npos; at = bytes.find("D:", at + 2)) {
    // A later match would lie even nearer the end, so the search can stop.
    if (at + 2 + blank.size() > bytes.size()) break;
    bool digits = true;
    for (std::size_t i = 0; i < blank.size(); ++i)
      digits = digits && std::isdigit(static_cast<unsigned char>(bytes[at + 2 + i])) != 0;
    // Fourteen characters replace fourteen, so the byte offsets in the file stay true.
    if (digits) bytes.replace(at + 2, blank.size(), blank);
  }
  return bytes;
}

std::string BodyOf(TPdfObject& object) {
  std::ostringstream out;
  object.WriteBody(out);
  return out.str();
}

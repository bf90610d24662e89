/*
 * Gives the running test program a folder under gtest's temporary directory, with the process id
 * in its name so that two programs running at once keep apart. The folder is made at the first
 * call that needs its path and removed with its contents when static objects are destroyed.
 */
#include "tests/support/TestFiles.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

class TestFolder {
public:
  TestFolder()
      : Path(std::filesystem::path(::testing::TempDir()) / ("corpulix-test-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(Path);
  }
  ~TestFolder() {
    std::error_code ignored;
    // Owner rights come back first, because entries cannot be removed from a folder a test left
    // without write permission. Errors land in `ignored`: an exception leaving a destructor would
    // end the program.
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(Path, ignored);
  }
  const std::filesystem::path Path;
};

const std::filesystem::path& FolderPath() {
  static TestFolder folder;
  return folder.Path;
}

}  // namespace

std::string TestFilePath(const std::string& name) { return (FolderPath() / name).string(); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> TestFolderEntries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FolderPath()))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no set order.
  std::sort(names.begin(), names.end());
  return names;
}

void ClearTestFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(FolderPath()))
    std::filesystem::remove_all(entry.path());
}

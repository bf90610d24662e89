#include "layout/SafeFileWrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>
#include <vector>

#include "platform/Exception.h"

namespace {

// Room for the dot and the six random characters within the usual 255-byte limit of a name.
constexpr std::size_t kLongestStem = 240;

Exception CreateError(const std::string& path, int error) {
  return Exception("Cannot create file \"" + path + "\". " + std::generic_category().message(error));
}

// The mode the saved file gets: that of the file it replaces, so that saving over a file keeps
// who may read it, or the mode a newly created file would get.
mode_t ModeForTarget(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file that saving replaces. Writing to a symbolic link writes the file it names, so that file
// is replaced and the link stays; the temporary file then lies beside it, on its file system.
std::string FileToReplace(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path named = std::filesystem::canonical(path, error);
  return error ? path : named.string();
}

// A new, empty file beside the target, removed again unless it was put in the target's place.
// Errors name `shownPath`, the path the caller asked for.
class TemporaryFile {
public:
  TemporaryFile(const std::string& target, const std::string& shownPath) : Target(target), Shown(shownPath) {
    const std::filesystem::path targetPath(target);
    // The temporary name must fit where the target's name fits: a long name is cut short in it.
    const std::string stem = targetPath.filename().string().substr(0, kLongestStem);
    const std::string pattern = (targetPath.parent_path() / ("." + stem + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Descriptor = ::mkstemp(name.data());
    if (Descriptor < 0) throw CreateError(Shown, errno);
    FilePath.assign(name.data());
    // Set before the stream opens the file: a write-protected target gives a temporary file that
    // cannot be opened for writing, so it is refused as writing it in place would be.
    ::fchmod(Descriptor, ModeForTarget(target));
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (Descriptor >= 0) ::close(Descriptor);
    if (!Committed) std::remove(FilePath.c_str());
  }

  const std::string& Path() const { return FilePath; }

  // Makes the written bytes durable, then renames the file over the target.
  void Commit() {
    if (::fsync(Descriptor) != 0) throw CreateError(Shown, errno);
    if (::rename(FilePath.c_str(), Target.c_str()) != 0) throw CreateError(Shown, errno);
    Committed = true;
  }

private:
  std::string Target;
  std::string Shown;
  std::string FilePath;
  int Descriptor = -1;
  bool Committed = false;
};

// Flushes and closes the stream; a stream that lost bytes on the way is an error.
void CloseChecked(std::ostream& stream) {
  stream.flush();
  if (auto* file = dynamic_cast<std::ofstream*>(&stream)) file->close();
  if (!stream) throw Exception("Stream write error");
}

}  // namespace

std::unique_ptr<std::ostream> OpenFileStream(const std::string& path) {
  return std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
}

void WriteFileSafely(const std::string& path, const std::function<void(std::ostream&)>& write,
                     const TOutputStreamOpener& open) {
  TemporaryFile temporary(FileToReplace(path), path);
  {
    std::unique_ptr<std::ostream> stream = open ? open(temporary.Path()) : OpenFileStream(temporary.Path());
    if (stream == nullptr || !*stream) throw CreateError(path, errno != 0 ? errno : EIO);
    write(*stream);
    CloseChecked(*stream);
  }
  temporary.Commit();
}

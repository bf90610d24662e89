#include "platform/SafeFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// As many links as the kernel itself follows in one path before it calls it a loop.
constexpr int kLinkLimit = 40;
// Temporary files are ".<target name><kTemporaryTag><kRandomLength random characters>".
const std::string kTemporaryTag = ".corpulix-";
constexpr std::size_t kRandomLength = 6;
constexpr int kNameAttempts = 100;

ESaveError CreateError(const std::string& path, int error) {
  return ESaveError("Cannot create file \"" + path + "\". " + std::generic_category().message(error), path,
                    error);
}

ESaveError WriteError(const std::string& path, int error) {
  return ESaveError("Stream write error", path, error != 0 ? error : EIO);
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
  explicit Descriptor(int descriptor = -1) : FFd(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
  // Closes what this one held and takes the other's descriptor, which is left empty.
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (FFd >= 0) ::close(FFd);
      FFd = std::exchange(other.FFd, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  int Get() const { return FFd; }
  explicit operator bool() const { return FFd >= 0; }

private:
  int FFd;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `folder` is, right now, the file open as `descriptor`.
bool NameIsFile(int folder, const std::string& name, int descriptor) {
  struct stat named {
  }, open{};
  return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(descriptor, &open) == 0 && SameFile(named, open);
}

// ---- Where the bytes go ----------------------------------------------------------------------

// The file at the end of `path`'s chain of symbolic links, or `path` itself. The last file need
// not exist: a dangling link names the file to make. Errors name `shown`.
std::string FollowLinks(const std::string& path, const std::string& shown) {
  std::string current = path;
  for (int followed = 0;; ++followed) {
    struct stat info {};
    // Anything but a link (a missing file included) ends the chain; opening it says what is wrong.
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    if (followed == kLinkLimit) throw CreateError(shown, ELOOP);
    std::vector<char> named(PATH_MAX);
    const ssize_t length = ::readlink(current.c_str(), named.data(), named.size());
    if (length < 0) throw CreateError(shown, errno);
    if (static_cast<std::size_t>(length) == named.size()) throw CreateError(shown, ENAMETOOLONG);
    std::string next(named.data(), static_cast<std::size_t>(length));
    // A relative link is read from the folder that holds it.
    const std::size_t slash = current.rfind('/');
    if (next.front() != '/' && slash != std::string::npos) next.insert(0, current, 0, slash + 1);
    current = std::move(next);
  }
}

struct Place {
  std::string Folder;
  std::string Name;
};

Place SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The start of every temporary name for the file `name`, cut so that a whole temporary name fits
// where the longest file name fits.
std::string TemporaryPrefix(const std::string& name) {
  const std::size_t room = NAME_MAX - 1 - kTemporaryTag.size() - kRandomLength;
  return "." + name.substr(0, room) + kTemporaryTag;
}

std::string RandomCharacters() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string characters;
  for (std::size_t i = 0; i < kRandomLength; ++i) characters += kAlphabet[pick(generator)];
  return characters;
}

std::vector<std::string> NamesStartingWith(int folder, const std::string& prefix) {
  std::vector<std::string> names;
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return names;
  DIR* listing = ::fdopendir(listed);
  if (listing == nullptr) {
    ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + kRandomLength && name.compare(0, prefix.size(), prefix) == 0)
      names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// Removes the temporaries that earlier saves of this target left when they were killed. A save
// holds a lock on its temporary for as long as it runs, so a file of ours that can be locked is
// one that no save will finish; files of other users are left alone.
void RemoveStaleTemporaries(int folder, const std::string& prefix) {
  for (const std::string& name : NamesStartingWith(folder, prefix)) {
    Descriptor file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.Get(), &info) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (NameIsFile(folder, name, file.Get())) ::unlinkat(folder, name.c_str(), 0);
  }
}

// ---- Writing bytes through a descriptor --------------------------------------------------------

ssize_t WriteToDescriptor(int descriptor, const char* bytes, std::size_t count) {
  return ::write(descriptor, bytes, count);
}

// Writes all of `bytes`; on failure returns the errno (a writer that takes nothing is a full disk).
int WriteAll(const TFileByteWriter& writer, int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = writer(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno != 0 ? errno : EIO;
    if (written == 0) return ENOSPC;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

// A stream buffer that writes into a descriptor it does not own, and keeps the first error.
class DescriptorBuffer : public std::streambuf {
public:
  DescriptorBuffer(int descriptor, const TFileByteWriter& writer)
      : FFd(descriptor), FWriter(writer), FBytes(1 << 16) {
    setp(FBytes.data(), FBytes.data() + FBytes.size());
  }
  int Error() const { return FError; }

protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    if (static_cast<std::size_t>(count) < FBytes.size()) return std::streambuf::xsputn(bytes, count);
    // Large blocks go straight to the file instead of through the buffer.
    if (!Drain() || !Put(bytes, static_cast<std::size_t>(count))) return 0;
    return count;
  }
  int sync() override { return Drain() ? 0 : -1; }

private:
  bool Put(const char* bytes, std::size_t count) {
    if (FError == 0) FError = WriteAll(FWriter, FFd, bytes, count);
    return FError == 0;
  }
  bool Drain() {
    const bool written = Put(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(FBytes.data(), FBytes.data() + FBytes.size());
    return written;
  }

  int FFd;
  const TFileByteWriter& FWriter;
  std::vector<char> FBytes;
  int FError = 0;
};

// Runs `write` into the descriptor and flushes; throws the write error of a byte that was lost.
void WriteThrough(int descriptor, const std::function<void(std::ostream&)>& write,
                  const TFileByteWriter& writer, const std::string& path) {
  DescriptorBuffer buffer(descriptor, writer);
  std::ostream stream(&buffer);
  write(stream);
  stream.flush();
  if (!stream || buffer.Error() != 0) throw WriteError(path, buffer.Error());
}

// ---- Replacing by rename -----------------------------------------------------------------------

// A new file made by this save in the target's folder, locked, and removed again unless it took
// the target's place.
class TemporaryFile {
public:
  // Makes one under a fresh random name; on failure returns nothing and sets `error`.
  static std::unique_ptr<TemporaryFile> Create(int folder, const std::string& prefix, mode_t mode,
                                               int& error) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      const std::string name = prefix + RandomCharacters();
      Descriptor file(::openat(folder, name.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
      if (!file && errno == EEXIST) continue;
      if (!file) {
        error = errno;
        return nullptr;
      }
      // Locked before anything else, so that a concurrent save does not take it for a stale one;
      // should one have removed it in the meantime, the name is no longer ours and another is made.
      if (::flock(file.Get(), LOCK_EX) == 0 && NameIsFile(folder, name, file.Get()))
        return std::unique_ptr<TemporaryFile>(new TemporaryFile(folder, name, std::move(file)));
    }
    error = EEXIST;
    return nullptr;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!FCommitted && NameIsFile(FFolder, FName, FFile.Get())) ::unlinkat(FFolder, FName.c_str(), 0);
  }

  int Get() const { return FFile.Get(); }

  // Syncs the file, renames it over `target` in the same folder and syncs the folder.
  void Commit(const std::string& target, const std::string& path) {
    if (::fsync(FFile.Get()) != 0) throw WriteError(path, errno);
    // Someone who may write into the folder may have put something else under our name; never
    // move that into the target's place.
    if (!NameIsFile(FFolder, FName, FFile.Get())) throw CreateError(path, EEXIST);
    if (::renameat(FFolder, FName.c_str(), FFolder, target.c_str()) != 0) throw CreateError(path, errno);
    FCommitted = true;
    // The name can still be swapped between that check and the rename. A link moved into the
    // target's place that way would send the next save into the file it names: take it away.
    if (!NameIsFile(FFolder, target, FFile.Get())) {
      struct stat moved {};
      if (::fstatat(FFolder, target.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(moved.st_mode))
        ::unlinkat(FFolder, target.c_str(), 0);
      throw CreateError(path, EEXIST);
    }
    // The file is in place; a folder that cannot be synced (some file systems refuse) makes the
    // rename no less done, so its error is not the save's.
    ::fsync(FFolder);
  }

private:
  TemporaryFile(int folder, std::string name, Descriptor file)
      : FFolder(folder), FName(std::move(name)), FFile(std::move(file)) {}

  int FFolder;
  std::string FName;
  Descriptor FFile;
  bool FCommitted = false;
};

// Gives the temporary the owner, group and permission bits of the file it replaces; false when
// the saver may not give them.
bool TakeOverOwnership(int temporary, const struct stat& replaced) {
  struct stat made {};
  if (::fstat(temporary, &made) != 0) return false;
  if ((made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid) &&
      ::fchown(temporary, replaced.st_uid, replaced.st_gid) != 0)
    return false;
  return ::fchmod(temporary, replaced.st_mode & 0777) == 0;
}

// Saves by a rename over `name`; `replaced` is the file there, or nullptr for a new file. Returns
// false, having written nothing, when the file must be written in place instead.
bool SaveThroughTemporary(int folder, const Place& place, const std::string& path,
                          const std::function<void(std::ostream&)>& write, const TFileByteWriter& writer,
                          const struct stat* replaced) {
  int error = 0;
  // A new file gets the mode the system gives new files (the umask applies); a replacing one
  // starts private and takes the old file's bits before it receives a byte.
  const std::unique_ptr<TemporaryFile> temporary =
      TemporaryFile::Create(folder, TemporaryPrefix(place.Name), replaced != nullptr ? 0600 : 0666, error);
  if (temporary == nullptr) {
    if (replaced != nullptr && (error == EACCES || error == EPERM)) return false;
    throw CreateError(path, error);
  }
  if (replaced != nullptr && !TakeOverOwnership(temporary->Get(), *replaced)) return false;
  WriteThrough(temporary->Get(), write, writer, path);
  temporary->Commit(place.Name, path);
  return true;
}

// ---- Writing in place --------------------------------------------------------------------------

// The file being replaced, open for writing.
struct ExistingFile {
  Descriptor File;
  struct stat Info {};
  bool Readable = false;
};

// Opens the regular file `name` for writing, or returns nothing when there is none. A file the
// saver may not write is refused here, as writing it in place would be.
std::optional<ExistingFile> OpenExisting(int folder, const std::string& name, const std::string& path) {
  struct stat named {};
  if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw CreateError(path, errno);
  }
  if (S_ISDIR(named.st_mode)) throw CreateError(path, EISDIR);
  // A link here was made after the chain was followed.
  if (S_ISLNK(named.st_mode)) throw CreateError(path, ELOOP);
  // Devices, pipes and sockets are no files to save a document in.
  if (!S_ISREG(named.st_mode)) throw CreateError(path, EINVAL);
  ExistingFile existing;
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  existing.File = Descriptor(::openat(folder, name.c_str(), O_RDWR | kFlags));
  existing.Readable = static_cast<bool>(existing.File);
  if (!existing.File && errno == EACCES)
    existing.File = Descriptor(::openat(folder, name.c_str(), O_WRONLY | kFlags));
  if (!existing.File) throw CreateError(path, errno);
  if (::fstat(existing.File.Get(), &existing.Info) != 0) throw CreateError(path, errno);
  if (!S_ISREG(existing.Info.st_mode)) throw CreateError(path, EINVAL);
  return existing;
}

bool RenameKeepsTheFile(const struct stat& info) { return info.st_nlink == 1 && (info.st_mode & 07000) == 0; }

// An unnamed file that disappears with its descriptor: in the temporary folder, or in memory.
Descriptor OpenScratch() {
  const char* folder = std::getenv("TMPDIR");
  Descriptor scratch(
      ::open(folder != nullptr && *folder != '\0' ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!scratch) scratch = Descriptor(::memfd_create("corpulix-kept", MFD_CLOEXEC));
  return scratch;
}

// Copies `count` bytes from the start of `from` to the start of `to`; returns the errno or 0.
int CopyBytes(int from, int to, off_t count, const TFileByteWriter& writer) {
  std::vector<char> block(1 << 16);
  for (off_t done = 0; done < count;) {
    const ssize_t got = ::pread(from, block.data(), block.size(), done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    if (const int error = WriteAll(writer, to, block.data(), static_cast<std::size_t>(got))) return error;
    done += got;
  }
  return 0;
}

// Writes `bytes` over the file from its start and cuts it to their length; returns the errno or 0.
int Overwrite(int file, const std::string& bytes, const TFileByteWriter& writer) {
  if (::lseek(file, 0, SEEK_SET) != 0) return errno;
  if (const int error = WriteAll(writer, file, bytes.data(), bytes.size())) return error;
  if (::ftruncate(file, static_cast<off_t>(bytes.size())) != 0) return errno;
  return ::fsync(file) == 0 ? 0 : errno;
}

// Writes the new bytes into the file itself, which keeps its inode, owner and links. The document
// is made first, so its own errors leave the file untouched; the old bytes are kept aside and put
// back when the new ones cannot all be written.
void SaveInPlace(ExistingFile& existing, const std::string& path,
                 const std::function<void(std::ostream&)>& write, const TFileByteWriter& writer) {
  if (!existing.Readable) throw CreateError(path, EACCES);
  std::ostringstream made;
  write(made);
  if (!made) throw WriteError(path, ENOMEM);
  const std::string bytes = std::move(made).str();

  const int file = existing.File.Get();
  const off_t oldSize = existing.Info.st_size;
  Descriptor kept = OpenScratch();
  if (!kept) throw CreateError(path, errno);
  if (const int error = CopyBytes(file, kept.Get(), oldSize, WriteToDescriptor))
    throw CreateError(path, error);

  if (const int error = Overwrite(file, bytes, writer)) {
    if (::lseek(file, 0, SEEK_SET) == 0 && CopyBytes(kept.Get(), file, oldSize, WriteToDescriptor) == 0 &&
        ::ftruncate(file, oldSize) == 0)
      ::fsync(file);
    throw WriteError(path, error);
  }
}

}  // namespace

void WriteFileSafely(const std::string& path, const std::function<void(std::ostream&)>& write,
                     const TFileByteWriter& writeBytes) {
  const TFileByteWriter& writer = writeBytes ? writeBytes : TFileByteWriter(WriteToDescriptor);
  const Place place = SplitPath(FollowLinks(path, path));
  if (place.Name.empty()) throw CreateError(path, EISDIR);
  const Descriptor folder(::open(place.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) throw CreateError(path, errno);
  RemoveStaleTemporaries(folder.Get(), TemporaryPrefix(place.Name));

  std::optional<ExistingFile> existing = OpenExisting(folder.Get(), place.Name, path);
  if (!existing) {
    SaveThroughTemporary(folder.Get(), place, path, write, writer, nullptr);
    return;
  }
  if (RenameKeepsTheFile(existing->Info) &&
      SaveThroughTemporary(folder.Get(), place, path, write, writer, &existing->Info))
    return;
  SaveInPlace(*existing, path, write, writer);
}

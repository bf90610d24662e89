#include "platform/SafeFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// As many links as the kernel itself follows in one path before it calls it a loop.
constexpr int kLinkLimit = 40;
// Temporary files are ".<target name><kTemporaryTag><kRandomLength random characters>"; an
// in-place save's lock ends in kLockName instead, its backup in the target's inode number in hex
// (16 digits). Their lengths differ, so that no name of one kind is a name of another.
const std::string kTemporaryTag = ".corpulix-";
constexpr std::size_t kRandomLength = 8;
const std::string kLockName = "lock";
constexpr std::size_t kLongestEnding = 16;
constexpr int kNameAttempts = 100;
// How long an in-place save waits for another save of the same file, and how often it looks.
constexpr std::chrono::milliseconds kLockWait{3000};
constexpr std::chrono::milliseconds kLockRetry{10};

ESaveError CreateError(const std::string& path, int error) {
  return ESaveError("Cannot create file \"" + path + "\". " + std::generic_category().message(error), path,
                    error);
}

ESaveError WriteError(const std::string& path, int error) {
  return ESaveError("Stream write error", path, error != 0 ? error : EIO);
}

ESaveError RefusalError(const std::string& path, TSaveRefusal refusal) {
  switch (refusal) {
    case srForeignLink:
      return ESaveError(
          "Cannot create file \"" + path + "\". Symbolic link of another user in a shared folder", path,
          EACCES, refusal);
    case srForeignFile:
      return ESaveError("Cannot create file \"" + path + "\". File of another user in a shared folder", path,
                        EACCES, refusal);
    case srBusy:
    case srSystem:
      break;
  }
  return ESaveError("Cannot create file \"" + path + "\". Another save of this file is running", path, EBUSY,
                    srBusy);
}

// The system's own calls, or the test's.
struct TSystemCalls {
  TFileByteWriter Write;
  TFileLocker Lock;
};

// A file descriptor closed when it goes out of scope.
class TDescriptor {
public:
  explicit TDescriptor(int descriptor = -1) : FFd(descriptor) {}
  TDescriptor(TDescriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
  // Closes what this one held and takes the other's descriptor, which is left empty.
  TDescriptor& operator=(TDescriptor&& other) noexcept {
    if (this != &other) {
      if (FFd >= 0) ::close(FFd);
      FFd = std::exchange(other.FFd, -1);
    }
    return *this;
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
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

// A sticky folder that anyone may write in: anyone may plant names there, and only the owner of a
// name (or of the folder) may remove it.
bool IsSharedFolder(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// Whether the file or link `owner` owns in `folder` is one the saver may trust, as the kernel
// decides for its own opens (fs.protected_symlinks, fs.protected_regular): anywhere but in a
// shared folder, and there when it is the saver's or the folder owner's.
bool Trusted(const struct stat& folder, uid_t owner) {
  return !IsSharedFolder(folder) || owner == ::geteuid() || owner == folder.st_uid;
}

// The folder part of `path`, as a path that can be opened.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Refuses `path` when a folder on its way is a link another user planted in a shared folder
// ("/tmp/scans" naming a folder of the saver's): the kernel follows such links without asking.
void RefuseForeignLinksOnTheWay(const std::string& path, const std::string& shown) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;
    const std::string folder = path.substr(0, slash);
    struct stat info {};
    // What cannot be looked at now, the folder's own opening reports.
    if (::lstat(folder.c_str(), &info) != 0) return;
    if (!S_ISLNK(info.st_mode)) continue;
    struct stat holder {};
    if (::stat(FolderOf(folder).c_str(), &holder) == 0 && !Trusted(holder, info.st_uid))
      throw RefusalError(shown, srForeignLink);
  }
}

// The file at the end of `path`'s chain of symbolic links, or `path` itself. The last file need
// not exist: a dangling link names the file to make. A link another user planted in a shared
// folder is not followed, at the end of the path or on its way. Errors name `shown`.
std::string FollowLinks(const std::string& path, const std::string& shown) {
  std::string current = path;
  for (int followed = 0;; ++followed) {
    RefuseForeignLinksOnTheWay(current, shown);
    struct stat info {};
    // Anything but a link (a missing file included) ends the chain; opening it says what is wrong.
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    if (followed == kLinkLimit) throw CreateError(shown, ELOOP);
    struct stat folder {};
    if (::stat(FolderOf(current).c_str(), &folder) != 0) throw CreateError(shown, errno);
    if (!Trusted(folder, info.st_uid)) throw RefusalError(shown, srForeignLink);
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

struct TPlace {
  std::string Folder;
  std::string Name;
};

TPlace SplitPath(const std::string& path) { return {FolderOf(path), path.substr(path.rfind('/') + 1)}; }

// The start of every temporary, lock and backup name for the file `name`, cut so that a whole name
// fits where the longest file name fits.
std::string TemporaryPrefix(const std::string& name) {
  const std::size_t room = NAME_MAX - 1 - kTemporaryTag.size() - kLongestEnding;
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
void RemoveStaleTemporaries(int folder, const std::string& prefix, const TSystemCalls& system) {
  for (const std::string& name : NamesStartingWith(folder, prefix)) {
    TDescriptor file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.Get(), &info) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (system.Lock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (NameIsFile(folder, name, file.Get())) ::unlinkat(folder, name.c_str(), 0);
  }
}

// ---- Writing bytes through a descriptor --------------------------------------------------------

// Runs `write` into the descriptor and flushes; throws the write error of a byte that was lost.
void WriteThrough(int descriptor, const std::function<void(std::ostream&)>& write,
                  const TFileByteWriter& writer, const std::string& path) {
  TDescriptorBuffer buffer(descriptor, writer);
  std::ostream stream(&buffer);
  try {
    write(stream);
  } catch (const Exception&) {
    // A writer that writes as it goes (a streamed PDF) stops at the first byte the file did not
    // take, with an error of its own that knows no reason: the reason is the buffer's.
    if (buffer.Error() != 0) throw WriteError(path, buffer.Error());
    throw;
  }
  stream.flush();
  if (!stream || buffer.Error() != 0) throw WriteError(path, buffer.Error());
}

// ---- Files this save makes ---------------------------------------------------------------------

// A new private (0600) file made by this save under a fresh random name, locked when the file
// system has locks, and removed again unless it was kept.
class TTemporaryFile {
public:
  // Makes one in `folder`; on failure returns nothing and sets `error`.
  static std::unique_ptr<TTemporaryFile> Create(int folder, const std::string& prefix,
                                                const TSystemCalls& system, int& error) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      const std::string name = prefix + RandomCharacters();
      TDescriptor file(::openat(folder, name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
      if (!file && errno == EEXIST) continue;
      if (!file) {
        error = errno;
        return nullptr;
      }
      std::unique_ptr<TTemporaryFile> made(new TTemporaryFile(folder, name, std::move(file)));
      // Locked before anything else, so that a concurrent save does not take it for a stale one.
      // Where the file system has no locks, the concurrent save cannot lock it either and leaves
      // it alone. Should another save have locked it or removed it in the meantime, the name is
      // no longer ours: it is given up (removed if it still is our file) and another one is made.
      const bool locked = system.Lock(made->Get(), LOCK_EX | LOCK_NB) == 0;
      if ((locked || errno == ENOLCK) && NameIsFile(folder, name, made->Get())) return made;
    }
    error = EEXIST;
    return nullptr;
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  ~TTemporaryFile() {
    if (!FKept && NameIsFile(FFolder, FName, FFile.Get())) ::unlinkat(FFolder, FName.c_str(), 0);
  }

  int Get() const { return FFile.Get(); }

  // Syncs the file, renames it over `target` in the same folder and syncs the folder.
  void Commit(const std::string& target, const std::string& path) {
    if (::fsync(FFile.Get()) != 0) throw WriteError(path, errno);
    // Someone who may write into the folder may have put something else under our name; never
    // move that into the target's place.
    if (!NameIsFile(FFolder, FName, FFile.Get())) throw CreateError(path, EEXIST);
    if (::renameat(FFolder, FName.c_str(), FFolder, target.c_str()) != 0) throw CreateError(path, errno);
    FKept = true;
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
  TTemporaryFile(int folder, std::string name, TDescriptor file)
      : FFolder(folder), FName(std::move(name)), FFile(std::move(file)) {}

  int FFolder;
  std::string FName;
  TDescriptor FFile;
  bool FKept = false;
};

// ---- What the file carries beside its bytes ----------------------------------------------------

constexpr const char* kAccessAcl = "system.posix_acl_access";

// The names of the attributes a replacing file must carry over: the access ACL and the user's own
// attributes. Nothing when the file system keeps none; nullopt when they cannot be listed.
std::optional<std::vector<std::string>> AttributesToCopy(int file) {
  const ssize_t size = ::flistxattr(file, nullptr, 0);
  if (size < 0 && errno == ENOTSUP) return std::vector<std::string>{};
  if (size < 0) return std::nullopt;
  std::vector<char> list(static_cast<std::size_t>(size));
  const ssize_t got = ::flistxattr(file, list.data(), list.size());
  if (got < 0) return std::nullopt;
  std::vector<std::string> names;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const std::string name(list.data() + at);
    at += name.size() + 1;
    if (name == kAccessAcl || name.compare(0, 5, "user.") == 0) names.push_back(name);
  }
  return names;
}

// Gives `to` the access ACL and `user.*` attributes of `from`, and drops an access ACL that `to`
// received from its folder's default ACL when `from` has none. False when any of it fails.
bool CopyAttributes(int from, int to) {
  const std::optional<std::vector<std::string>> names = AttributesToCopy(from);
  if (!names) return false;
  bool hasAcl = false;
  for (const std::string& name : *names) {
    hasAcl = hasAcl || name == kAccessAcl;
    const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
    if (got < 0 || ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
      return false;
  }
  if (!hasAcl && ::fremovexattr(to, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP) return false;
  return true;
}

// Gives the temporary the owner, group and attributes of the file it replaces, and leaves it
// private (0600) for its bytes to be written; false when the saver may not give them all.
bool TakeOverOwnership(int temporary, int replacedFile, const struct stat& replaced) {
  struct stat made {};
  if (::fstat(temporary, &made) != 0) return false;
  if ((made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid) &&
      ::fchown(temporary, replaced.st_uid, replaced.st_gid) != 0)
    return false;
  // Copying the ACL sets the mode from it; the private mode then narrows the ACL's owner, mask and
  // other entries, and the old mode, given once the bytes are written, widens them back to the
  // old file's exactly.
  return CopyAttributes(replacedFile, temporary) && ::fchmod(temporary, 0600) == 0;
}

// The mode the system gives a new file: 0666 less the umask, read without changing it.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, 6, "Umask:") == 0)
      return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 0644;
}

// ---- Replacing by rename -----------------------------------------------------------------------

// The file being replaced, open for writing.
struct TExistingFile {
  TDescriptor File;
  struct stat Info {};
  bool Readable = false;
};

// Saves by a rename over `name`; `replaced` is the file there, or nullptr for a new file. Returns
// false, having written nothing, when the file must be written in place instead.
bool SaveThroughTemporary(int folder, const TPlace& place, const std::string& path,
                          const std::function<void(std::ostream&)>& write, const TSystemCalls& system,
                          const TExistingFile* replaced) {
  int error = 0;
  const std::unique_ptr<TTemporaryFile> temporary =
      TTemporaryFile::Create(folder, TemporaryPrefix(place.Name), system, error);
  if (temporary == nullptr) {
    if (replaced != nullptr && (error == EACCES || error == EPERM)) return false;
    throw CreateError(path, error);
  }
  // A replacing file takes the old file's owner and attributes before it receives a byte; either
  // stays private until its bytes are all there, then gets its final mode.
  if (replaced != nullptr && !TakeOverOwnership(temporary->Get(), replaced->File.Get(), replaced->Info))
    return false;
  WriteThrough(temporary->Get(), write, system.Write, path);
  const mode_t mode = replaced != nullptr ? replaced->Info.st_mode & 0777 : NewFileMode();
  if (::fchmod(temporary->Get(), mode) != 0) throw CreateError(path, errno);
  temporary->Commit(place.Name, path);
  return true;
}

// ---- Writing in place --------------------------------------------------------------------------

// Opens the regular file `name` for writing, or returns nothing when there is none. A file the
// saver may not write is refused here, as writing it in place would be, and so is another user's
// file in a shared folder.
std::optional<TExistingFile> OpenExisting(int folder, const std::string& name, const std::string& path) {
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
  struct stat folderInfo {};
  if (::fstat(folder, &folderInfo) != 0) throw CreateError(path, errno);
  if (!Trusted(folderInfo, named.st_uid)) throw RefusalError(path, srForeignFile);
  TExistingFile existing;
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  existing.File = TDescriptor(::openat(folder, name.c_str(), O_RDWR | kFlags));
  existing.Readable = static_cast<bool>(existing.File);
  if (!existing.File && errno == EACCES)
    existing.File = TDescriptor(::openat(folder, name.c_str(), O_WRONLY | kFlags));
  if (!existing.File) throw CreateError(path, errno);
  if (::fstat(existing.File.Get(), &existing.Info) != 0) throw CreateError(path, errno);
  if (!S_ISREG(existing.Info.st_mode)) throw CreateError(path, EINVAL);
  if (!Trusted(folderInfo, existing.Info.st_uid)) throw RefusalError(path, srForeignFile);
  return existing;
}

// Whether a replace by rename keeps what belongs to the file. In a shared folder a second link is
// not kept: anyone may have made it to a file of the saver's elsewhere (where the kernel lets them,
// fs.protected_hardlinks off), and writing in place would write that file.
bool RenameKeepsTheFile(const struct stat& info, const struct stat& folder) {
  return (info.st_nlink == 1 || IsSharedFolder(folder)) && (info.st_mode & 07000) == 0;
}

// Writes `bytes` over the file from its start and cuts it to their length; returns the errno or 0.
int Overwrite(int file, const std::string& bytes, const TFileByteWriter& writer) {
  if (::lseek(file, 0, SEEK_SET) != 0) return errno;
  if (const int error = WriteAll(writer, file, bytes.data(), bytes.size())) return error;
  if (::ftruncate(file, static_cast<off_t>(bytes.size())) != 0) return errno;
  return ::fsync(file) == 0 ? 0 : errno;
}

// The whole file from its start; returns the errno or 0.
int ReadWhole(int file, std::string& bytes) {
  bytes.clear();
  std::vector<char> block(1 << 16);
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(file, block.data(), block.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    bytes.append(block.data(), static_cast<std::size_t>(got));
    at += got;
  }
}

// The saver's own folder for the locks and backups of files whose folder it may not write in:
// $XDG_STATE_HOME/corpulix, or ~/.local/state/corpulix; made (0700) when missing.
std::string OwnStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string folder;
  if (state != nullptr && state[0] == '/') {
    folder = state;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    folder = std::string(home) + "/.local/state";
  }
  folder += "/corpulix";
  for (std::size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
  }
  return folder;
}

// Where an in-place save of one file keeps its lock and the old bytes, held for the whole save:
// the lock is taken when this is made and given up (its file removed) when it ends.
class TInPlaceGuard {
public:
  // Beside the target when its folder lets the saver make files there, otherwise in the saver's
  // own folder. Throws ESaveError srBusy when another save holds the lock past the bounded wait,
  // or when the lock file is another user's: such a lock is never waited on.
  TInPlaceGuard(int folder, const TPlace& place, const struct stat& target, const std::string& path,
                const TSystemCalls& system)
      : FSystem(system), FPath(path) {
    FFolderPath = place.Folder;
    FFolder = folder;
    FPrefix = TemporaryPrefix(place.Name);
    if (!TakeLock()) {
      FFolderPath = OwnStateFolder();
      if (FFolderPath.empty()) throw CreateError(path, EACCES);
      FOwnFolder = TDescriptor(::open(FFolderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!FOwnFolder) throw CreateError(path, errno);
      FFolder = FOwnFolder.Get();
      FPrefix = std::to_string(target.st_dev) + "-" + std::to_string(target.st_ino) + kTemporaryTag;
      RemoveStaleTemporaries(FFolder, FPrefix, FSystem);
      if (!TakeLock()) throw CreateError(path, EACCES);
    }
    char inode[kLongestEnding + 1];
    std::snprintf(inode, sizeof inode, "%016llx", static_cast<unsigned long long>(target.st_ino));
    FBackupName = FPrefix + inode;
  }
  TInPlaceGuard(const TInPlaceGuard&) = delete;
  TInPlaceGuard& operator=(const TInPlaceGuard&) = delete;
  ~TInPlaceGuard() {
    // Removed while still locked, so that a save waiting on this file finds it gone once it gets
    // the lock, and makes its own.
    if (NameIsFile(FFolder, FPrefix + kLockName, FLock.Get()))
      ::unlinkat(FFolder, (FPrefix + kLockName).c_str(), 0);
  }

  std::string BackupPath() const { return FFolderPath + "/" + FBackupName; }

  // Puts back the old bytes a killed save of this file kept; false when there were none.
  bool PutBackInterruptedSave(int target) {
    TDescriptor backup(
        ::openat(FFolder, FBackupName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!backup && errno == ENOENT) return false;
    struct stat info {};
    if (!backup || ::fstat(backup.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
      throw CreateError(FPath, backup ? EEXIST : errno);
    std::string old;
    if (const int error = ReadWhole(backup.Get(), old)) throw CreateError(FPath, error);
    if (const int error = Overwrite(target, old, WriteToDescriptor)) throw WriteError(FPath, error);
    RemoveBackup();
    return true;
  }

  // Keeps `old` in the backup, synced and under its name, before the target is touched.
  void KeepOldBytes(const std::string& old) {
    int error = 0;
    const std::unique_ptr<TTemporaryFile> made = TTemporaryFile::Create(FFolder, FPrefix, FSystem, error);
    if (made == nullptr) throw CreateError(FPath, error);
    if (const int written = WriteAll(FSystem.Write, made->Get(), old.data(), old.size()))
      throw WriteError(FPath, written);
    made->Commit(FBackupName, FPath);
  }

  void RemoveBackup() {
    ::unlinkat(FFolder, FBackupName.c_str(), 0);
    ::fsync(FFolder);
  }

private:
  // Takes the lock file in FFolder; false when the folder does not let the saver make it.
  bool TakeLock() {
    const std::string name = FPrefix + kLockName;
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
      constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
      TDescriptor lock(::openat(FFolder, name.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
      const bool made = static_cast<bool>(lock);
      if (!lock && (errno == EACCES || errno == EPERM || errno == EROFS)) return false;
      if (!lock && errno == EEXIST) lock = TDescriptor(::openat(FFolder, name.c_str(), kFlags));
      if (!lock && errno == ENOENT) continue;  // given up by its save in the meantime
      if (!lock && errno != ELOOP && errno != EACCES) throw CreateError(FPath, errno);
      struct stat info {};
      if (!lock || ::fstat(lock.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
          info.st_nlink != 1)
        throw RefusalError(FPath, srBusy);
      const bool locked = FSystem.Lock(lock.Get(), LOCK_EX | LOCK_NB) == 0;
      const int error = errno;
      // Without locks on this file system, a lock file this save made itself is held by having
      // made it (it names this process); one that was there is another save's, unless the process
      // it names, on this machine, is gone.
      if (made) WriteAll(WriteToDescriptor, lock.Get(), Holder().data(), Holder().size());
      if (locked || (error == ENOLCK && made)) {
        if (NameIsFile(FFolder, name, lock.Get())) {
          FLock = std::move(lock);
          return true;
        }
        continue;
      }
      if (error == ENOLCK && HolderIsGone(lock.Get())) {
        if (NameIsFile(FFolder, name, lock.Get())) ::unlinkat(FFolder, name.c_str(), 0);
        continue;
      }
      if (error != EWOULDBLOCK) {
        if (made && NameIsFile(FFolder, name, lock.Get())) ::unlinkat(FFolder, name.c_str(), 0);
        throw CreateError(FPath, error);
      }
      if (std::chrono::steady_clock::now() >= giveUp) throw RefusalError(FPath, srBusy);
      std::this_thread::sleep_for(kLockRetry);
    }
  }

  // What a lock file says of the save that made it: "<process id> <host name>".
  static std::string Holder() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return std::to_string(::getpid()) + " " + host + "\n";
  }

  // Whether the lock file open as `lock` names a process of this machine that no longer runs.
  static bool HolderIsGone(int lock) {
    std::string said;
    if (ReadWhole(lock, said) != 0) return false;
    const std::size_t blank = said.find(' ');
    const std::string mine = Holder();
    if (blank == std::string::npos || said.substr(blank) != mine.substr(mine.find(' '))) return false;
    const long holder = std::strtol(said.c_str(), nullptr, 10);
    return holder > 0 && ::kill(static_cast<pid_t>(holder), 0) != 0 && errno == ESRCH;
  }

  const TSystemCalls& FSystem;
  std::string FPath;
  std::string FFolderPath;
  TDescriptor FOwnFolder;
  int FFolder = -1;
  std::string FPrefix;
  std::string FBackupName;
  TDescriptor FLock;
};

// Writes the new bytes into the file itself, which keeps its inode, owner and links. The document
// is made first, so its own errors leave the file untouched; the old bytes are kept in a synced
// backup before the first byte changes, and put back when the new ones cannot all be written.
TSaveResult SaveInPlace(int folder, const TPlace& place, TExistingFile& existing, const std::string& path,
                        const std::function<void(std::ostream&)>& write, const TSystemCalls& system) {
  if (!existing.Readable) throw CreateError(path, EACCES);
  std::ostringstream made;
  write(made);
  if (!made) throw WriteError(path, ENOMEM);
  const std::string bytes = std::move(made).str();

  const int file = existing.File.Get();
  TInPlaceGuard guard(folder, place, existing.Info, path, system);
  TSaveResult result;
  result.RepairedInterruptedSave = guard.PutBackInterruptedSave(file);
  std::string old;
  if (const int error = ReadWhole(file, old)) throw CreateError(path, error);
  guard.KeepOldBytes(old);

  // The kernel clears these bits when someone without privilege writes the file; root's write
  // clears them too, so that new bytes never run with the old file's privileges.
  // (A saver without privilege may not change another user's mode, but its write clears them.)
  const mode_t mode = existing.Info.st_mode & 07777;
  if ((mode & (S_ISUID | S_ISGID)) != 0) ::fchmod(file, mode & ~(S_ISUID | S_ISGID));
  if (const int error = Overwrite(file, bytes, system.Write)) {
    if (Overwrite(file, old, WriteToDescriptor) != 0)
      throw ESaveError("Stream write error", path, error, srSystem, guard.BackupPath());
    ::fchmod(file, mode);
    guard.RemoveBackup();
    throw WriteError(path, error);
  }
  guard.RemoveBackup();
  return result;
}

// An in-place save of `existing` that was killed midway left a backup beside it; a save that will
// replace the file by rename puts it back first all the same, so that a failure leaves the old
// bytes. False when there is none.
bool PutBackBeforeRename(int folder, const TPlace& place, TExistingFile& existing, const std::string& path,
                         const TSystemCalls& system) {
  char inode[kLongestEnding + 1];
  std::snprintf(inode, sizeof inode, "%016llx", static_cast<unsigned long long>(existing.Info.st_ino));
  struct stat info {};
  if (::fstatat(folder, (TemporaryPrefix(place.Name) + inode).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  if (!existing.Readable) throw CreateError(path, EACCES);
  TInPlaceGuard guard(folder, place, existing.Info, path, system);
  return guard.PutBackInterruptedSave(existing.File.Get());
}

}  // namespace

TSaveResult WriteFileSafely(const std::string& path, const std::function<void(std::ostream&)>& write,
                            const TSaveSeams& seams) {
  const TSystemCalls system{seams.WriteBytes ? seams.WriteBytes : TFileByteWriter(WriteToDescriptor),
                            seams.Lock ? seams.Lock : TFileLocker(::flock)};
  const TPlace place = SplitPath(FollowLinks(path, path));
  if (place.Name.empty()) throw CreateError(path, EISDIR);
  const TDescriptor folder(::open(place.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) throw CreateError(path, errno);
  RemoveStaleTemporaries(folder.Get(), TemporaryPrefix(place.Name), system);

  std::optional<TExistingFile> existing = OpenExisting(folder.Get(), place.Name, path);
  if (!existing) {
    SaveThroughTemporary(folder.Get(), place, path, write, system, nullptr);
    return {};
  }
  struct stat folderInfo {};
  if (::fstat(folder.Get(), &folderInfo) != 0) throw CreateError(path, errno);
  if (RenameKeepsTheFile(existing->Info, folderInfo)) {
    TSaveResult result;
    result.RepairedInterruptedSave = PutBackBeforeRename(folder.Get(), place, *existing, path, system);
    if (SaveThroughTemporary(folder.Get(), place, path, write, system, &*existing)) return result;
    SaveInPlace(folder.Get(), place, *existing, path, write, system);
    return result;
  }
  return SaveInPlace(folder.Get(), place, *existing, path, write, system);
}

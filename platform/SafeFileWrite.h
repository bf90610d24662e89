#pragma once
// Writing a file so that it is either complete or as it was, and so that nobody who may write into
// its folder can turn the save against another file.
//
// The bytes go only through the descriptor of a temporary file that this save created itself,
// exclusively, in the target's folder; once every byte is written and synced it takes the target's
// place in one rename, and the folder is synced. A replace by rename happens only when it keeps
// what belongs to the file: its owner, group, permission bits and its single link. Otherwise (a
// second hard link, setuid, setgid or sticky bits, an owner or group the saver cannot give, or a
// folder the saver may not write in) the file is written in place: the new bytes are made first,
// the old ones are kept aside, and they are put back when writing fails, so the file stays the
// same file with its owner and links, and a failure loses nothing.
//
// Symbolic links are written through: the file at the end of the chain is the one saved, even
// when it does not exist yet, and the links stay. Temporary files are named after their target
// (".<name>.corpulix-XXXXXX"); those that a killed save left for the same target are removed at
// the next save of that target. All of the work happens relative to the folder's descriptor, so
// every path the system accepts saves, and no umask or working folder is changed.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/Exception.h"

// A save that failed on the file system. The message is the library's own English text; `Path`
// and `ErrorNumber` (an errno value) let the program tell the user in its own words.
class ESaveError : public Exception {
public:
  ESaveError(std::string message, std::string path, int errorNumber)
      : Exception(std::move(message)), FPath(std::move(path)), FErrorNumber(errorNumber) {}
  // The path the caller asked to save.
  const std::string& Path() const { return FPath; }
  int ErrorNumber() const { return FErrorNumber; }

private:
  std::string FPath;
  int FErrorNumber;
};

// Writes `count` bytes (or fewer) to `descriptor` as ::write does: the count written, or -1 with
// errno set. Tests hand in writers that fail the way a full disk does.
using TFileByteWriter = std::function<ssize_t(int descriptor, const char* bytes, std::size_t count)>;

// Writes the file `path` with `write`, safely as described above. Every byte that lands in the
// saved file goes through `writeBytes` (::write when empty). On any failure the temporary file is
// removed, the target holds what it held and the error propagates: the errors of `write`
// unchanged; ESaveError "Stream write error" when bytes could not be written or synced; ESaveError
// "Cannot create file "<path>". <reason>" when the file cannot be made, opened or put in place
// (a loop of links, a folder that is missing or may not be written in for a new file, a file that
// may not be written, a folder or other non-regular file in the way).
void WriteFileSafely(const std::string& path, const std::function<void(std::ostream&)>& write,
                     const TFileByteWriter& writeBytes = {});

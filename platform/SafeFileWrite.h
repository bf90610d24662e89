#pragma once
// Writing a file so that it is either complete or as it was, and so that nobody who may write into
// its folder can turn the save against another file.
//
// The bytes go only through the descriptor of a temporary file that this save created itself,
// exclusively and private (0600), in the target's folder; once every byte is written and synced
// it gets its final mode, takes the target's place in one rename, and the folder is synced. A
// replace by rename happens only when it keeps what belongs to the file: its owner, group,
// permission bits, access ACL, `user.*` attributes and its single link. Otherwise (a second hard
// link, setuid, setgid or sticky bits, an owner or group the saver cannot give, attributes that
// cannot be copied, or a folder the saver may not write in) the file is written in place, so it
// stays the same file with its owner and links.
//
// An in-place save first takes the target's lock (".<name>.corpulix-lock", the saver's own 0600
// file, never waited on when another user owns it; a bounded wait for another save, then
// ESaveError srBusy; where the file system has no locks, the lock file names the process that
// made it, and one left by a process of this machine that is gone is taken over), then keeps the
// old bytes in a named private backup (".<name>.corpulix-<inode>"), synced before the first byte
// of the target is touched and removed once the new bytes are synced. Both stand beside the target, or, when
// its folder does not let the saver make files, in the saver's own folder for them ($XDG_STATE_HOME/corpulix,
// by default
// ~/.local/state/corpulix). A failed write puts the old bytes back; a save killed midway leaves the
// backup, and the next save of the same file puts it back first (TSaveResult says so). Setuid and
// setgid bits are cleared by an in-place write, whoever saves.
//
// Symbolic links are written through: the file at the end of the chain is the one saved, even
// when it does not exist yet, and the links stay. In a sticky folder anyone may write in (/tmp, a
// shared scans folder), the rules the kernel applies to its own opens apply to the save too: a
// link, at the end of the path or a folder on its way, is followed only when it belongs to the
// saver or to the folder's owner (ESaveError srForeignLink), an existing file of someone else is
// not written (srForeignFile), and a file with a second link is replaced rather than written in
// place (the link may lead anywhere). Temporary files are named after their target
// (".<name>.corpulix-XXXXXXXX"); those that a killed save left for the same target are removed at the next
// save of that target. All of the work happens relative to the folder's descriptor, so every path the system
// accepts saves, and no umask or working folder is changed.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/DescriptorBuffer.h"
#include "platform/Exception.h"

// Why a save was refused, when the system's error number does not say it all.
enum TSaveRefusal {
  srSystem,       // the system's reason: ErrorNumber()
  srForeignLink,  // a symbolic link of another user in a sticky folder anyone may write in
  srForeignFile,  // an existing file of another user in such a folder
  srBusy,         // another save of the same file holds its lock
};

// A save that failed on the file system. The message is the library's own English text; `Path`,
// `ErrorNumber` (an errno value), `Refusal` and `KeptCopy` let the program tell the user in its own
// words.
class ESaveError : public Exception {
public:
  ESaveError(std::string message, std::string path, int errorNumber, TSaveRefusal refusal = srSystem,
             std::string keptCopy = {})
      : Exception(std::move(message)),
        FPath(std::move(path)),
        FErrorNumber(errorNumber),
        FRefusal(refusal),
        FKeptCopy(std::move(keptCopy)) {}
  // The path the caller asked to save.
  const std::string& Path() const { return FPath; }
  int ErrorNumber() const { return FErrorNumber; }
  TSaveRefusal Refusal() const { return FRefusal; }
  // Empty when the file is as it was before the save. Otherwise an in-place write failed and the
  // old bytes could not be put back: the file holds neither the old nor the new bytes, and this
  // names the backup that still holds the old ones (the next save of the file puts them back).
  const std::string& KeptCopy() const { return FKeptCopy; }

private:
  std::string FPath;
  int FErrorNumber;
  TSaveRefusal FRefusal;
  std::string FKeptCopy;
};

// Locks as ::flock does: 0, or -1 with errno set. Tests hand in lockers that fail as a file system
// without locks does (ENOLCK).
using TFileLocker = std::function<int(int descriptor, int operation)>;

// What a save asks of the system that tests may replace; an empty member is the system's own.
struct TSaveSeams {
  // Every byte that lands in the saved file or its backup goes through it (::write when empty).
  TFileByteWriter WriteBytes;
  // Every lock the save takes (::flock when empty).
  TFileLocker Lock;
};

struct TSaveResult {
  // The save found the backup of an in-place save that was killed midway, and put the old bytes
  // back before it wrote the new ones.
  bool RepairedInterruptedSave = false;
};

// Writes the file `path` with `write`, safely as described above. On any failure the files this
// save made are removed (whether or not locks work there), the target holds what it held (unless
// KeptCopy() says otherwise) and the error propagates: the errors of `write` unchanged; ESaveError
// "Stream write error" when bytes could not be written or synced; ESaveError "Cannot create file
// "<path>". <reason>" when the file cannot be made, opened, locked or put in place (a loop of
// links, a folder that is missing or may not be written in for a new file, a file that may not be
// written, a folder or other non-regular file in the way, a refusal named by Refusal()).
TSaveResult WriteFileSafely(const std::string& path, const std::function<void(std::ostream&)>& write,
                            const TSaveSeams& seams = {});

#pragma once
// The register's files on disk: where a SQLite register may live, how a new one is made, and how
// a copy of one is put in place. No SQL here.

#include <sys/types.h>

#include <functional>

#include <QString>

// The name of the file system type `fsType` (statfs's f_type) when SQLite cannot trust its locks
// (NFS, SMB/CIFS, AFS, Coda, 9P, Ceph, FUSE file systems such as sshfs), empty otherwise.
QString UntrustedFileSystemName(long fsType);

// The outcome of preparing a SQLite register's file.
struct TRegisterFile {
  QString Path;      // absolute
  bool New = false;  // made empty just now (0600), or an empty file that was there
};

// Makes ready the SQLite register at `path`: with `makeFolder`, the folder is made (0700) when
// missing; the folder must be on a file system whose locks can be trusted; a missing file is made
// empty with mode 0600 whatever the umask; an existing one must be a regular file that starts as
// a SQLite database does. Throws ERegisterError (rkUnavailable) with the French line to show.
TRegisterFile PrepareRegisterFile(const QString& path, bool makeFolder);

// Whether the file at `path` starts with SQLite's header (16 bytes "SQLite format 3\0").
bool HasSqliteHeader(const QString& path);

// Puts a copy of a register at `target` through the program's safe saving: `makeCopy` writes the
// copy into the file it is given (a path that does not exist yet, in a private folder beside the
// target); its bytes then replace `target`, or make it with mode 0600. `isRegister` decides
// whether an existing target may be replaced. Throws ERegisterError.
void SaveRegisterCopy(const QString& target, const std::function<void(const QString& copyPath)>& makeCopy,
                      const std::function<bool(const QString& path)>& isRegister);

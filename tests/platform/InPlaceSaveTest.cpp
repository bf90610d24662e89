// Saving in place (a file with a second link, or another user's file in a folder the saver may not
// write in): a save killed midway and put back by the next one, a second save of the same file at
// the same time, and file systems without locks. A save is stopped at a chosen byte by its byte
// writer, in a child process, and killed there by this one: no timing decides anything.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SafeFileWrite.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  TSaveRefusal Refusal = srSystem;
  std::string Message;  // "" when it saved
  std::string KeptCopy;
  bool Repaired = false;
};

Outcome Save(const std::string& path, const std::string& bytes, const TSaveSeams& seams = {}) {
  try {
    const TSaveResult result = WriteFileSafely(
        path, [&bytes](std::ostream& out) { out << bytes; }, seams);
    return {srSystem, "", "", result.RepairedInterruptedSave};
  } catch (const ESaveError& e) {
    return {e.Refusal(), e.what(), e.KeptCopy(), false};
  }
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Writes into the target fail as on a full disk; the backup's bytes go through.
TFileByteWriter TargetFullWriter(ino_t target) {
  return [target](int descriptor, const char* bytes, std::size_t count) -> ssize_t {
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && info.st_ino == target) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(descriptor, bytes, count);
  };
}

enum class StopIn { Target, Backup };

// A save of `bytes` into `path` in a child process (as `uid`, with `home` as its HOME, when uid is
// not 0), which stops halfway through its first write into the target or into the backup and
// waits there until it is let go or killed.
class StoppedSave {
public:
  StoppedSave(const std::string& path, const std::string& bytes, StopIn where, uid_t uid = 0,
              const std::string& home = "") {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    FChild = ::fork();
    if (FChild == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      if (uid != 0) {
        ::setenv("HOME", home.c_str(), 1);
        if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(3);
      }
      const ino_t target = InodeOf(path);
      bool stopped = false;
      TSaveSeams seams;
      seams.WriteBytes = [&](int descriptor, const char* data, std::size_t count) -> ssize_t {
        struct stat info {};
        ::fstat(descriptor, &info);
        if (stopped || (info.st_ino == target) != (where == StopIn::Target))
          return ::write(descriptor, data, count);
        stopped = true;
        const ssize_t written = ::write(descriptor, data, count / 2);
        char byte;
        if (::write(ready[1], "s", 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(4);
        return written;
      };
      ::_exit(Save(path, bytes, seams).Message.empty() ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(go[0]);
    FReady = ready[0];
    FGo = go[1];
  }
  StoppedSave(const StoppedSave&) = delete;
  StoppedSave& operator=(const StoppedSave&) = delete;
  ~StoppedSave() {
    if (FChild > 0) Kill();
    if (FReady >= 0) ::close(FReady);
    if (FGo >= 0) ::close(FGo);
  }

  // Whether the child reached its stop (false when it ended before).
  bool WaitStopped() {
    char byte;
    return FChild > 0 && ::read(FReady, &byte, 1) == 1;
  }
  void Kill() {
    ::kill(FChild, SIGKILL);
    ::waitpid(std::exchange(FChild, -1), nullptr, 0);
  }
  // Lets the save go on; its exit status (0 when it saved).
  int Finish() {
    if (::write(FGo, "g", 1) != 1) return -1;
    int status = 0;
    ::waitpid(std::exchange(FChild, -1), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

private:
  pid_t FChild = -1;
  int FReady = -1;
  int FGo = -1;
};

std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kOld(50000, 'o');
const std::string kNew(100000, 'n');

class InPlaceSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearTestFolder();
    FFolder = TestFilePath("exports");
    fs::create_directory(FFolder);
    FPath = FFolder + "/patient.pdf";
    WriteFileBytes(FPath, kOld);
    // A second link: the file must stay the same file, so it is written in place.
    ASSERT_EQ(::link(FPath.c_str(), (FFolder + "/copy.pdf").c_str()), 0);
  }
  std::string FFolder;
  std::string FPath;
};

}  // namespace

// Killed while writing the target, a save leaves its backup (named, private, beside the file); the
// next save puts the old bytes back before it writes, and says so, so that even a failure of its
// own leaves the old file. Killed while writing the backup, the target was never touched.
TEST_F(InPlaceSaveTest, ASaveKilledMidwayIsPutBackByTheNextSave) {
  struct Case {
    const char* Name;
    StopIn Where;
    bool NextFails;
  };
  const Case cases[] = {
      {"killed in the target, next save writes", StopIn::Target, false},
      {"killed in the target, next save fails", StopIn::Target, true},
      {"killed in the backup, next save writes", StopIn::Backup, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    const std::string backup = FFolder + "/.patient.pdf.corpulix-" + [&] {
      char inode[17];
      std::snprintf(inode, sizeof inode, "%016llx", static_cast<unsigned long long>(InodeOf(FPath)));
      return std::string(inode);
    }();
    {
      StoppedSave killed(FPath, kNew, c.Where);
      ASSERT_TRUE(killed.WaitStopped());
      killed.Kill();
    }
    if (c.Where == StopIn::Target) {
      EXPECT_NE(ReadFileBytes(FPath), kOld);
      EXPECT_EQ(ReadFileBytes(backup), kOld);
      struct stat info {};
      ASSERT_EQ(::stat(backup.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0600u);
    } else {
      EXPECT_EQ(ReadFileBytes(FPath), kOld);
      EXPECT_FALSE(fs::exists(backup));
    }

    TSaveSeams seams;
    if (c.NextFails) seams.WriteBytes = TargetFullWriter(InodeOf(FPath));
    const Outcome next = Save(FPath, "%PDF next", seams);
    EXPECT_EQ(next.Message, c.NextFails ? "Stream write error" : "");
    EXPECT_EQ(next.KeptCopy, "");
    EXPECT_EQ(next.Repaired, c.Where == StopIn::Target && !c.NextFails);
    EXPECT_EQ(ReadFileBytes(FPath), c.NextFails ? kOld : "%PDF next");
    EXPECT_EQ(ReadFileBytes(FFolder + "/copy.pdf"), ReadFileBytes(FPath));
    EXPECT_EQ(EntriesOf(FFolder), (std::vector<std::string>{"copy.pdf", "patient.pdf"}));
  }
}

// Another user's file in a folder the saver may not write in: the lock and the backup go to the
// saver's own folder, and a killed save is put back from there just the same.
TEST_F(InPlaceSaveTest, AFolderTheSaverMayNotWriteInKeepsTheBackupInTheSaversOwnFolder) {
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << "needs root, to save as a user without rights";
  ::unlink((FFolder + "/copy.pdf").c_str());
  ::chmod(FPath.c_str(), 0666);
  ::chmod(FFolder.c_str(), 0555);
  const std::string home = TestFilePath("home");
  fs::create_directory(home);
  ASSERT_EQ(::chown(home.c_str(), kNobody, kNogroup), 0);
  {
    StoppedSave killed(FPath, kNew, StopIn::Target, kNobody, home);
    ASSERT_TRUE(killed.WaitStopped());
    killed.Kill();
  }
  EXPECT_NE(ReadFileBytes(FPath), kOld);
  const std::string own = home + "/.local/state/corpulix";
  ASSERT_EQ(EntriesOf(own).size(), 2u);  // the killed save's lock and backup
  const std::optional<std::string> next = RunAsUser(kNobody, kNogroup, [&] {
    ::setenv("HOME", home.c_str(), 1);
    const Outcome outcome = Save(FPath, "%PDF next", {TargetFullWriter(InodeOf(FPath)), {}});
    return outcome.Message + "|" + outcome.KeptCopy;
  });
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(*next, "Stream write error|");
  EXPECT_EQ(ReadFileBytes(FPath), kOld);
  EXPECT_EQ(EntriesOf(own), std::vector<std::string>{});
  EXPECT_EQ(EntriesOf(FFolder), std::vector<std::string>{"patient.pdf"});
  ::chmod(FFolder.c_str(), 0755);
}

// While one save writes the file in place, a second one of the same file waits a moment, then is
// refused; the first one ends with its own bytes whole. A lock file of another user is never
// waited on.
TEST_F(InPlaceSaveTest, ASecondSaveOfTheSameFileIsRefusedWhileTheFirstWrites) {
  {
    StoppedSave first(FPath, kNew, StopIn::Target);
    ASSERT_TRUE(first.WaitStopped());
    const Outcome second = Save(FPath, "%PDF second");
    EXPECT_EQ(second.Refusal, srBusy);
    EXPECT_EQ(second.Message, "Cannot create file \"" + FPath + "\". Another save of this file is running");
    EXPECT_EQ(first.Finish(), 0);
  }
  EXPECT_EQ(ReadFileBytes(FPath), kNew);
  EXPECT_EQ(EntriesOf(FFolder), (std::vector<std::string>{"copy.pdf", "patient.pdf"}));

  if (!CanRunAsOtherUsers()) GTEST_SKIP() << "needs root, to plant another user's lock";
  const std::string lock = FFolder + "/.patient.pdf.corpulix-lock";
  WriteFileBytes(lock, "");
  ASSERT_EQ(::chown(lock.c_str(), kNobody, kNogroup), 0);
  EXPECT_EQ(Save(FPath, "%PDF third").Refusal, srBusy);
  EXPECT_EQ(ReadFileBytes(FPath), kNew);
}

// Where the file system has no locks (NFS without its lock service), saves still save, a save leaves
// nothing of its own behind, whether it succeeds or fails, and a killed save's lock file does not
// stop the saves after it.
TEST_F(InPlaceSaveTest, WithoutLocksASaveStillSavesAndCleansUp) {
  struct Case {
    const char* Name;
    bool SecondLink;
    bool Fails;
  };
  const Case cases[] = {
      {"in place", true, false},
      {"in place, the write failing", true, true},
      {"by rename", false, false},
      {"by rename, the write failing", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    std::vector<std::string> expected{"copy.pdf", "patient.pdf"};
    if (!c.SecondLink) {
      ::unlink((FFolder + "/copy.pdf").c_str());
      expected = {"patient.pdf"};
    }
    TSaveSeams seams;
    seams.Lock = [](int, int) {
      errno = ENOLCK;
      return -1;
    };
    if (c.Fails) {
      seams.WriteBytes = [](int, const char*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
      };
    }
    EXPECT_EQ(Save(FPath, "%PDF new", seams).Message, c.Fails ? "Stream write error" : "");
    EXPECT_EQ(ReadFileBytes(FPath), c.Fails ? kOld : "%PDF new");
    EXPECT_EQ(EntriesOf(FFolder), expected);
  }
  // A lock file there already is another save's while the process it names runs; once that process
  // is gone (killed in the middle of a save), it is the killed save's and is taken over.
  SetUp();
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  TSaveSeams noLocks;
  noLocks.Lock = [](int, int) {
    errno = ENOLCK;
    return -1;
  };
  const std::string lock = FFolder + "/.patient.pdf.corpulix-lock";
  WriteFileBytes(lock, std::to_string(::getpid()) + " " + host + "\n");
  EXPECT_EQ(Save(FPath, "%PDF new", noLocks).Message,
            "Cannot create file \"" + FPath + "\". No locks available");
  EXPECT_EQ(ReadFileBytes(FPath), kOld);
  WriteFileBytes(lock, std::to_string(gone) + " " + host + "\n");
  EXPECT_EQ(Save(FPath, "%PDF new", noLocks).Message, "");
  EXPECT_EQ(ReadFileBytes(FPath), "%PDF new");
  EXPECT_EQ(EntriesOf(FFolder), (std::vector<std::string>{"copy.pdf", "patient.pdf"}));
}

// Safe saving against the file system: what a replaced file keeps, symbolic links, temporaries
// left by a save that was killed, the longest paths and a folder someone else writes into.

#include "platform/SafeFileWrite.h"

#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Saves `bytes` as `path`; returns the error's message, "" when it saved.
std::string Save(const std::string& path, const std::string& bytes) {
  try {
    WriteFileSafely(path, [&bytes](std::ostream& out) { out << bytes; });
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class SafeFileWriteTest : public ::testing::Test {
protected:
  void SetUp() override { ClearTestFolder(); }
};

}  // namespace

// Owner, group, permission bits and links stay as they were; where a replace by rename could not
// keep them, the file is written in place and stays the same file. Setuid and setgid bits go.
TEST_F(SafeFileWriteTest, AReplacedFileKeepsItsOwnerGroupModeAndLinks) {
  struct Case {
    const char* Name;
    bool NeedsRoot;
    std::function<void(const std::string& path)> Prepare;
    uid_t Saver;  // 0: this process
    bool SameFile;
  };
  const Case cases[] = {
      {"a file with a second hard link", false,
       [](const std::string& path) { ASSERT_EQ(::link(path.c_str(), (path + ".link").c_str()), 0); }, 0,
       true},
      {"a file with the setuid and setgid bits", false,
       [](const std::string& path) { ::chmod(path.c_str(), 06755); }, 0, true},
      {"a file of another owner and group", true,
       [](const std::string& path) {
         ASSERT_EQ(::chown(path.c_str(), kNobody, kNogroup), 0);
         ::chmod(path.c_str(), 0640);
       },
       0, false},
      {"another user's file that anyone may write, saved by a third user", true,
       [](const std::string& path) {
         ASSERT_EQ(::chown(path.c_str(), kNobody, kNogroup), 0);
         ::chmod(path.c_str(), 0666);
       },
       kNobody - 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsRoot && !CanRunAsOtherUsers()) {
      std::cout << "[ SKIPPED  ] " << c.Name << ": needs root, to give files to other users\n";
      continue;
    }
    ClearTestFolder();
    const std::string folder = TestFilePath("shared");
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all);
    const std::string path = folder + "/patient.pdf";
    WriteFileBytes(path, "the previous export");
    c.Prepare(path);
    const struct stat before = StatOf(path);
    if (c.Saver == 0) {
      EXPECT_EQ(Save(path, "%PDF new"), "");
    } else {
      EXPECT_EQ(RunAsUser(c.Saver, c.Saver, [&] { return Save(path, "%PDF new"); }), "");
    }
    const struct stat after = StatOf(path);
    EXPECT_EQ(ReadFileBytes(path), "%PDF new");
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // Whoever writes the file, root included, new bytes do not run with the old file's privileges.
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 0777);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    if (c.SameFile) {
      EXPECT_EQ(after.st_ino, before.st_ino);
    } else {
      EXPECT_EQ(after.st_mode & 07000, 0u);
    }
    if (before.st_nlink > 1) {
      EXPECT_EQ(ReadFileBytes(path + ".link"), "%PDF new");
    }
  }
}

// A link is written through, to the file it names at the end of the chain, even one still to be
// made; a loop is refused with the system's reason.
TEST_F(SafeFileWriteTest, LinksAreWrittenThroughAndKeptAndALoopIsRefused) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Links;  // name, what it names
    const char* Existing;                                    // a file there before, or nullptr
    const char* Written;                                     // the file that gets the bytes
    std::string Error;
  };
  const std::string loopPath = TestFilePath("a.pdf");
  const Case cases[] = {
      {"a link to a file",
       {{"a.pdf", "exports/patient.pdf"}},
       "exports/patient.pdf",
       "exports/patient.pdf",
       ""},
      {"a dangling link", {{"a.pdf", "exports/patient.pdf"}}, nullptr, "exports/patient.pdf", ""},
      {"a link to a link in another folder",
       {{"a.pdf", "exports/b.pdf"}, {"exports/b.pdf", "../c.pdf"}},
       "c.pdf",
       "c.pdf",
       ""},
      {"a loop",
       {{"a.pdf", "b.pdf"}, {"b.pdf", "a.pdf"}},
       nullptr,
       nullptr,
       "Cannot create file \"" + loopPath + "\". Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearTestFolder();
    fs::create_directory(TestFilePath("exports"));
    for (const auto& [name, target] : c.Links) fs::create_symlink(target, TestFilePath(name));
    if (c.Existing != nullptr) WriteFileBytes(TestFilePath(c.Existing), "the previous export");
    EXPECT_EQ(Save(TestFilePath("a.pdf"), "%PDF new"), c.Error);
    for (const auto& [name, target] : c.Links) {
      EXPECT_TRUE(fs::is_symlink(TestFilePath(name))) << name;
      EXPECT_EQ(fs::read_symlink(TestFilePath(name)), target);
    }
    if (c.Written != nullptr) {
      EXPECT_EQ(ReadFileBytes(TestFilePath(c.Written)), "%PDF new");
    }
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(TestFilePath("")))
      files += entry.symlink_status().type() == fs::file_type::regular;
    EXPECT_EQ(files, c.Written != nullptr ? 1u : 0u);
  }
}

// A save killed midway leaves its temporary; the next save of that file removes it, but neither
// the temporary of a save still running nor that of another file.
TEST_F(SafeFileWriteTest, TheNextSaveRemovesTheTemporaryOfAKilledSave) {
  const std::string target = TestFilePath("patient.pdf");
  const auto killedSave = [](const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
      WriteFileSafely(path, [](std::ostream& out) {
        out << std::string(100000, 'x') << std::flush;
        ::raise(SIGKILL);
      });
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
  };
  killedSave(target);
  killedSave(target);  // which removes the first one's temporary
  killedSave(TestFilePath("other.pdf"));
  ASSERT_EQ(TestFolderEntries().size(), 2u);

  // A save of the same file that is still writing: it says so on one pipe and waits for a byte on
  // another.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t running = ::fork();
  if (running == 0) {
    ::close(go[1]);
    ::close(ready[0]);
    const std::string error = [&] {
      try {
        WriteFileSafely(target, [&](std::ostream& out) {
          out << "%PDF running" << std::flush;
          char byte;
          if (::write(ready[1], "r", 1) != 1 || ::read(go[0], &byte, 1) != 1) throw Exception("no go");
        });
        return std::string();
      } catch (const std::exception& e) {
        return std::string(e.what());
      }
    }();
    ::_exit(error.empty() ? 0 : 1);
  }
  ::close(go[0]);
  ::close(ready[1]);
  // Closing the pipe lets the running save end even when an assertion below returns early.
  const std::unique_ptr<int, void (*)(int*)> letGo(&go[1], [](int* fd) {
    if (*fd >= 0) ::close(*fd);
  });
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  // The running save removed the stale temporary of its target, not that of the other file.
  ASSERT_EQ(TestFolderEntries().size(), 2u);

  EXPECT_EQ(Save(target, "%PDF new"), "");
  std::vector<std::string> left = TestFolderEntries();
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(std::count(left.begin(), left.end(), "patient.pdf"), 1);

  ASSERT_EQ(::write(go[1], "g", 1), 1);
  ::close(std::exchange(go[1], -1));
  int status = 0;
  ::waitpid(running, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFileBytes(target), "%PDF running");
  left = TestFolderEntries();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1], "patient.pdf");
  EXPECT_NE(left[0].find("other.pdf"), std::string::npos) << left[0];
}

// Paths up to the system's limit save, whether their file name is short or the longest there is.
TEST_F(SafeFileWriteTest, EveryPathTheSystemAcceptsSaves) {
  const std::string names[] = {"patient.pdf", std::string(NAME_MAX - 4, 'n') + ".pdf"};
  for (const std::size_t length : {std::size_t{4088}, std::size_t{PATH_MAX - 1}})
    for (const std::string& name : names) {
      SCOPED_TRACE(std::to_string(length) + " bytes, a name of " + std::to_string(name.size()));
      ClearTestFolder();
      std::string folder = TestFilePath("deep");
      while (folder.size() + 1 + 200 + 1 + name.size() < length) folder += "/" + std::string(200, 'd');
      folder += "/" + std::string(length - folder.size() - 2 - name.size(), 'e');
      fs::create_directories(folder);
      const std::string path = folder + "/" + name;
      ASSERT_EQ(path.size(), length);
      EXPECT_EQ(Save(path, "%PDF new"), "");
      EXPECT_EQ(ReadFileBytes(path), "%PDF new");
      EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{name});
    }
}

// Someone who may write into the folder swaps the temporary's name for a link to a file of the
// saver's, again and again while saves run: that file never receives a byte.
TEST_F(SafeFileWriteTest, ASwappedTemporaryNeverWritesAnotherFile) {
  const std::string victim = TestFilePath("victim");
  WriteFileBytes(victim, "the user's own file");
  ::chmod(victim.c_str(), 0600);
  const std::string folder = TestFilePath("shared");
  fs::create_directory(folder);
  const std::string target = folder + "/patient.pdf";

  std::atomic<bool> saving{true};
  std::atomic<int> swaps{0};
  std::thread attacker([&] {
    while (saving) {
      DIR* listing = ::opendir(folder.c_str());
      if (listing == nullptr) continue;
      while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name[0] != '.' || name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (::unlink(path.c_str()) == 0 && ::symlink(victim.c_str(), path.c_str()) == 0) ++swaps;
      }
      ::closedir(listing);
    }
  });
  const std::string bytes = "%PDF " + std::string(200000, 'x');
  for (int save = 0; save < 300; ++save) Save(target, bytes);
  saving = false;
  attacker.join();

  EXPECT_GT(swaps.load(), 0);
  const std::string victimBytes = ReadFileBytes(victim);
  EXPECT_TRUE(victimBytes == "the user's own file")
      << "the file now holds " << victimBytes.size() << " bytes";
  EXPECT_EQ(StatOf(victim).st_mode & 07777, 0600u);
}

// A writer that writes as it goes stops at the first byte the file did not take and throws an
// error of its own, which knows no reason: the save says the reason (a full disk), as it does for
// a writer that wrote everything before the file refused it.
TEST_F(SafeFileWriteTest, AWriterThatStopsAtAFullDiskGetsTheReason) {
  const std::string path = TestFilePath("streamed.pdf");
  WriteFileBytes(path, "old bytes");
  TSaveSeams seams;
  seams.WriteBytes = [](int, const char*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  auto streaming = [](std::ostream& out) {
    for (int block = 0; block < 100; ++block) {
      out << std::string(64 * 1024, 'x');
      if (!out) throw Exception("Stream write error");
    }
  };
  try {
    WriteFileSafely(path, streaming, seams);
    ADD_FAILURE() << "the save did not fail";
  } catch (const ESaveError& failure) {
    EXPECT_STREQ(failure.what(), "Stream write error");
    EXPECT_EQ(failure.ErrorNumber(), ENOSPC);
  }
  EXPECT_EQ(ReadFileBytes(path), "old bytes");
  // An error of the writer's own, the file taking every byte, passes unchanged.
  try {
    WriteFileSafely(path, [](std::ostream&) { throw Exception("no more pages"); });
  } catch (const ESaveError&) {
    ADD_FAILURE() << "a writer's own error became a saving error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "no more pages");
  }
}

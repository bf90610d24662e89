// Safe saving where other users may write: links and files they planted in a shared folder, the
// mode of a temporary while its bytes are written, and what a replaced file carries beside its
// bytes (ACLs and the user's attributes).

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/SafeFileWrite.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// What a save ended with: the refusal and message of its error, or srSystem and "" when it saved.
struct Outcome {
  TSaveRefusal Refusal = srSystem;
  std::string Message;
};

Outcome Save(const std::string& path, const std::string& bytes, const TSaveSeams& seams = {}) {
  try {
    WriteFileSafely(
        path, [&bytes](std::ostream& out) { out << bytes; }, seams);
    return {};
  } catch (const ESaveError& e) {
    return {e.Refusal(), e.what()};
  } catch (const std::exception& e) {
    return {srSystem, e.what()};
  }
}

std::string Output(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

class SharedFolderSaveTest : public ::testing::Test {
protected:
  void SetUp() override { ClearTestFolder(); }
};

}  // namespace

// In a sticky folder anyone may write in, a link is followed only when it is the saver's or the
// folder owner's, and another user's file is not written, as the kernel rules for its own opens;
// elsewhere, or for names the saver may trust, the save goes through.
TEST_F(SharedFolderSaveTest, LinksAndFilesOfOtherUsersInASharedFolderAreRefused) {
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << "needs root, to plant names as another user";
  struct Case {
    const char* Name;
    mode_t FolderMode;
    uid_t FolderOwner;
    bool Link;      // the saved name is a link to "secret" (else a file of its own)
    bool Dangling;  // the link names a file still to be made
    uid_t Owner;    // of the link or the file
    TSaveRefusal Refusal;
  };
  const Case cases[] = {
      {"another user's link", 01777, 0, true, false, kNobody, srForeignLink},
      {"another user's dangling link", 01777, 0, true, true, kNobody, srForeignLink},
      {"the saver's own link", 01777, 0, true, false, 0, srSystem},
      {"a link of the folder's owner", 01777, kNobody, true, false, kNobody, srSystem},
      {"another user's link in a folder without the sticky bit", 0777, 0, true, false, kNobody, srSystem},
      {"another user's file", 01777, 0, false, false, kNobody, srForeignFile},
      {"a file of the folder's owner", 01777, kNobody, false, false, kNobody, srSystem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearTestFolder();
    const std::string folder = TestFilePath("scans");
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.FolderOwner, 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.FolderMode), 0);
    const std::string secret = TestFilePath("secret");
    if (!c.Dangling) WriteFileBytes(secret, "the saver's secret");
    const std::string path = folder + "/DUPONT.pdf";
    if (c.Link) {
      fs::create_symlink(secret, path);
    } else {
      WriteFileBytes(path, "the other user's file");
      ::chmod(path.c_str(), 0666);
    }
    ASSERT_EQ(::lchown(path.c_str(), c.Owner, c.Owner), 0);

    const Outcome outcome = Save(path, "%PDF new");
    EXPECT_EQ(outcome.Refusal, c.Refusal) << outcome.Message;
    const std::string saved = c.Link ? secret : path;
    if (c.Refusal == srSystem) {
      EXPECT_EQ(outcome.Message, "");
      EXPECT_EQ(ReadFileBytes(saved), "%PDF new");
    } else {
      const std::string reason = c.Link ? "Symbolic link of another user in a shared folder"
                                        : "File of another user in a shared folder";
      EXPECT_EQ(outcome.Message, "Cannot create file \"" + path + "\". " + reason);
      EXPECT_EQ(fs::exists(saved), !c.Dangling);
      if (!c.Dangling) {
        EXPECT_EQ(ReadFileBytes(saved), c.Link ? "the saver's secret" : "the other user's file");
      }
    }
    if (c.Link) {
      EXPECT_TRUE(fs::is_symlink(path));
    }
  }
}

// A folder on the way that is another user's link in a shared folder is not followed either: root
// saving into "/tmp/scans/DUPONT.pdf" must not write into the folder the link names.
TEST_F(SharedFolderSaveTest, AFolderLinkOfAnotherUserOnTheWayIsRefused) {
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << "needs root, to plant names as another user";
  const std::string shared = TestFilePath("tmp");
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string own = TestFilePath("own");
  fs::create_directory(own);
  for (const uid_t owner : {kNobody, uid_t{0}}) {
    SCOPED_TRACE(owner);
    fs::remove(shared + "/scans");
    fs::remove(own + "/DUPONT.pdf");
    fs::create_directory_symlink(own, shared + "/scans");
    ASSERT_EQ(::lchown((shared + "/scans").c_str(), owner, owner), 0);
    const std::string path = shared + "/scans/DUPONT.pdf";
    const Outcome outcome = Save(path, "%PDF new");
    EXPECT_EQ(outcome.Refusal, owner == kNobody ? srForeignLink : srSystem) << outcome.Message;
    EXPECT_EQ(fs::exists(own + "/DUPONT.pdf"), owner != kNobody);
  }
}

// In a shared folder a file with a second link is replaced, never written in place: the link may
// have been planted to a file of the saver's elsewhere, which keeps its bytes.
TEST_F(SharedFolderSaveTest, ASecondLinkInASharedFolderIsNotWrittenThrough) {
  const std::string shared = TestFilePath("tmp");
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string secret = TestFilePath("secret");
  WriteFileBytes(secret, "the saver's secret");
  const std::string path = shared + "/DUPONT.pdf";
  ASSERT_EQ(::link(secret.c_str(), path.c_str()), 0);
  EXPECT_EQ(Save(path, "%PDF new").Message, "");
  EXPECT_EQ(ReadFileBytes(path), "%PDF new");
  EXPECT_EQ(ReadFileBytes(secret), "the saver's secret");
}

// A temporary is private while its bytes are written (someone who may read the folder can neither
// read nor lock it), then gets its final mode: the one the umask gives a new file, or the mode of
// the file it replaces.
TEST_F(SharedFolderSaveTest, ATemporaryIsPrivateUntilItsBytesAreAllWritten) {
  const std::string path = TestFilePath("patient.pdf");
  for (const mode_t replaced : {mode_t{0}, mode_t{0644}, mode_t{0660}}) {
    SCOPED_TRACE(replaced);
    ClearTestFolder();
    if (replaced != 0) {
      WriteFileBytes(path, "the previous export");
      ASSERT_EQ(::chmod(path.c_str(), replaced), 0);
    }
    mode_t modeWhileWriting = 0;
    TSaveSeams seams;
    seams.WriteBytes = [&](int descriptor, const char* bytes, std::size_t count) {
      struct stat info {};
      ::fstat(descriptor, &info);
      modeWhileWriting = info.st_mode & 07777;
      return ::write(descriptor, bytes, count);
    };
    const mode_t mask = ::umask(022);
    EXPECT_EQ(Save(path, "%PDF new", seams).Message, "");
    ::umask(mask);
    EXPECT_EQ(modeWhileWriting, 0600u);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, replaced != 0 ? replaced : 0644u);
  }
}

// A file replaced by rename keeps its access ACL and its user attributes; a file without an ACL
// does not get one from its folder's default ACL. Were the ACL dropped, the group bits (the ACL's
// mask) would let the owning group read what the ACL denied it.
TEST_F(SharedFolderSaveTest, AReplacedFileKeepsItsAclAndUserAttributes) {
  struct Case {
    const char* Name;
    const char* FolderAcl;  // setfacl -d -m for the folder, or ""
    const char* FileAcl;    // setfacl -m for the file, or ""
    const char* Attribute;  // value of user.corpulix.note, or nullptr
  };
  const Case cases[] = {
      {"an ACL that denies the owning group", "", "u:65534:rw-,g::---", nullptr},
      {"a user attribute", "", "", "dossier 1234"},
      {"no ACL in a folder with a default ACL", "u:65534:rwx", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearTestFolder();
    const std::string folder = TestFilePath("exports");
    fs::create_directory(folder);
    const std::string path = folder + "/patient.pdf";
    WriteFileBytes(path, "the previous export");
    ::chmod(path.c_str(), 0640);
    if (*c.FolderAcl != '\0') {
      ASSERT_EQ(Output("setfacl -d -m " + std::string(c.FolderAcl) + " " + folder + " 2>&1"), "");
    }
    if (*c.FileAcl != '\0') {
      ASSERT_EQ(Output("setfacl -m " + std::string(c.FileAcl) + " " + path + " 2>&1"), "");
    }
    if (c.Attribute != nullptr) {
      ASSERT_EQ(::setxattr(path.c_str(), "user.corpulix.note", c.Attribute, std::strlen(c.Attribute), 0), 0);
    }
    const std::string aclBefore = Output("getfacl -cp " + path + " 2>&1");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    EXPECT_EQ(Save(path, "%PDF new").Message, "");
    EXPECT_EQ(ReadFileBytes(path), "%PDF new");
    EXPECT_EQ(Output("getfacl -cp " + path + " 2>&1"), aclBefore);
    EXPECT_EQ(Attribute(path, "user.corpulix.note"), c.Attribute != nullptr ? c.Attribute : "(none)");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  }
}

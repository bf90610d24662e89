/*
 * Runs a piece of work in a forked child that has taken on another user's identity, with a
 * temporary home of its own, and passes the resulting text back through a pipe. A leading mark
 * tells the parent whether the switch succeeded; without it the caller gets nullopt, as when the
 * tests do not run as root.
 */
#include "tests/support/OtherUser.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

std::string ReadAll(int descriptor) {
  std::string bytes;
  char buffer[256];
  for (ssize_t n; (n = ::read(descriptor, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

// The child's answer starts with one byte saying whether it became the other user.
constexpr char kBecameUser = '+';

}  // namespace

bool CanRunAsOtherUsers() { return ::geteuid() == 0; }

std::optional<std::string> RunAsUser(uid_t uid, gid_t gid, const std::function<std::string()>& work) {
  if (!CanRunAsOtherUsers()) return std::nullopt;
  const std::string home =
      ::testing::TempDir() + "corpulix-home-" + std::to_string(uid) + "-" + std::to_string(::getpid());
  ::mkdir(home.c_str(), 0700);
  if (::chown(home.c_str(), uid, gid) != 0) return std::nullopt;
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(channel[0]);
    std::string answer = "-";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_STATE_HOME");
    // Groups go first: after setuid the child no longer has the right to change them.
    if (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0) {
      answer.assign(1, kBecameUser);
      try {
        answer += work();
      } catch (const std::exception& e) {
        // An exception comes back as text, so the caller sees its message in the result.
        answer += e.what();
      }
    }
    const ssize_t written = ::write(channel[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(channel[1]);
  // Read to the end before waiting: a child with a long answer would block on a full pipe and
  // never exit.
  const std::string answer = ReadAll(channel[0]);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  if (answer.empty() || answer[0] != kBecameUser) return std::nullopt;
  return answer.substr(1);
}

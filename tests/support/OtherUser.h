#pragma once
// Running a piece of a test as another user, in a child process, so that saves meet the rights of
// someone who may not write everything.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

// The user and group "nobody" of Debian, which own nothing in the test folders.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Runs `work` in a child process as user `uid` and group `gid` with no supplementary groups and a
// home folder of that user's own (HOME; removed when the child ends), and returns what it returned, or the
// message of the exception it raised. Without root's right to change users (or when the child cannot leave
// root), returns nothing.
std::optional<std::string> RunAsUser(uid_t uid, gid_t gid, const std::function<std::string()>& work);

// Whether this process may take another user's identity, as CI (which runs as root) may.
bool CanRunAsOtherUsers();

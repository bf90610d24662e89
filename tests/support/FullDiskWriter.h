#pragma once
// A disk that fills up, as a byte writer for safe saving: the bytes reach the file until `room` of
// them were taken, then every write fails with ENOSPC, as on a full disk.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>

#include "platform/SafeFileWrite.h"

inline TFileByteWriter FullDiskWriter(std::size_t room) {
  auto left = std::make_shared<std::size_t>(room);
  return [left](int descriptor, const char* bytes, std::size_t count) -> ssize_t {
    if (*left == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t written = ::write(descriptor, bytes, std::min(*left, count));
    if (written > 0) *left -= static_cast<std::size_t>(written);
    return written;
  };
}

#pragma once
// Writing a stream into a descriptor the caller keeps: the safe save's file, standard output.
// Bytes go out 64 KiB at a time (a larger block straight through), and the first error is kept, so
// that a caller can tell a writer that failed (a full disk, a reader gone) from a document that
// failed to be made.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <streambuf>
#include <vector>

// Writes `count` bytes (or fewer) to `descriptor` as ::write does: the count written, or -1 with
// errno set. Tests hand in writers that fail the way a full disk does, or that stop a save midway.
using TFileByteWriter = std::function<ssize_t(int descriptor, const char* bytes, std::size_t count)>;

// ::write itself.
ssize_t WriteToDescriptor(int descriptor, const char* bytes, std::size_t count);

// Writes all of `bytes` through `writer`, again after EINTR; returns 0, or the errno of the
// failure (a writer that takes nothing is a full disk: ENOSPC).
int WriteAll(const TFileByteWriter& writer, int descriptor, const char* bytes, std::size_t count);

// A stream buffer on `descriptor`, which it neither owns nor closes. Once a write has failed it
// writes nothing more, and overflow and sync report the failure, so the stream goes bad.
class TDescriptorBuffer : public std::streambuf {
public:
  // `writer` must outlive the buffer.
  explicit TDescriptorBuffer(int descriptor, const TFileByteWriter& writer = kSystemWriter);
  // The errno of the first failed write, 0 while none has failed.
  int Error() const { return FError; }

protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

private:
  static const TFileByteWriter kSystemWriter;
  bool Put(const char* bytes, std::size_t count);
  bool Drain();

  int FFd;
  const TFileByteWriter& FWriter;
  std::vector<char> FBytes;
  int FError = 0;
};

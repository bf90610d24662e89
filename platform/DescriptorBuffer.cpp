/*
 * Collects stream output in one buffer and sends it to a file descriptor through a writer
 * function. The stream calls overflow, xsputn or sync, which reach WriteAll through Drain and Put;
 * WriteAll repeats short writes until everything is out. Put records the first error in FError and
 * then refuses further writes. Destruction does not flush, so the stream must be flushed before
 * Error() can be taken as final.
 */
#include "platform/DescriptorBuffer.h"

#include <unistd.h>

#include <cerrno>

const TFileByteWriter TDescriptorBuffer::kSystemWriter = WriteToDescriptor;

ssize_t WriteToDescriptor(int descriptor, const char* bytes, std::size_t count) {
  return ::write(descriptor, bytes, count);
}

int WriteAll(const TFileByteWriter& writer, int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = writer(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    // The result must be nonzero even if the writer left errno at 0, because 0 means success.
    if (written < 0) return errno != 0 ? errno : EIO;
    if (written == 0) return ENOSPC;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

TDescriptorBuffer::TDescriptorBuffer(int descriptor, const TFileByteWriter& writer)
    : FFd(descriptor), FWriter(writer), FBytes(1 << 16) {
  setp(FBytes.data(), FBytes.data() + FBytes.size());
}

TDescriptorBuffer::int_type TDescriptorBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize TDescriptorBuffer::xsputn(const char* bytes, std::streamsize count) {
  if (static_cast<std::size_t>(count) < FBytes.size()) return std::streambuf::xsputn(bytes, count);
  // Large blocks go straight to the descriptor instead of through the buffer.
  if (!Drain() || !Put(bytes, static_cast<std::size_t>(count))) return 0;
  return count;
}

int TDescriptorBuffer::sync() { return Drain() ? 0 : -1; }

bool TDescriptorBuffer::Put(const char* bytes, std::size_t count) {
  if (FError == 0) FError = WriteAll(FWriter, FFd, bytes, count);
  return FError == 0;
}

bool TDescriptorBuffer::Drain() {
  const bool written = Put(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // The buffer is emptied after a failure too: its pending bytes are dropped, not retried.
  setp(FBytes.data(), FBytes.data() + FBytes.size());
  return written;
}

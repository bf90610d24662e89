#pragma once
// An output stream onto a disk that fills up: the bytes go into a file until `room` of them were
// taken, then every write fails; with `failFlush`, flushing fails even when there was room.

#include <algorithm>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

class FullDiskBuffer : public std::streambuf {
public:
  FullDiskBuffer(const std::string& path, std::size_t room, bool failFlush)
      : File(path, std::ios::binary), Room(room), FailFlush(failFlush) {}

protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    const std::size_t taken = std::min(Room, static_cast<std::size_t>(count));
    File.write(bytes, static_cast<std::streamsize>(taken));
    Room -= taken;
    return static_cast<std::streamsize>(taken);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override { return FailFlush ? -1 : 0; }

private:
  std::ofstream File;
  std::size_t Room;
  bool FailFlush;
};

class FullDiskStream : public std::ostream {
public:
  FullDiskStream(const std::string& path, std::size_t room, bool failFlush)
      : std::ostream(nullptr), Buffer(path, room, failFlush) {
    rdbuf(&Buffer);
  }

private:
  FullDiskBuffer Buffer;
};

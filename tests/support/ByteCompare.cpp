/*
 * Compares two byte strings and, when they differ, builds a readable message around the first
 * difference. Both sides are cut from the same offset and escaped, so they line up.
 */
#include "tests/support/ByteCompare.h"

#include <algorithm>
#include <cstdio>

std::string EscapeBytesForDisplay(std::string_view bytes) {
  std::string out;
  // As unsigned char, bytes from 0x80 up stay positive and print as two hex digits.
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "<CR>";
    } else if (c == '\n') {
      out += "<LF>";
    } else if (c < 0x20 || c > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

::testing::AssertionResult BytesEqual(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  const std::size_t common = std::min(actual.size(), expected.size());
  while (at < common && actual[at] == expected[at]) ++at;
  // Keeps up to 24 matching bytes as context: a difference at 100 shows bytes 76 to 139.
  const std::size_t from = at < 24 ? 0 : at - 24;
  auto window = [&](std::string_view s) {
    // substr throws when it starts past the end, which a much shorter side would cause.
    return EscapeBytesForDisplay(from < s.size() ? s.substr(from, 64) : std::string_view());
  };
  return ::testing::AssertionFailure()
         << "bytes differ at offset " << at << " (actual " << actual.size() << " bytes, expected "
         << expected.size() << " bytes)\n  actual   [from " << from << "]: " << window(actual)
         << "\n  expected [from " << from << "]: " << window(expected);
}

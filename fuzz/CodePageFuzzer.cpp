// The Windows-1252 code page against any bytes and any UTF-8 or UTF-16 text: conversions never
// fail, keep one byte per character, and give back the bytes of every character the code page has.

#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(bytes), size);

  // Code page bytes to Unicode and back.
  const std::u16string utf16 = Win1252ToUtf16(raw);
  FUZZ_CHECK(utf16.size() == raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto b = static_cast<unsigned char>(raw[i]);
    const char32_t point = Win1252CodePoint(b);
    FUZZ_CHECK(utf16[i] == (point == 0 && b != 0 ? u'?' : point));  // 0 marks the five undefined bytes
  }
  const std::string back = Utf16ToWin1252(utf16);
  FUZZ_CHECK(back.size() == raw.size());
  FUZZ_CHECK(Utf8ToWin1252(Win1252ToUtf8(raw)) == back);

  // The same bytes read as UTF-8 (often malformed) and as UTF-16 code units (lone surrogates
  // included): each character becomes one byte, "?" for what the code page lacks.
  const std::string fromUtf8 = Utf8ToWin1252(raw);
  FUZZ_CHECK(fromUtf8.size() <= raw.size());
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  const std::string fromUtf16 = Utf16ToWin1252(units);
  FUZZ_CHECK(fromUtf16.size() <= units.size());
  FUZZ_CHECK(Utf16ToWin1252(Win1252ToUtf16(fromUtf16)) == fromUtf16);
  return 0;
}

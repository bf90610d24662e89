/*
 * Converts text between Windows-1252 bytes and Unicode one character at a time, with a char32_t
 * code point as the middle step. Decoding indexes kHighControlBlock and encoding searches the same
 * table backwards, so a change to the table affects both directions. No state is kept between
 * calls.
 */
#include "platform/CodePage.h"

#include <array>

namespace {

// Code points of bytes 0x80 to 0x9F; 0 marks the five undefined bytes. The other bytes map to the
// code point of the same value (ISO 8859-1).
constexpr std::array<char32_t, 32> kHighControlBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char EncodeCodePoint(char32_t cp) {
  // Code points 0x80 to 0x9F fall through to the search and end as "?", since the table holds none
  // of them. 0x20AC is found at index 0 and gives byte 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighControlBlock.size(); ++i)
    if (kHighControlBlock[i] == cp && cp != 0) return static_cast<char>(0x80 + i);
  return '?';
}

// Three bytes are enough for this file's callers, as the table's largest code point is 0x2122. For
// example, 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `pos`, advancing it; returns U+FFFD for a malformed sequence.
char32_t NextUtf8(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks a sequence is not consumed, so it is read next as a lead byte: C3 41
    // gives U+FFFD and then "A".
    if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
  }
  return cp;
}

}  // namespace

char32_t Win1252CodePoint(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kHighControlBlock[b - 0x80];
  return b;
}

std::string Utf8ToWin1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // The loop needs no step of its own because NextUtf8 consumes at least one byte per call.
  for (std::size_t pos = 0; pos < utf8.size();) out += EncodeCodePoint(NextUtf8(utf8, pos));
  return out;
}

std::string Win1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char b : bytes) {
    const char32_t cp = Win1252CodePoint(b);
    // Byte 0 also has code point 0, so the test on b keeps a real NUL from being taken for an
    // undefined byte.
    AppendUtf8(out, cp == 0 && b != 0 ? U'?' : cp);
  }
  return out;
}

std::u16string Win1252ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    const char32_t cp = Win1252CodePoint(b);
    out += static_cast<char16_t>(cp == 0 && b != 0 ? u'?' : cp);
  }
  return out;
}

std::string Utf16ToWin1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // The unit was copied before the index moves on, so a surrogate pair gives a single "?".
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) ++i;  // no astral char fits
    out += (unit >= 0xD800 && unit <= 0xDFFF) ? '?' : EncodeCodePoint(unit);
  }
  return out;
}

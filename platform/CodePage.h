#pragma once
// The program's 8-bit code page is Windows-1252 everywhere: every PDF font declares
// WinAnsiEncoding, so text crosses from the user interface (Unicode) to PDF bytes through here.
// A character that Windows-1252 lacks becomes "?".

#include <string>
#include <string_view>

// UTF-8 text to Windows-1252 bytes. Characters outside the code page, and malformed UTF-8
// sequences, become "?".
std::string Utf8ToWin1252(std::string_view utf8);

// Windows-1252 bytes to UTF-8. The five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become "?".
std::string Win1252ToUtf8(std::string_view bytes);

// Windows-1252 bytes to UTF-16 code units, one per byte. Undefined bytes become "?".
std::u16string Win1252ToUtf16(std::string_view bytes);

// UTF-16 code units to Windows-1252 bytes; characters outside the code page become "?".
std::string Utf16ToWin1252(std::u16string_view text);

// The Unicode code point of byte `b`, or 0 when the byte is undefined in Windows-1252.
char32_t Win1252CodePoint(unsigned char b);

/*
 * Checks the conversions between the Windows-1252 code page and UTF-8 or UTF-16, in both
 * directions. One test walks through all 256 byte values, the others use accented text and input
 * that the code page cannot hold, which comes out as a question mark.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

bool IsUndefined(int b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

TEST(CodePage, EveryDefinedByteRoundTripsThroughUtf8AndUtf16) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    if (IsUndefined(b)) {
      // A question mark converts back to 0x3F and not to the byte it came from, so these five
      // values are left out of the round trip.
      EXPECT_EQ(Win1252ToUtf8(byte), "?") << b;
      EXPECT_EQ(Win1252ToUtf16(byte), u"?") << b;
      continue;
    }
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(byte)), byte) << b;
    EXPECT_EQ(Utf16ToWin1252(Win1252ToUtf16(byte)), byte) << b;
  }
}

TEST(CodePage, FrenchTextAndTheHighBlock) {
  EXPECT_EQ(Utf8ToWin1252("Féminin"), "F\xE9minin");
  EXPECT_EQ(Utf8ToWin1252("Aperçu œuvre €"),
            "Aper\xE7u \x9C"
            "uvre \x80");
  EXPECT_EQ(Win1252ToUtf8("\x80\x9F\xFF"), "€Ÿÿ");
  EXPECT_EQ(Win1252ToUtf16("\x80\xE9"), u"€é");
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToWin1252("a\xCE\xA9z"), "a?z");      // Greek omega
  EXPECT_EQ(Utf8ToWin1252("\xF0\x9F\x98\x80"), "?");  // emoji, four-byte sequence
  EXPECT_EQ(Utf8ToWin1252("\xC3"), "?");              // truncated sequence
  EXPECT_EQ(Utf16ToWin1252(u"\U0001F600x"), "?x");    // surrogate pair
}

}  // namespace

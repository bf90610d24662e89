// The test helpers themselves: a failing comparison must point at the first difference.
#include <gtest/gtest-spi.h>

#include "platform/Exception.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/ExpectThrow.h"

namespace {

TEST(TestSupport, BytesEqualNamesTheFirstDifferenceAndSpellsOutControls) {
  EXPECT_TRUE(BytesEqual("abc", "abc"));
  // Both strings share o, b, j, CR and LF at offsets 0 to 4, so the first difference is A against
  // B at offset 5.
  const auto r = BytesEqual("obj\r\nA", "obj\r\nB\x01");
  ASSERT_FALSE(r);
  const std::string message = r.message();
  EXPECT_NE(message.find("offset 5"), std::string::npos) << message;
  EXPECT_NE(message.find("obj<CR><LF>B<01>"), std::string::npos) << message;
  EXPECT_EQ(EscapeBytesForDisplay("a\tz\xE9"), "a<09>z<E9>");
}

TEST(TestSupport, ExpectThrowMsgChecksClassAndMessage) {
  EXPECT_THROW_MSG(throw EPdfInvalidValue("bad."), EPdfInvalidValue, "bad.");
  EXPECT_THROW_MSG(throw EListError::IndexOutOfBounds(5), EListError, "List index out of bounds (5)");
  // EXPECT_NONFATAL_FAILURE passes when its statement reports exactly one non-fatal failure whose
  // text contains the second argument, so the failing comparisons can be tested without failing
  // this test.
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG(throw Exception("a"), Exception, "b"), "b");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG(throw Exception("a"), EConvertError, "a"), "another class");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG((void)0, Exception, "a"), "did not throw");
}

TEST(TestSupport, ErrorClassesShareTheBaseAndKeepTheMessage) {
  try {
    throw EPdfInvalidOperation("AddPage --current pages null.");
  } catch (const Exception& e) {
    // Reading the text through the base reference shows that the derived class passed its message
    // down to Exception.
    EXPECT_STREQ(e.what(), "AddPage --current pages null.");
  }
}

}  // namespace

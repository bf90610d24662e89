#pragma once
// Exact byte comparison for golden-output tests. On mismatch the failure names the first
// differing offset and shows both sides around it with CR, LF and non-printable bytes spelled out.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

// "A\r\n\x01" is shown as "A<CR><LF><01>".
std::string EscapeBytesForDisplay(std::string_view bytes);

// Use as EXPECT_TRUE(BytesEqual(actual, expected)).
::testing::AssertionResult BytesEqual(std::string_view actual, std::string_view expected);

#define EXPECT_BYTES_EQ(actual, expected) EXPECT_TRUE(BytesEqual((actual), (expected)))

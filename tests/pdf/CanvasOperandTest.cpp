// Operand formatting, colour operands and the text-state attribute, independent of any document.

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "pdf/PdfCanvas.h"
#include "platform/Exception.h"
#include "tests/support/ExpectThrow.h"

namespace {

// CTest runs this suite once more with CORPULIX_TEST_LOCALE naming a French locale, which the
// test program's main switches to, as the program's toolkit does at start-up.
TEST(CanvasLocale, SuiteRunsUnderTheLocaleAskedFor) {
  const char* name = std::getenv("CORPULIX_TEST_LOCALE");
  if (name == nullptr) GTEST_SKIP() << "no locale asked for";
  // The French locale writes decimal commas through the C library; the canvas must not.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST(CanvasOperand, RoundsToTwoDecimalsHalvesUpward) {
  struct Case {
    long double value;
    const char* text;
  };
  const Case cases[] = {
      {10, "10"},
      {0.5L, "0.5"},
      {2.0L / 3, "0.67"},
      {12.344L, "12.34"},
      {-2.5L, "-2.5"},
      {12.5L, "12.5"},
      {12.0L, "12"},
      {0, "0"},
      {-0.0L, "0"},
      {0.005L, "0.01"},  // a half goes up
      {-0.005L, "0"},    // also below zero: floor(-0.5 + 0.5)
      {-0.006L, "-0.01"},
      {-0.015L, "-0.01"},
      {0.004L, "0"},
      {-0.25L, "-0.25"},
      {91.5f, "91.5"},  // float operands convert exactly
      {0.1f, "0.1"},    // 0.100000001 rounds to 0.1
      {1.0f / 3, "0.33"},
      {596, "596"},
      {123456.789L, "123456.79"},
      {-98765.4321L, "-98765.43"},
      {9999999999999.99L, "9999999999999.99"},  // 15 significant digits, the most written exactly
      {99999999999999.99L, "100000000000000"},  // 16 digits round to 15
      {1e15L, "1000000000000000"},              // no exponent, even this large
      {-2e16L, "-20000000000000000"},
      // Readers take a whole number as a 64-bit integer: nothing past 10^18 is written.
      {1e18L, "1000000000000000000"},
      {9223372036854775808.0L, "1000000000000000000"},  // 2^63
      {1e64L, "1000000000000000000"},
      {-1e300L, "-1000000000000000000"},
      {std::numeric_limits<long double>::max(), "1000000000000000000"},
      {std::numeric_limits<float>::max(), "1000000000000000000"},
      {std::numeric_limits<long double>::quiet_NaN(), "0"},
      {std::numeric_limits<long double>::infinity(), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatOperand(c.value), c.text) << static_cast<double>(c.value);
}

// The fast path of whole cents must agree with the 15-digit general format of the rounded value
// that defines the operand, over magnitudes from tiny to large.
TEST(CanvasOperand, AgreesWithTheGeneralFormatOfTheRoundedValue) {
  std::mt19937_64 random(20240101);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-3, 12);
  for (int i = 0; i < 20000; ++i) {
    const long double value = mantissa(random) * std::pow(10.0L, exponent(random));
    const long double rounded = std::floor(value * 100 + 0.5L) / 100;
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, rounded, std::chars_format::general, 15).ptr;
    std::string expected(text, end);
    if (expected == "-0") expected = "0";
    ASSERT_EQ(FormatOperand(value), expected) << static_cast<double>(value);
  }
}

// Float operands take a faster road that must give the extended-precision result for every
// float: random bit patterns over the magnitudes operands have, and every multiple of 1/64 up
// to 4000 (the multiples of 1/8 among them are exact halves of a cent).
TEST(CanvasOperand, FloatOperandsMatchTheExtendedPrecisionRule) {
  auto check = [](float value) {
    std::string fast;
    AppendFloatOperand(fast, value);
    return fast == FormatOperand(value);
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> bits(0x2F800000u, 0x5A000000u);  // about 2^-32 to 2^53
  for (int i = 0; i < 50000; ++i) {
    std::uint32_t pattern = bits(random) | (i % 2 == 0 ? 0x80000000u : 0);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    ASSERT_TRUE(check(value)) << value;
  }
  for (int k = -256000; k <= 256000; ++k) ASSERT_TRUE(check(static_cast<float>(k) / 64)) << k;
}

TEST(CanvasOperand, FloatOperandsBeyondTheBoundAreClamped) {
  for (float value : {std::numeric_limits<float>::max(), 1e30f, -1e19f}) {
    std::string text;
    AppendFloatOperand(text, value);
    EXPECT_EQ(text, value < 0 ? "-1000000000000000000" : "1000000000000000000") << value;
  }
}

TEST(CanvasOperand, AppendsAfterWhatIsThere) {
  std::string out = "x=";
  AppendOperand(out, 1.25L);
  EXPECT_EQ(out, "x=1.25");
}

TEST(CanvasOperand, ColorComponentsAreFractionsOf255) {
  struct Case {
    std::int32_t color;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 0 0"},
      {-1, "0 0 0"},  // negative is black, not white
      {std::numeric_limits<std::int32_t>::min(), "0 0 0"},
      {0xFF0000, "0 0 1"},    // red 0, green 0, blue 255
      {0x0080FF, "1 0.5 0"},  // red 255, green 128, blue 0
      {0x00FF00, "0 1 0"},
      {0xFFFFFF, "1 1 1"},
      {0x7F0000FF, "1 0 0"},  // byte 3 is ignored
      {0x1FFFFFFF, "1 1 1"},  // clNone has white components
      {0x336699, "0.6 0.4 0.2"},
      {0x010101, "0 0 0"},  // 1/255 rounds to 0
      {0x020202, "0.01 0.01 0.01"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorOperands(c.color), c.text) << std::hex << c.color;
}

TEST(CanvasAttribute, StartsZeroWithoutFont) {
  const TPdfCanvasAttribute a;
  EXPECT_EQ(a.WordSpace(), 0);
  EXPECT_EQ(a.CharSpace(), 0);
  EXPECT_EQ(a.FontSize(), 0);
  EXPECT_EQ(a.Font(), nullptr);
  EXPECT_EQ(a.Leading(), 0);
  EXPECT_EQ(a.HorizontalScaling(), 0);
  EXPECT_EQ(a.MeasureWidth("abc"), 0);
}

TEST(CanvasAttribute, SettersAcceptTheirWholeRangeEndsIncluded) {
  TPdfCanvasAttribute a;
  for (float v : {0.0f, 0.01f, 1000.0f}) {
    a.SetWordSpace(v);
    EXPECT_EQ(a.WordSpace(), v);
  }
  for (float v : {-30.0f, 0.0f, 300.0f}) {
    a.SetCharSpace(v);
    EXPECT_EQ(a.CharSpace(), v);
  }
  for (float v : {0.0f, 10.0f, 300.0f}) {
    a.SetFontSize(v);
    EXPECT_EQ(a.FontSize(), v);
    a.SetLeading(v);
    EXPECT_EQ(a.Leading(), v);
  }
  for (std::uint16_t v : {10, 100, 300}) {
    a.SetHorizontalScaling(v);
    EXPECT_EQ(a.HorizontalScaling(), v);
  }
}

// NaN compares false with every bound, and no operator can carry it nor an infinity.
TEST(CanvasAttribute, SettersRefuseNaNAndInfinities) {
  struct Setter {
    void (TPdfCanvasAttribute::*set)(float);
    float (TPdfCanvasAttribute::*get)() const;
    const char* message;
  };
  const Setter setters[] = {
      {&TPdfCanvasAttribute::SetWordSpace, &TPdfCanvasAttribute::WordSpace,
       "SetWordSpace --invalid word space"},
      {&TPdfCanvasAttribute::SetCharSpace, &TPdfCanvasAttribute::CharSpace,
       "SetCharSpace --invalid char space"},
      {&TPdfCanvasAttribute::SetFontSize, &TPdfCanvasAttribute::FontSize, "SetCharSpace --invalid font size"},
      {&TPdfCanvasAttribute::SetLeading, &TPdfCanvasAttribute::Leading, "SetLeading --invalid font size"},
  };
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (const Setter& s : setters) {
    for (float value : hostile) {
      TPdfCanvasAttribute a;
      EXPECT_THROW_MSG((a.*s.set)(value), EPdfInvalidValue, s.message);
      EXPECT_EQ((a.*s.get)(), 0) << s.message;
    }
  }
}

}  // namespace

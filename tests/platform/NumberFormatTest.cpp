/*
 * Checks how numbers are written, by pattern with FormatFloat and by significant digits with
 * FloatToStrGeneral, and how StrToInt and StrToFloat read them. The separators come from the
 * settings passed in, for which Point and Comma supply two variants. The last test joins both
 * halves by reading back a formatted number.
 */
#include "platform/NumberFormat.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/support/ExpectThrow.h"

namespace {

// The default settings: a point for decimals and, as the grouping cases show, a comma for
// thousands.
TFormatSettings Point() { return TFormatSettings{}; }

// French style separators. The narrow no-break space takes three bytes in UTF-8, so the thousands
// separator is a string and not a single character.
TFormatSettings Comma() {
  TFormatSettings s;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = "\xe2\x80\xaf";
  return s;
}

struct TFormatCase {
  const char* Format;
  // Kept as long double so that a literal with the L suffix brings its full precision, while one
  // without it brings along the rounding error of a double.
  long double Value;
  const char* Expected;
};

class FormatFloatCase : public testing::TestWithParam<TFormatCase> {};

TEST_P(FormatFloatCase, WithPointSeparator) {
  const TFormatCase& c = GetParam();
  EXPECT_EQ(FormatFloat(c.Format, c.Value, Point()), c.Expected)
      << c.Format << " " << static_cast<double>(c.Value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatCase,
    testing::Values(
        // Rounding works on the 18-digit decimal form, halves away from zero.
        TFormatCase{"0.00", 62.135L, "62.14"},
        TFormatCase{"0.00", 28900 * 21.5L / 10000, "62.14"},  // the ideal weight at 170 cm
        TFormatCase{"0.00", 62.135, "62.13"},  // the double lies below the half even at 18 digits
        TFormatCase{"0.00", 1.005, "1.00"},    // likewise
        TFormatCase{"0.00", 134.375L, "134.38"}, TFormatCase{"0.00", -134.375L, "-134.38"},
        TFormatCase{"0.00", 64.5L - 62.14, "2.36"}, TFormatCase{"0.00", 55.0L - 62.14, "-7.14"},
        TFormatCase{"0.00", 64.0L, "64.00"}, TFormatCase{"0.00", 0.0L, "0.00"},
        TFormatCase{"0.00", -0.001L, "0.00"},  // no minus sign on a value shown as zero
        TFormatCase{"0.00", 0.005L, "0.01"}, TFormatCase{"0.00", 999.995L, "1000.00"},
        TFormatCase{"0.00", 0.994L, "0.99"}, TFormatCase{"0.00", 1e-20L, "0.00"},
        TFormatCase{"0.00", 123456789.125L, "123456789.13"}, TFormatCase{"0", 2.5L, "3"},
        TFormatCase{"0", -2.5L, "-3"}, TFormatCase{"0", 0.49L, "0"},
        // Optional digits, grouping, literals around the number.
        TFormatCase{"#,##0.##", 52.02L, "52.02"}, TFormatCase{"#,##0.##", 64.5L, "64.5"},
        TFormatCase{"#,##0.##", 0.0L, "0"}, TFormatCase{"#,##0.##", 1234.5L, "1,234.5"},
        TFormatCase{"#,##0.##", 1234567.0L, "1,234,567"}, TFormatCase{"#,##0.##", -999.999L, "-1,000"},
        TFormatCase{"#.##", 0.5L, ".5"}, TFormatCase{"00.0", 3.14L, "03.1"},
        TFormatCase{"0.00 kg", 60.0L, "60.00 kg"},
        TFormatCase{"0.00", std::numeric_limits<long double>::infinity(), "INF"},
        TFormatCase{"0.00", -std::numeric_limits<long double>::infinity(), "-INF"},
        TFormatCase{"0.00", std::numeric_limits<long double>::quiet_NaN(), "NAN"}));

TEST(FormatFloat, UsesTheSettingsSeparators) {
  EXPECT_EQ(FormatFloat("0.00", 62.135L, Comma()), "62,14");
  EXPECT_EQ(FormatFloat("0.00", -7.14L, Comma()), "-7,14");
  // The literal is split because a hex escape runs on over all hex digits that follow; "\xaf234"
  // would be read as one oversized character.
  EXPECT_EQ(FormatFloat("#,##0.##", 1234.5L, Comma()),
            "1\xe2\x80\xaf"
            "234,5");
}

TEST(FormatFloat, RefusesPatternsItDoesNotKnow) {
  // A second decimal point, a text without any digit place and an exponent are refused. Plain text
  // after the digits is allowed, as in "0.00 kg" above.
  EXPECT_THROW(FormatFloat("0.0.0", 1.0L, Point()), std::invalid_argument);
  EXPECT_THROW(FormatFloat("kg", 1.0L, Point()), std::invalid_argument);
  EXPECT_THROW(FormatFloat("0E+00", 1.0L, Point()), std::invalid_argument);
}

struct TGeneralCase {
  long double Value;
  const char* Expected;
};

class GeneralFormat : public testing::TestWithParam<TGeneralCase> {};

TEST_P(GeneralFormat, NineDigitsTwoExponentDigits) {
  // The 9 limits the significant digits and the 2 is the least number of exponent digits, since
  // 1.5e100 shows three. The choice of form follows rounding: 999999999.6 becomes 1000000000,
  // which has ten digits and is written 1E+09.
  EXPECT_EQ(FloatToStrGeneral(GetParam().Value, 9, 2, Point()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralFormat,
    testing::Values(TGeneralCase{64.5L, "64.5"}, TGeneralCase{60.0L, "60"}, TGeneralCase{65.5L, "65.5"},
                    TGeneralCase{250.0L, "250"}, TGeneralCase{10.0L, "10"}, TGeneralCase{0.0L, "0"},
                    TGeneralCase{-2.5L, "-2.5"}, TGeneralCase{0.1 + 0.2, "0.3"},
                    TGeneralCase{123456789.0L, "123456789"}, TGeneralCase{1234567890.0L, "1.23456789E+09"},
                    TGeneralCase{999999999.6L, "1E+09"}, TGeneralCase{0.00001L, "0.00001"},
                    TGeneralCase{0.000001L, "1E-06"}, TGeneralCase{1.5e100L, "1.5E+100"}));

TEST(GeneralFormat, UsesTheSettingsSeparator) {
  EXPECT_EQ(FloatToStrGeneral(64.5L, 9, 2, Comma()), "64,5");
  EXPECT_EQ(FloatToStrGeneral(1234567890.0L, 9, 2, Comma()), "1,23456789E+09");
}

TEST(StrToInt, ReadsDecimalIntegers) {
  // The smallest value is written as a subtraction because 2147483648 does not fit an int before
  // the minus sign is applied.
  struct {
    const char* Text;
    int32_t Value;
  } cases[] = {{"170", 170},
               {"  42", 42},
               {"-5", -5},
               {"+7", 7},
               {"007", 7},
               {"2147483647", 2147483647},
               {"-2147483648", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
}

TEST(StrToInt, RefusesEverythingElseInFrench) {
  // Blanks are accepted in front of a number but not behind it. The two ten-digit values are each
  // one step outside the 32-bit range, and the longest one exceeds 64 bits too.
  for (const char* text : {"", " ", "-", "12a", "1 2", "42 ", "1.5", "abc", "2147483648", "-2147483649",
                           "99999999999999999999"}) {
    EXPECT_THROW_MSG(StrToInt(text), EConvertError,
                     std::string("'") + text + "' n'est pas une valeur enti\xc3\xa8re correcte");
  }
}

TEST(StrToFloat, ReadsNumbersWithTheSettingsSeparator) {
  // Here blanks may stand on both sides, and digits may be missing before or after the separator,
  // though not on both sides at once.
  struct {
    const char* Text;
    long double Value;
  } cases[] = {{"64,5", 64.5L},  {"60", 60.0L},     {" 1,5 ", 1.5L}, {"-0,25", -0.25L}, {"+3", 3.0L},
               {"1E3", 1000.0L}, {"2,5e-1", 0.25L}, {",5", 0.5L},    {"5,", 5.0L},      {"62,14", 62.14L}};
  // Compared exactly as long double, so "62,14" has to be read in full precision and not by way of
  // a double.
  for (const auto& c : cases) EXPECT_EQ(StrToFloat(c.Text, Comma()), c.Value) << c.Text;
  EXPECT_EQ(StrToFloat("64.5", Point()), 64.5L);
}

TEST(StrToFloat, RefusesEverythingElseInFrench) {
  // With a comma set, the point is not taken as a second choice. Grouped digits and INF are
  // refused too, although FormatFloat can write both, and a number too large to hold is an error
  // and not infinity.
  for (const char* text :
       {"64.5", "", " ", "-", ",", "1,2,3", "1e", "1e+", "abc", "1 000", "INF", "1e99999"}) {
    EXPECT_THROW_MSG(StrToFloat(text, Comma()), EConvertError,
                     std::string("'") + text + "' n'est pas une valeur en virgule flottante correcte");
  }
  EXPECT_THROW_MSG(StrToFloat("64,5", Point()), EConvertError,
                   "'64,5' n'est pas une valeur en virgule flottante correcte");
}

TEST(NumberFormat, DisplayedResultsReadBackToTheRoundedValue) {
  for (const TFormatSettings& s : {Point(), Comma()}) {
    const std::string shown = FormatFloat("0.00", 28900 * 21.5L / 10000, s);
    // The product is 62.135 and is shown with two decimals as 62.14. The cast rounds the value
    // read back to the nearest double, which is what the literal 62.14 holds.
    EXPECT_EQ(static_cast<double>(StrToFloat(shown, s)), 62.14);
  }
}

}  // namespace

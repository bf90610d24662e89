// Value marks under patterns such as "#,##0.##", with the separators handed in.

#include "chart/detail/MarkFormat.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct TMarkCase {
  const char* Pattern;
  double Value;
  char16_t Decimal;
  const char16_t* Thousand;
  const char16_t* Expected;
};

class MarkFormatCases : public ::testing::TestWithParam<TMarkCase> {};

TEST_P(MarkFormatCases, Formats) {
  const TMarkCase& c = GetParam();
  EXPECT_EQ(FormatMarkValue(QString::fromLatin1(c.Pattern), c.Value, QChar(c.Decimal),
                            QString::fromUtf16(c.Thousand)),
            QString::fromUtf16(c.Expected))
      << c.Pattern << " " << c.Value;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, MarkFormatCases,
    ::testing::Values(
        // The weights of the sample patient, under both decimal separators.
        TMarkCase{"#,##0.##", 52.02, u'.', u",", u"52.02"},
        TMarkCase{"#,##0.##", 52.02, u',', u" ", u"52,02"}, TMarkCase{"#,##0.##", 64.5, u',', u" ", u"64,5"},
        TMarkCase{"#,##0.##", 72.25, u',', u" ", u"72,25"},
        // Zero keeps its one required digit; trailing decimal zeros go.
        TMarkCase{"#,##0.##", 0, u',', u" ", u"0"}, TMarkCase{"#,##0.##", 60.0, u'.', u",", u"60"},
        TMarkCase{"#,##0.##", 60.10, u'.', u",", u"60.1"},
        // Thousands grouped, also when rounding carries into a new group.
        TMarkCase{"#,##0.##", 1234567.891, u',', u"\u00A0", u"1\u00A0234\u00A0567,89"},
        TMarkCase{"#,##0.##", 999.996, u'.', u",", u"1,000"},
        TMarkCase{"##0.##", 1234567.0, u'.', u",", u"1234567"},
        // The French narrow no-break space, or no separator at all.
        TMarkCase{"#,##0.##", 1064.5, u',', u"\u202F", u"1\u202F064,5"},
        TMarkCase{"#,##0.##", 1064.5, u',', u"", u"1064,5"},
        // Halves go away from zero, judged on the value's own decimal digits: 2.675 is stored
        // just below the half and 0.125 exactly on it.
        TMarkCase{"#,##0.##", 0.125, u'.', u",", u"0.13"},
        TMarkCase{"#,##0.##", -0.125, u'.', u",", u"-0.13"},
        TMarkCase{"#,##0.##", 2.675, u'.', u",", u"2.67"}, TMarkCase{"#,##0.##", 0.005, u'.', u",", u"0.01"},
        // A negative value that rounds to zero loses its sign.
        TMarkCase{"#,##0.##", -0.004, u'.', u",", u"0"}, TMarkCase{"#,##0.##", -1.5, u'.', u",", u"-1.5"},
        // Required digits on both sides, optional integer digits, text around the number.
        TMarkCase{"000.00", 7.5, u',', u" ", u"007,50"}, TMarkCase{"#.##", 0.5, u'.', u",", u".5"},
        TMarkCase{"0", 2.5, u'.', u",", u"3"}, TMarkCase{"#,##0.## kg", 64.5, u',', u" ", u"64,5 kg"},
        TMarkCase{"#,##0.##", 1e-300, u'.', u",", u"0"},
        TMarkCase{"#,##0.##", 1e20, u'.', u",", u"100,000,000,000,000,000,000"}));

TEST(MarkFormat, NonFiniteValuesAreNamed) {
  const QString pattern = QStringLiteral("#,##0.##");
  const QString comma = QStringLiteral(",");
  EXPECT_EQ(FormatMarkValue(pattern, std::numeric_limits<double>::infinity(), '.', comma), "INF");
  EXPECT_EQ(FormatMarkValue(pattern, -std::numeric_limits<double>::infinity(), '.', comma), "-INF");
  EXPECT_EQ(FormatMarkValue(pattern, std::nan(""), '.', comma), "NAN");
}

}  // namespace

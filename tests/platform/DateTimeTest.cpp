/*
 * Checks the conversion between calendar fields and a date held as a double, whose whole part
 * counts days and whose fraction is the time of day. Known pairs are run both ways, followed by
 * values before day zero, the ends of the calendar and the system clock.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/support/ExpectThrow.h"

namespace {

TEST(DateTime, DaysCountFromTheThirtiethOfDecember1899) {
  struct Case {
    TDateTimeParts parts;
    double value;
  };
  const Case cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
      {{1970, 1, 1, 0, 0, 0, 0}, 25569.0},
      {{2000, 2, 29, 12, 0, 0, 0}, 36585.5},
      {{2003, 12, 13, 22, 49, 23, 130}, 37968.9509621528},
      {{2026, 12, 15, 6, 0, 0, 0}, 46371.25},
  };
  for (const Case& c : cases) {
    // The tolerance of 1e-8 day is a little under a millisecond; the decoded milliseconds are not
    // compared below.
    EXPECT_NEAR(EncodeDateTime(c.parts), c.value, 1e-8) << c.value;
    const TDateTimeParts p = DecodeDateTime(c.value);
    EXPECT_EQ(p.Year, c.parts.Year);
    EXPECT_EQ(p.Month, c.parts.Month);
    EXPECT_EQ(p.Day, c.parts.Day);
    EXPECT_EQ(p.Hour, c.parts.Hour);
    EXPECT_EQ(p.Minute, c.parts.Minute);
    EXPECT_EQ(p.Second, c.parts.Second);
  }
}

TEST(DateTime, NegativeValuesCountDaysBackButTimeForward) {
  // The whole part, -1, gives 29 December, and the fraction is read without its sign: 0.25 day is
  // 6 o'clock.
  const TDateTimeParts p = DecodeDateTime(-1.25);
  EXPECT_EQ(p.Year, 1899);
  EXPECT_EQ(p.Month, 12);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 6);
}

// The calendar runs from 1 January of year 1 to 31 December 9999; values outside it, and those
// that are no number at all, are refused rather than decoded into nonsense.
TEST(DateTime, DecodingRefusesValuesOutsideTheCalendar) {
  const TDateTime first = EncodeDateTime({1, 1, 1, 0, 0, 0, 0});
  const TDateTime last = EncodeDateTime({9999, 12, 31, 23, 59, 59, 999});
  EXPECT_EQ(DecodeDateTime(first).Year, 1);
  // The whole part is still that of the first day, so this value is accepted although it is less
  // than first; a full day less is refused below.
  EXPECT_EQ(DecodeDateTime(first - 0.75).Hour, 18);  // days count back, the time of day forward
  EXPECT_EQ(DecodeDateTime(last).Year, 9999);
  EXPECT_EQ(DecodeDateTime(last).Millisecond, 999);
  // 9.3e18 is just beyond a signed 64-bit integer, so the range has to be checked before any
  // conversion to one. The last two values are the nearest whole days outside the calendar.
  const double refused[] = {std::nan(""),
                            -std::nan(""),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            1e300,
                            -1e300,
                            9.3e18,
                            std::floor(last) + 1,
                            first - 1};
  for (double value : refused) {
    SCOPED_TRACE(value);
    EXPECT_THROW_MSG(DecodeDateTime(value), EConvertError, "Date et heure hors du calendrier");
  }
}

TEST(DateTime, NowIsTheLocalClock) {
  const TDateTimeParts parts = NowParts();
  const double now = Now();
  EXPECT_GT(now, 46000.0);  // after 2025
  // The clock is read twice, so the two values may differ slightly; an hour is allowed.
  EXPECT_NEAR(now, EncodeDateTime(parts), 1.0 / 24);
  EXPECT_GE(parts.Hour, 0);
  EXPECT_LE(parts.Hour, 23);
}

}  // namespace

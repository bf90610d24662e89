#include "platform/DateTime.h"

#include <cmath>

#include <gtest/gtest.h>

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
  const TDateTimeParts p = DecodeDateTime(-1.25);
  EXPECT_EQ(p.Year, 1899);
  EXPECT_EQ(p.Month, 12);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 6);
}

TEST(DateTime, NowIsTheLocalClock) {
  const TDateTimeParts parts = NowParts();
  const double now = Now();
  EXPECT_GT(now, 46000.0);  // after 2025
  EXPECT_NEAR(now, EncodeDateTime(parts), 1.0 / 24);
  EXPECT_GE(parts.Hour, 0);
  EXPECT_LE(parts.Hour, 23);
}

}  // namespace

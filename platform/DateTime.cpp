/*
 * Converts between calendar fields and a TDateTime, a count of days from 30 December 1899 with the
 * time of day as its fraction. Dates pass through a day number counted from 1970-01-01, which
 * kEpochOffsetDays shifts to the other origin. Now encodes the fields that NowParts reads from the
 * local clock.
 */
#include "platform/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/Exception.h"

namespace {

// Days from 1970-01-01 to a civil date (H. Hinnant's algorithm), and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down: year -1
  // falls in era -1 with yoe 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1 January 1970, era is 4 and doe 135080, and 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take the leap days out before dividing. On an era's last day, 146096, they
  // leave 145999 and so year 399, where a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March as 0, so 9 is December and 10 is January, which moves the year on
  // by one below.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

constexpr long long kEpochOffsetDays = 25569;  // 1970-01-01 counted from 1899-12-30
constexpr double kMillisecondsPerDay = 86400000.0;

// 1 January of year 1 and 31 December 9999: four-digit years, as every date text writes them.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

EConvertError OutsideTheCalendar() { return EConvertError("Date et heure hors du calendrier"); }

}  // namespace

// The month must be 1 to 12, but a day past the month's end carries over: 31 April gives the same
// result as 1 May.
TDateTime EncodeDateTime(const TDateTimeParts& p) {
  const long long days =
      DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day)) + kEpochOffsetDays;
  const double ms = ((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) * 1000.0 + p.Millisecond;
  return static_cast<double>(days) + ms / kMillisecondsPerDay;
}

// The range test also keeps the later conversion to an integer within bounds. The first day
// extends downwards by its time of day, so -693593.75 is still 1 January of year 1, at 18:00.
TDateTimeParts DecodeDateTime(TDateTime value) {
  // Negative values count whole days backwards but the time of day forwards, as the fraction's
  // magnitude: -1.25 is 29 December 1899, 06:00.
  if (!std::isfinite(value) || value <= kFirstDay - 1 || value >= kLastDay + 1) throw OutsideTheCalendar();
  double whole = std::trunc(value);
  long long ms = std::llround(std::fabs(value - whole) * kMillisecondsPerDay);
  if (ms >= 86400000LL) {
    ms -= 86400000LL;
    whole += value < 0 ? -1 : 1;
  }
  if (whole < kFirstDay || whole > kLastDay) throw OutsideTheCalendar();  // rounded past an end
  TDateTimeParts p;
  CivilFromDays(static_cast<long long>(whole) - kEpochOffsetDays, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

TDateTimeParts NowParts() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // localtime_r fills the caller's own struct, so no static buffer is shared between threads.
  localtime_r(&seconds, &local);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  TDateTimeParts p;
  p.Year = local.tm_year + 1900;
  p.Month = local.tm_mon + 1;
  p.Day = local.tm_mday;
  p.Hour = local.tm_hour;
  p.Minute = local.tm_min;
  p.Second = local.tm_sec;
  p.Millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
  return p;
}

TDateTime Now() { return EncodeDateTime(NowParts()); }

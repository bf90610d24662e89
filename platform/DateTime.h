#pragma once
// Date and time as the program counts them: a double holding the days since 30 December 1899,
// midnight; the fraction is the time of day. 37968.9509621528 is 13 December 2003, 22:49:23.

#include <string>

using TDateTime = double;

struct TDateTimeParts {
  int Year = 1899;
  int Month = 12;  // 1 to 12
  int Day = 30;    // 1 to 31
  int Hour = 0;    // 0 to 23
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

// The local date and time of the moment of the call.
TDateTime Now();

// The date-time of a calendar date and time of day (proleptic Gregorian calendar).
TDateTime EncodeDateTime(const TDateTimeParts& parts);

// The calendar parts of a date-time, rounded to the nearest millisecond. Throws EConvertError
// "Date et heure hors du calendrier" for NaN, infinities and values outside 1 January of year 1 to
// 31 December 9999.
TDateTimeParts DecodeDateTime(TDateTime value);

// The local date and time of the moment of the call, as calendar parts.
TDateTimeParts NowParts();

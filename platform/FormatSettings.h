#pragma once
// How numbers and dates are written for the user: the decimal and thousands separators, the date
// separator and the short date format. The program reads them once from the user's locale at start
// and hands the value to everything that formats or parses; tests build the value by hand.

#include <string>
#include <string_view>

#include "platform/DateTime.h"

struct TFormatSettings {
  // One ASCII character; the locale's radix character, "." when it has none that fits a byte.
  char DecimalSeparator = '.';
  // UTF-8 text, possibly empty or several bytes long (French uses a narrow no-break space).
  std::string ThousandSeparator = ",";
  // One ASCII character placed between day, month and year.
  char DateSeparator = '/';
  // Day, month and year in the locale's order: "dd/MM/yyyy" or "MM/dd/yyyy". A "/" in the format
  // stands for DateSeparator, whatever that character is.
  std::string ShortDateFormat = "dd/MM/yyyy";

  // The settings of the user's locale: LC_NUMERIC for the separators of numbers, LC_TIME for dates,
  // looked up the way the C library does (LC_ALL, then the category, then LANG). Never throws; a
  // locale that is not installed counts as the C locale.
  static TFormatSettings FromLocale();

  // The same, for the named locales ("fr_FR.UTF-8", "C", ...). In the C and POSIX locales, where
  // the user made no choice, dates follow the program's own French conventions ("dd/MM/yyyy" with
  // "/") while numbers keep the C locale's ".".
  static TFormatSettings FromLocaleNames(const std::string& numericLocale, const std::string& timeLocale);
};

// The order and separator of a date written by a strftime format such as "%d.%m.%Y".
struct TShortDateShape {
  std::string ShortDateFormat;  // "dd/MM/yyyy" or "MM/dd/yyyy"
  char DateSeparator;
};

// The short date shape that the strftime date format `dFmt` (the locale's D_FMT) describes, fitted
// to the date fields' fixed 2-2-4 digit shape: day and month keep their order, the year always
// comes last with four digits, so a year-first format ("%Y-%m-%d") gives "dd/MM/yyyy" with its own
// separator. A format that names day, month and year other than once each, or uses different or
// non-ASCII separators, gives the French "dd/MM/yyyy" with "/".
TShortDateShape ShortDateShapeFromStrftime(std::string_view dFmt);

// `date` written with `format`: "d"/"dd" day, "M"/"MM" month, "yy"/"yyyy" year, "/" the date
// separator of `settings`; other characters are copied. Only the calendar date is used.
std::string FormatDate(std::string_view format, const TDateTimeParts& date, const TFormatSettings& settings);

// `date` in the short date format of `settings`, for instance "15/12/2026".
std::string FormatShortDate(const TDateTimeParts& date, const TFormatSettings& settings);

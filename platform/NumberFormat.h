#pragma once
// Numbers as the user sees and types them: formatting with a digit pattern ("0.00", "#,##0.##"),
// the general format of the spin boxes, and the integer and floating-point conversions with the
// program's French error messages. Every routine takes the separators from a TFormatSettings value
// and never from the C library's locale, which Qt switches to the user's at start.
//
// Values are first written as their 18-significant-digit decimal form; every rounding after that
// works on those decimal digits, halves away from zero. So 62.135 (whose nearest binary value lies
// just below the half) is shown as 62.14, as a person rounding the written number would do.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FormatSettings.h"

// `value` written with the digit pattern `format`: "0" is a digit always written, "#" a digit
// written only when significant, "." places the decimal separator, a "," among the integer
// placeholders groups the integer digits by three with the thousands separator. Characters before
// the first and after the last placeholder are copied as they are. Examples with "." and ",":
// FormatFloat("0.00", 62.135L) is "62.14", FormatFloat("#,##0.##", 1234.5L) is "1,234.5".
// A value that rounds to zero has no minus sign. Infinities and NaN give "INF", "-INF", "NAN".
// Throws std::invalid_argument for a pattern outside this grammar (a programming error).
std::string FormatFloat(std::string_view format, long double value, const TFormatSettings& settings);

// `value` in the general number format: at most `precision` (1 to 18) significant digits, no
// trailing zeros, fixed notation unless the value needs more than `precision` integer digits or is
// below 0.00001, then scientific notation "6.45E+01" with at least `exponentDigits` exponent digits.
// 64.5 is "64.5" (with the settings' separator), 60 is "60".
std::string FloatToStrGeneral(long double value, int precision, int exponentDigits,
                              const TFormatSettings& settings);

// The 32-bit integer written in `text`: optional leading blanks, an optional sign, decimal digits
// and nothing after them. Throws EConvertError "'<text>' n'est pas une valeur entière correcte"
// for anything else, including values outside the 32-bit range.
int32_t StrToInt(std::string_view text);

// The number written in `text` with the settings' decimal separator: optional blanks around it, an
// optional sign, digits with at most one decimal separator (at least one digit in all), an optional
// exponent ("E" or "e", optional sign, digits). Throws EConvertError
// "'<text>' n'est pas une valeur en virgule flottante correcte" for anything else, including a
// "." where the settings' separator is "," and values beyond the long double range.
long double StrToFloat(std::string_view text, const TFormatSettings& settings);

/*
 * Writes floating-point values by digit pattern or in general notation, and reads integers and
 * decimals back from text. Both writers turn the value into a string of at most 18 decimal digits,
 * round that string, and pick digits from it by position, so they round alike. The float reader
 * works the other way: it rewrites the user's text in the syntax of std::from_chars and lets that
 * convert it. Text left over after a number is an error, and no reader handles thousands
 * separators.
 */
#include "platform/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/Exception.h"

namespace {

// A finite value as decimal digits: value = 0.Digits x 10^Exponent, no trailing zeros; zero has
// no digits. Built from the 18-significant-digit form of the value.
struct TDecimal {
  // 1234.5 is held as "12345" with exponent 4, and 0.05 as "5" with exponent -1. Sign and size are
  // apart, so rounding works on the magnitude alone.
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

// Needs a finite value, which both callers check first. 1234.5 is printed as 1.2345 with zeros and
// e+03; the point is dropped, the zeros are trimmed and the exponent becomes 4.
TDecimal ToDecimal18(long double value) {
  TDecimal decimal;
  decimal.Negative = std::signbit(value);
  if (value == 0) return decimal;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 17);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));  // "d.ddde+XX"
  const size_t e = text.find('e');
  decimal.Digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
  int exponent = 0;
  const char* first = text.data() + e + 1;
  // std::from_chars does not accept a leading plus sign.
  if (*first == '+') ++first;
  std::from_chars(first, text.data() + text.size(), exponent);
  // One more than printed, because the point moves from after the first digit to before it.
  decimal.Exponent = exponent + 1;
  while (!decimal.Digits.empty() && decimal.Digits.back() == '0') decimal.Digits.pop_back();
  return decimal;
}

// Keeps the first `kept` digits, rounding the dropped part half away from zero.
void RoundToDigits(TDecimal& decimal, int kept) {
  if (kept >= static_cast<int>(decimal.Digits.size())) return;
  // The value is below a tenth of the last place kept, so it cannot round up to anything but zero.
  if (kept < 0) {
    decimal.Digits.clear();
    return;
  }
  // Only the first dropped digit decides. The double nearest 1.005 has the digits 1.00499..., so
  // at two decimals it gives 1.00. With kept at 0 the first digit itself is tested: 0.5 becomes 1.
  const bool roundUp = decimal.Digits[static_cast<size_t>(kept)] >= '5';
  decimal.Digits.resize(static_cast<size_t>(kept));
  if (roundUp) {
    int i = kept - 1;
    while (i >= 0 && decimal.Digits[static_cast<size_t>(i)] == '9')
      decimal.Digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++decimal.Digits[static_cast<size_t>(i)];
    } else {
      // The carry ran through all the digits. 9.996 at two decimals keeps "999", turns it to
      // "000", gains a leading 1 and a higher exponent, and is trimmed to "1" with exponent 2,
      // which is 10.
      decimal.Digits.insert(decimal.Digits.begin(), '1');
      ++decimal.Exponent;
    }
  }
  while (!decimal.Digits.empty() && decimal.Digits.back() == '0') decimal.Digits.pop_back();
}

// Rounds to `decimals` digits after the decimal point.
void RoundToDecimals(TDecimal& decimal, int decimals) {
  // The exponent is the number of digits before the point: 1234.5 at no decimals keeps 4 digits
  // and rounds to 1235.
  RoundToDigits(decimal, decimal.Exponent + decimals);
  // A value rounded away to nothing then looks just like zero.
  if (decimal.Digits.empty()) decimal.Exponent = 0;
}

// The digit at decimal position `power` (0 = units, 1 = tens, -1 = tenths).
char DigitAt(const TDecimal& decimal, int power) {
  // The first digit has power Exponent - 1. In 1234.5, power 0 gives index 3, the "4", and power
  // -1 gives the "5". Positions outside the digits read as "0", which restores trimmed zeros and
  // pads on either side.
  const int index = decimal.Exponent - 1 - power;
  if (index < 0 || index >= static_cast<int>(decimal.Digits.size())) return '0';
  return decimal.Digits[static_cast<size_t>(index)];
}

std::string NonFiniteText(long double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// The parts of a digit pattern such as "#,##0.00".
struct TDigitPattern {
  std::string Prefix, Suffix;
  int MinIntegerDigits = 0;  // "0" placeholders from the first "0" to the decimal point
  int MinDecimals = 0;       // decimals up to the last "0" after the point
  int MaxDecimals = 0;       // placeholders after the point
  bool Grouped = false;      // a "," among the integer placeholders
};

// "#,##0.00" gives one integer digit, grouping, and two decimals both as minimum and maximum. Text
// before the first and after the last placeholder is copied out; other characters between them are
// refused.
TDigitPattern ParsePattern(std::string_view format) {
  const size_t first = format.find_first_of("0#.,");
  const size_t last = format.find_last_of("0#.,");
  if (first == std::string_view::npos) throw std::invalid_argument("number pattern without digits");
  TDigitPattern pattern;
  pattern.Prefix = format.substr(0, first);
  pattern.Suffix = format.substr(last + 1);
  bool afterPoint = false;
  bool integerZeroSeen = false;
  for (size_t i = first; i <= last; ++i) {
    const char c = format[i];
    if (c == '.') {
      if (afterPoint) throw std::invalid_argument("number pattern with two decimal points");
      afterPoint = true;
    } else if (c == ',') {
      if (!afterPoint) pattern.Grouped = true;
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++pattern.MaxDecimals;
        // In "0.0#" the minimum stays at 1 while the maximum goes on to 2.
        if (c == '0') pattern.MinDecimals = pattern.MaxDecimals;
      } else if (c == '0' || integerZeroSeen) {
        integerZeroSeen = true;
        ++pattern.MinIntegerDigits;
      }
    } else {
      throw std::invalid_argument("unsupported character in number pattern");
    }
  }
  return pattern;
}

void AppendIntegerPart(const TDecimal& decimal, const TDigitPattern& pattern, const TFormatSettings& settings,
                       std::string& out) {
  // For values below 1 the pattern alone decides: 0.5 gives "0.50" with "0.00" but ".50" with
  // "#.00".
  const int digits = std::max(decimal.Digits.empty() ? 0 : decimal.Exponent, pattern.MinIntegerDigits);
  for (int power = digits - 1; power >= 0; --power) {
    out += DigitAt(decimal, power);
    // In 1234567 the separator follows the digits at powers 6 and 3. The test for power above 0
    // keeps one from ending the number.
    if (pattern.Grouped && power > 0 && power % 3 == 0) out += settings.ThousandSeparator;
  }
}

void AppendDecimalPart(const TDecimal& decimal, const TDigitPattern& pattern, const TFormatSettings& settings,
                       std::string& out) {
  int shown = pattern.MinDecimals;
  if (!decimal.Digits.empty()) {
    // The digits beyond the point: 1234.5 needs 5 - 4 = 1. For 1200, held as "12" with exponent 4,
    // this is negative and the pattern's minimum wins.
    shown = std::max(shown, static_cast<int>(decimal.Digits.size()) - decimal.Exponent);
  }
  shown = std::min(shown, pattern.MaxDecimals);
  // Without decimals the separator is left out too.
  if (shown <= 0) return;
  out += settings.DecimalSeparator;
  for (int k = 1; k <= shown; ++k) out += DigitAt(decimal, -k);
}

[[noreturn]] void ThrowNotInteger(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' n'est pas une valeur entière correcte");
}

[[noreturn]] void ThrowNotFloat(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' n'est pas une valeur en virgule flottante correcte");
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns `i` unchanged when no digit is there, which is how callers notice missing digits.
size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

}  // namespace

std::string FormatFloat(std::string_view format, long double value, const TFormatSettings& settings) {
  // Parsed before the value is looked at, so a bad pattern throws even for NaN.
  const TDigitPattern pattern = ParsePattern(format);
  if (!std::isfinite(value)) return NonFiniteText(value);
  TDecimal decimal = ToDecimal18(value);
  RoundToDecimals(decimal, pattern.MaxDecimals);
  std::string out;
  // Tested after rounding, so -0.001 with "0.00" gives "0.00" without a minus. The sign goes
  // before the prefix.
  if (decimal.Negative && !decimal.Digits.empty()) out += '-';
  out += pattern.Prefix;
  AppendIntegerPart(decimal, pattern, settings, out);
  AppendDecimalPart(decimal, pattern, settings, out);
  out += pattern.Suffix;
  return out;
}

std::string FloatToStrGeneral(long double value, int precision, int exponentDigits,
                              const TFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  // More than 18 digits are not available, and at least one is needed to write a value.
  precision = std::clamp(precision, 1, 18);
  TDecimal decimal = ToDecimal18(value);
  RoundToDigits(decimal, precision);
  if (decimal.Digits.empty()) return "0";
  std::string out = decimal.Negative ? "-" : "";
  const int count = static_cast<int>(decimal.Digits.size());
  // Small values stay in plain notation down to 0.00001, whose exponent is -4; 0.000001 has -5 and
  // is written "1E-6", or "1E-06" with two exponent digits. Large ones change over when their
  // integer digits exceed the precision.
  if (decimal.Exponent > precision || decimal.Exponent < -4) {
    out += decimal.Digits[0];
    if (count > 1) out += settings.DecimalSeparator + decimal.Digits.substr(1);
    // One less again, since a digit now stands before the point.
    const int exponent = decimal.Exponent - 1;
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < exponentDigits)
      digits.insert(0, exponentDigits - digits.size(), '0');
    out += std::string("E") + (exponent < 0 ? "-" : "+") + digits;
    return out;
  }
  if (decimal.Exponent <= 0) {
    // 0.05 has exponent -1, so one zero goes between the separator and the "5".
    out += std::string("0") + settings.DecimalSeparator +
           std::string(static_cast<size_t>(-decimal.Exponent), '0') + decimal.Digits;
    return out;
  }
  // DigitAt supplies the zeros of a number such as 100, held as "1".
  for (int power = decimal.Exponent - 1; power >= 0; --power) out += DigitAt(decimal, power);
  if (count > decimal.Exponent)
    out += settings.DecimalSeparator + decimal.Digits.substr(static_cast<size_t>(decimal.Exponent));
  return out;
}

// Blanks may come before the number but not after it, since the digits must reach the end of the
// text.
int32_t StrToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const size_t digitsStart = i;
  i = SkipDigits(text, i);
  if (i == digitsStart || i != text.size()) ThrowNotInteger(text);
  int64_t magnitude = 0;
  for (size_t k = digitsStart; k < i; ++k) {
    magnitude = magnitude * 10 + (text[k] - '0');
    // Checked at each digit, so long input cannot overflow the 64-bit value. 2147483648 is let
    // through here because it is valid after a minus; the range test below refuses it without one.
    if (magnitude > int64_t{INT32_MAX} + 1) ThrowNotInteger(text);
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX || value < INT32_MIN) ThrowNotInteger(text);
  return static_cast<int32_t>(value);
}

long double StrToFloat(std::string_view text, const TFormatSettings& settings) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string normalized;  // the same number in the syntax std::from_chars reads
  size_t i = begin;
  if (i < end && (text[i] == '-' || text[i] == '+')) {
    // A plus is accepted but not passed on, as std::from_chars refuses it in this place.
    if (text[i] == '-') normalized += '-';
    ++i;
  }
  size_t digitsEnd = SkipDigits(text, i);
  size_t mantissaDigits = digitsEnd - i;
  normalized += text.substr(i, digitsEnd - i);
  i = digitsEnd;
  // With "," as the separator, "1.5" stops at the point and is refused as leftover text.
  if (i < end && text[i] == settings.DecimalSeparator) {
    digitsEnd = SkipDigits(text, i + 1);
    mantissaDigits += digitsEnd - (i + 1);
    normalized += '.';
    normalized += text.substr(i + 1, digitsEnd - (i + 1));
    i = digitsEnd;
  }
  // One side of the separator may be empty, as in "1," or ",5", but a separator alone is no
  // number.
  if (mantissaDigits == 0) ThrowNotFloat(text);
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    normalized += 'e';
    ++i;
    if (i < end && (text[i] == '-' || text[i] == '+')) normalized += text[i++];
    digitsEnd = SkipDigits(text, i);
    // An "e" must be followed by digits, so "1e" and "1e+" are refused.
    if (digitsEnd == i) ThrowNotFloat(text);
    normalized += text.substr(i, digitsEnd - i);
    i = digitsEnd;
  }
  if (i != end) ThrowNotFloat(text);
  long double value = 0;
  const auto result = std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
  // A number too large for long double, such as 1e99999, gets the same error as malformed text.
  if (result.ec != std::errc() || result.ptr != normalized.data() + normalized.size()) ThrowNotFloat(text);
  return value;
}

#include "chart/MarkFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// What a pattern asks for, read once from its placeholders.
struct TNumberPattern {
  QString Prefix;  // text before the first placeholder
  QString Suffix;  // text after the last placeholder
  int MinIntegerDigits = 0;
  bool Thousands = false;
  int MinFractionDigits = 0;  // up to the last '0' after the point
  int MaxFractionDigits = 0;  // every placeholder after the point
};

bool IsPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; }

TNumberPattern ParsePattern(const QString& pattern) {
  TNumberPattern parsed;
  qsizetype first = 0;
  while (first < pattern.size() && !IsPlaceholder(pattern[first])) ++first;
  qsizetype last = pattern.size();
  while (last > first && !IsPlaceholder(pattern[last - 1])) --last;
  parsed.Prefix = pattern.left(first);
  parsed.Suffix = pattern.mid(last);
  bool inFraction = false;
  for (qsizetype i = first; i < last; ++i) {
    const QChar c = pattern[i];
    if (c == u'.' && !inFraction) {
      inFraction = true;
    } else if (c == u',' && !inFraction) {
      parsed.Thousands = true;
    } else if (inFraction && (c == u'0' || c == u'#')) {
      ++parsed.MaxFractionDigits;
      if (c == u'0') parsed.MinFractionDigits = parsed.MaxFractionDigits;
    } else if (!inFraction && c == u'0') {
      ++parsed.MinIntegerDigits;
    }
  }
  return parsed;
}

// The magnitude of a finite value as decimal digits with the point after `IntegerDigits` of them,
// rounded half away from zero to `fractionDigits` decimals from its 18-significant-digit form.
struct TDecimalDigits {
  std::string Integer;   // no leading zeros; empty for zero
  std::string Fraction;  // exactly the asked number of digits
};

TDecimalDigits RoundedDigits(double magnitude, int fractionDigits) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
  const std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);  // 18 digits, point after 1st
  const int pointAt = std::atoi(text.c_str() + e + 1) + 1;         // digits before the point
  // Keep the digits up to the last decimal wanted; the first dropped one decides the rounding.
  const int keep = pointAt + fractionDigits;
  std::string kept;
  bool roundUp = false;
  if (keep >= 0) {
    if (keep < static_cast<int>(digits.size())) roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
    kept = digits.substr(0, static_cast<std::size_t>(std::min<int>(keep, digits.size())));
    kept.append(static_cast<std::size_t>(std::max<int>(0, keep - static_cast<int>(digits.size()))), '0');
  }
  int integerCount = pointAt;
  if (roundUp) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
      ++integerCount;
    }
  }
  // Left-pad so that the integer part is never shorter than nothing (values below 1).
  if (integerCount < 0) {
    kept.insert(0, static_cast<std::size_t>(-integerCount), '0');
    integerCount = 0;
  }
  TDecimalDigits out;
  out.Integer = kept.substr(0, static_cast<std::size_t>(integerCount));
  out.Fraction = kept.substr(static_cast<std::size_t>(integerCount));
  out.Fraction.resize(static_cast<std::size_t>(fractionDigits), '0');
  const auto nonZero = out.Integer.find_first_not_of('0');
  out.Integer = nonZero == std::string::npos ? std::string() : out.Integer.substr(nonZero);
  return out;
}

QString GroupThousands(const std::string& digits, QChar separator) {
  QString grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += QLatin1Char(digits[i]);
  }
  return grouped;
}

}  // namespace

QString FormatMarkValue(const QString& pattern, double value, QChar decimalSeparator,
                        QChar thousandSeparator) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  const TNumberPattern parsed = ParsePattern(pattern);
  TDecimalDigits digits = RoundedDigits(std::fabs(value), parsed.MaxFractionDigits);
  // Optional fraction digits are dropped from the right while they are zeros.
  std::size_t fractionLength = digits.Fraction.size();
  while (fractionLength > static_cast<std::size_t>(parsed.MinFractionDigits) &&
         digits.Fraction[fractionLength - 1] == '0')
    --fractionLength;
  digits.Fraction.resize(fractionLength);
  std::string integer = digits.Integer;
  if (integer.size() < static_cast<std::size_t>(parsed.MinIntegerDigits))
    integer.insert(0, parsed.MinIntegerDigits - integer.size(), '0');

  const bool isZero = digits.Integer.empty() && digits.Fraction.find_first_not_of('0') == std::string::npos;
  QString text = parsed.Prefix;
  if (value < 0 && !isZero) text += u'-';
  text += parsed.Thousands ? GroupThousands(integer, thousandSeparator) : QString::fromLatin1(integer);
  if (!digits.Fraction.empty()) text += decimalSeparator + QString::fromLatin1(digits.Fraction);
  return text + parsed.Suffix;
}

/*
 * Reads the user's number and date conventions from the C library's locales and writes calendar
 * dates with them. Locale names come from the environment; two independent readers then fill one
 * settings value, the first with number separators and the second with the date shape. Each reader
 * has fixed defaults to fall back on, so a locale that cannot be opened is no error. The locale's
 * strftime date format is reduced to one of two fixed shapes, which the date writer later expands
 * run by run. The process-wide locale is not changed.
 */
#include "platform/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The locale name the C library would use for `category`: LC_ALL wins, then the category's own
// variable, then LANG; nothing set means the C locale.
std::string LocaleNameFor(const char* categoryVariable) {
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to empty text counts as unset, so an empty LC_ALL still lets LC_NUMERIC
    // decide.
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// The prefix test covers names with a charset, such as "C.UTF-8".
bool IsCLocaleName(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Checks lead bytes and the continuation bytes they call for, not the code points they make. E2 80
// AF passes as one three-byte character; a lone A0, a no-break space in Latin-1, fits no lead
// pattern and fails.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    }
    i += length;
  }
  return true;
}

// Owns a locale object made with newlocale; empty when the locale is not installed.
class TLocaleHandle {
public:
  TLocaleHandle(int categoryMask, const std::string& name)
      : FHandle(newlocale(categoryMask, name.c_str(), static_cast<locale_t>(nullptr))) {}
  ~TLocaleHandle() {
    if (FHandle != static_cast<locale_t>(nullptr)) freelocale(FHandle);
  }
  // A copy would free the same locale object twice.
  TLocaleHandle(const TLocaleHandle&) = delete;
  TLocaleHandle& operator=(const TLocaleHandle&) = delete;

  bool IsValid() const { return FHandle != static_cast<locale_t>(nullptr); }
  // Needs a valid handle. The text is copied into a string because the C library's pointer may not
  // outlive the locale object.
  std::string Info(nl_item item) const { return nl_langinfo_l(item, FHandle); }

private:
  locale_t FHandle;
};

void ReadNumberSeparators(const std::string& name, TFormatSettings& settings) {
  // These two values stand when the locale cannot be opened: a point and no grouping, unlike the
  // struct's own default of a comma.
  settings.DecimalSeparator = '.';
  settings.ThousandSeparator.clear();
  TLocaleHandle locale(LC_NUMERIC_MASK, name);
  if (!locale.IsValid()) return;
  const std::string radix = locale.Info(RADIXCHAR);
  // The field holds one char, so a multi-byte radix character leaves the point in place.
  if (radix.size() == 1 && static_cast<unsigned char>(radix[0]) < 0x80) settings.DecimalSeparator = radix[0];
  const std::string thousands = locale.Info(THOUSEP);
  // A locale with a single-byte charset can give text that is not UTF-8; a plain space then keeps
  // the output valid.
  settings.ThousandSeparator = IsValidUtf8(thousands) ? thousands : " ";
}

void ReadDateShape(const std::string& name, TFormatSettings& settings) {
  TShortDateShape shape{"dd/MM/yyyy", '/'};
  // The C locale's own date format is month first, so it must be skipped for the French default to
  // hold.
  if (!IsCLocaleName(name)) {
    TLocaleHandle locale(LC_TIME_MASK, name);
    if (locale.IsValid()) shape = ShortDateShapeFromStrftime(locale.Info(D_FMT));
  }
  settings.ShortDateFormat = shape.ShortDateFormat;
  settings.DateSeparator = shape.DateSeparator;
}

// Appends the date parts that one strftime conversion names; false for a conversion that is not
// a plain day, month or year.
bool AppendConversion(char conversion, std::string& parts) {
  switch (conversion) {
    case 'd':
    case 'e':
      parts += 'd';
      return true;
    case 'm':
      parts += 'M';
      return true;
    case 'y':
    case 'Y':
      parts += 'y';
      return true;
    // Month names, weekdays and flags such as the "-" of "%-d" end here, which makes the caller
    // give up on the format.
    default:
      return false;
  }
}

bool IsSeparatorCandidate(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x80 && std::strchr("/.-,:;_\\|", c) != nullptr;
}

}  // namespace

TFormatSettings TFormatSettings::FromLocale() {
  return FromLocaleNames(LocaleNameFor("LC_NUMERIC"), LocaleNameFor("LC_TIME"));
}

TFormatSettings TFormatSettings::FromLocaleNames(const std::string& numericLocale,
                                                 const std::string& timeLocale) {
  TFormatSettings settings;
  ReadNumberSeparators(numericLocale, settings);
  ReadDateShape(timeLocale, settings);
  return settings;
}

TShortDateShape ShortDateShapeFromStrftime(std::string_view dFmt) {
  const TShortDateShape french{"dd/MM/yyyy", '/'};
  std::string expanded;
  for (size_t i = 0; i < dFmt.size(); ++i) {
    // %D and %F each stand for three conversions. Written out, "%D" becomes "%m/%d/%y" and ends as
    // "MM/dd/yyyy" with "/".
    if (dFmt[i] == '%' && i + 1 < dFmt.size() && dFmt[i + 1] == 'D') {
      expanded += "%m/%d/%y";
      ++i;
    } else if (dFmt[i] == '%' && i + 1 < dFmt.size() && dFmt[i + 1] == 'F') {
      expanded += "%Y-%m-%d";
      ++i;
    } else {
      expanded += dFmt[i];
    }
  }

  std::string parts;                    // "d", "M", "y" in the order written
  std::vector<std::string> separators;  // the literal text between consecutive parts
  std::string pending;                  // literal text since the last part
  for (size_t i = 0; i < expanded.size(); ++i) {
    if (expanded[i] != '%') {
      pending += expanded[i];
      continue;
    }
    if (++i < expanded.size() && (expanded[i] == 'E' || expanded[i] == 'O')) ++i;  // alternative digits
    // A "%" at the very end leaves i at the size; that test comes first so that no character is
    // read there.
    if (i >= expanded.size() || !AppendConversion(expanded[i], parts)) return french;
    if (parts.size() == 1 && !pending.empty()) return french;  // text before the first part
    // One separator is stored for each part after the first, so three parts guarantee the two
    // entries compared below.
    if (parts.size() > 1) separators.push_back(pending);
    pending.clear();
  }
  // Text after the last part (Croatian writes "15.12.2026.") has no place in the fixed shape.
  if (parts.size() != 3 || separators[0].size() != 1 || separators[0] != separators[1] ||
      !IsSeparatorCandidate(separators[0][0])) {
    return french;
  }
  const char separator = separators[0][0];
  if (parts == "Mdy") return {"MM/dd/yyyy", separator};
  // "%d.%m.%Y" arrives as "dMy" with "." twice and gives "dd/MM/yyyy" with ".".
  if (parts == "dMy" || parts == "yMd") return {"dd/MM/yyyy", separator};
  // Other orders and repeated parts, such as "dMd", end here.
  return french;
}

// Takes the format one run of equal characters at a time. With the separator ".", "dd/MM/yyyy" and
// 15 December 2026 give "15.12.2026".
std::string FormatDate(std::string_view format, const TDateTimeParts& date, const TFormatSettings& settings) {
  auto twoDigits = [](int value) {
    // Only the last two digits are kept, so the year 2005 gives 5 and then "05".
    std::string text = std::to_string(value % 100);
    return text.size() < 2 ? "0" + text : text;
  };
  std::string out;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    if (c == 'd' || c == 'M') {
      const int value = c == 'd' ? date.Day : date.Month;
      out += run >= 2 ? twoDigits(value) : std::to_string(value);
    } else if (c == 'y') {
      if (run >= 3) {
        std::string year = std::to_string(date.Year);
        // Pads the year 987 to "0987". The size test keeps the unsigned subtraction from wrapping
        // for longer years.
        out += std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year;
      } else {
        out += twoDigits(date.Year);
      }
    } else if (c == '/') {
      out += std::string(run, settings.DateSeparator);
    } else {
      out += format.substr(i, run);
    }
    i += run;
  }
  return out;
}

std::string FormatShortDate(const TDateTimeParts& date, const TFormatSettings& settings) {
  return FormatDate(settings.ShortDateFormat, date, settings);
}

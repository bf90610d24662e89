#pragma once
// The names the long-name tests of the printed page, the exported sheet and the chart share: from
// 1 to 200 characters, in the shapes that break differently (blanks, hyphens, one word without a
// break), in UTF-8 with characters the sheet's code page has. And the check they share: a name is
// shown whole, or its start is shown and ends with "…".

#include <string>
#include <vector>

#include <gtest/gtest.h>

struct TLongName {
  std::string Surname;
  std::string FirstName;
  // Short enough for every output at its design size: it must come out as it always did.
  bool Fits = false;
};

inline constexpr const char* kEllipsisUtf8 = "\xE2\x80\xA6";

// The first `length` characters of `pattern` repeated (the patterns are ASCII but for "é" and "ç",
// counted as one character each).
inline std::string RepeatedTo(const std::string& pattern, std::size_t length) {
  std::string text;
  std::size_t characters = 0;
  for (std::size_t i = 0; characters < length; i = (i + 1) % pattern.size()) {
    text += pattern[i];
    if ((static_cast<unsigned char>(pattern[i]) & 0xC0) != 0x80) ++characters;
    // finish a character of two bytes before counting the next one
    while ((static_cast<unsigned char>(pattern[(i + 1) % pattern.size()]) & 0xC0) == 0x80) {
      i = (i + 1) % pattern.size();
      text += pattern[i];
    }
  }
  return text;
}

inline std::vector<TLongName> LongNameTable() {
  const std::string words = "DE LA TOUR D'AUVERGNE LAURAGUAIS ";
  const std::string hyphens = "MONTMORENCY-LAVAL-";
  const std::string oneWord = "WOLFESCHLEGELSTEINHAUSEN";
  const std::string firstNames = "Marie-Françoise-Éléonore-";
  return {
      {"X", "Y", true},
      {"VEZIVODIDE", "Véronique", true},
      {RepeatedTo(words, 20), RepeatedTo(firstNames, 20)},
      {"DE LA TOUR D'AUVERGNE-LAURAGUAIS DE MONTMORENCY-LAVAL", "Marie-Françoise-Éléonore-Charlotte"},
      {RepeatedTo(hyphens, 30), RepeatedTo(firstNames, 30)},
      {RepeatedTo(oneWord, 40), RepeatedTo(oneWord, 25)},
      {RepeatedTo(words, 60), RepeatedTo(firstNames, 60)},
      {RepeatedTo(hyphens, 80), RepeatedTo(words, 80)},
      {RepeatedTo(oneWord, 120), RepeatedTo(hyphens, 120)},
      {RepeatedTo(words, 200), RepeatedTo(firstNames, 200)},
      {RepeatedTo(oneWord, 200), RepeatedTo(oneWord, 200)},
  };
}

// `text` without its blanks (lines may break at a blank, and readers join lines with one).
inline std::string WithoutBlanks(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != ' ' && c != '\n') kept += c;
  return kept;
}

// Whether `shown` (the lines an output drew, joined) is `full` whole, or a start of it of at least
// `minimum` bytes followed by "…" and nothing else.
inline ::testing::AssertionResult ShownWholeOrCut(const std::string& shown, const std::string& full,
                                                  std::size_t minimum = 8) {
  const std::string s = WithoutBlanks(shown), f = WithoutBlanks(full);
  if (s == f) return ::testing::AssertionSuccess();
  const std::string ellipsis = kEllipsisUtf8;
  if (s.size() > ellipsis.size() && s.compare(s.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0) {
    const std::string start = s.substr(0, s.size() - ellipsis.size());
    if (start.size() >= std::min(minimum, f.size()) && f.compare(0, start.size(), start) == 0 &&
        start.size() < f.size())
      return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "shown \"" << shown << "\" for \"" << full << "\"";
}

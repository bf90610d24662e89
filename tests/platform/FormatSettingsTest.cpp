/*
 * Checks how the separators and the short date pattern are derived from a locale, and how dates
 * are written with them. The mapping from a strftime format is tested on plain strings, the lookup
 * first by locale name and then through environment variables. The formatting tests build their
 * settings by hand and so do not depend on the machine's locale.
 */
#include "platform/FormatSettings.h"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace {

struct TShapeCase {
  const char* DFmt;
  const char* ShortDateFormat;
  char DateSeparator;
};

class ShortDateShape : public testing::TestWithParam<TShapeCase> {};

// The pattern is written with '/' even when the separator is another character; FormatDate puts
// DateSeparator in its place later. "%d.%m.%Y" therefore gives "dd/MM/yyyy" and '.' side by side.
TEST_P(ShortDateShape, FitsTheFixedDayMonthYearFields) {
  const TShapeCase& c = GetParam();
  const TShortDateShape shape = ShortDateShapeFromStrftime(c.DFmt);
  EXPECT_EQ(shape.ShortDateFormat, c.ShortDateFormat) << c.DFmt;
  EXPECT_EQ(shape.DateSeparator, c.DateSeparator) << c.DFmt;
}

// A format that does not fit falls back to "dd/MM/yyyy" with '/'. One with the year first keeps
// its separator but comes out day first, even though it names the month before the day.
INSTANTIATE_TEST_SUITE_P(
    Formats, ShortDateShape,
    testing::Values(TShapeCase{"%d/%m/%Y", "dd/MM/yyyy", '/'},   // French
                    TShapeCase{"%m/%d/%Y", "MM/dd/yyyy", '/'},   // American
                    TShapeCase{"%d/%m/%y", "dd/MM/yyyy", '/'},   // two-digit year still shown with four
                    TShapeCase{"%d.%m.%Y", "dd/MM/yyyy", '.'},   // German
                    TShapeCase{"%e.%m.%Y", "dd/MM/yyyy", '.'},   // blank-padded day
                    TShapeCase{"%d.%m.%Y.", "dd/MM/yyyy", '.'},  // trailing dot dropped
                    TShapeCase{"%D", "MM/dd/yyyy", '/'},
                    TShapeCase{"%F", "dd/MM/yyyy", '-'},  // year first: the year moves to the end
                    TShapeCase{"%Y-%m-%d", "dd/MM/yyyy", '-'}, TShapeCase{"%Od/%Om/%EY", "dd/MM/yyyy", '/'},
                    TShapeCase{"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "dd/MM/yyyy", '/'},  // non-ASCII
                    TShapeCase{"%d %m %Y", "dd/MM/yyyy", '/'},    // a blank cannot separate
                    TShapeCase{"%d/%m-%Y", "dd/MM/yyyy", '/'},    // two different separators
                    TShapeCase{"%d//%m//%Y", "dd/MM/yyyy", '/'},  // separator longer than one character
                    TShapeCase{"%d/%m/%d", "dd/MM/yyyy", '/'},    // no year
                    TShapeCase{"%a %d %b %Y", "dd/MM/yyyy", '/'}, TShapeCase{"", "dd/MM/yyyy", '/'}));

TEST(FormatSettings, FrenchLocale) {
  // Needs the fr_FR.UTF-8 locale on the machine: an unknown name gives the plain point, as the
  // next test shows.
  const TFormatSettings s = TFormatSettings::FromLocaleNames("fr_FR.UTF-8", "fr_FR.UTF-8");
  EXPECT_EQ(s.DecimalSeparator, ',');
  EXPECT_EQ(s.ThousandSeparator, "\xe2\x80\xaf");  // narrow no-break space
  EXPECT_EQ(s.DateSeparator, '/');
  EXPECT_EQ(s.ShortDateFormat, "dd/MM/yyyy");
}

TEST(FormatSettings, CLocaleKeepsItsPointButTakesFrenchDates) {
  // The C locale's own date format puts the month first, so its dates cannot simply go through the
  // strftime mapping. The last name is no real locale and must give the same result as C.
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    const TFormatSettings s = TFormatSettings::FromLocaleNames(name, name);
    EXPECT_EQ(s.DecimalSeparator, '.') << name;
    EXPECT_EQ(s.ThousandSeparator, "") << name;
    EXPECT_EQ(s.DateSeparator, '/') << name;
    EXPECT_EQ(s.ShortDateFormat, "dd/MM/yyyy") << name;
  }
}

// Sets environment variables for the length of a test and puts the old values back.
class TScopedEnvironment {
public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied before the change, since setenv may invalidate the pointer from
    // getenv. An empty optional records that the variable was not set, which differs from being
    // set to an empty text.
    FSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~TScopedEnvironment() {
    // Undone from the last change to the first, because one name can be saved twice. The test
    // below clears LC_ALL and later sets it to "C"; going forwards would restore the original
    // value and then remove it again.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST(FormatSettings, ReadsEachCategoryFromItsOwnVariable) {
  TScopedEnvironment env;
  // Cleared first, since a value inherited from the machine would override the categories set
  // below.
  env.Set("LC_ALL", nullptr);
  env.Set("LANG", "C");
  env.Set("LC_NUMERIC", "fr_FR.UTF-8");
  // With no value of its own, the date category falls back to LANG, here "C", which still gives
  // French dates.
  env.Set("LC_TIME", nullptr);
  const TFormatSettings s = TFormatSettings::FromLocale();
  EXPECT_EQ(s.DecimalSeparator, ',');
  EXPECT_EQ(s.ShortDateFormat, "dd/MM/yyyy");

  env.Set("LC_ALL", "C");  // LC_ALL overrides the category
  EXPECT_EQ(TFormatSettings::FromLocale().DecimalSeparator, '.');
}

TEST(FormatDate, WritesTheRequestedFields) {
  TFormatSettings dash;
  dash.DateSeparator = '-';
  const TDateTimeParts march5{2026, 3, 5, 10, 20, 30, 0};
  EXPECT_EQ(FormatDate("dd/MM/yyyy", march5, TFormatSettings{}), "05/03/2026");
  // The '/' in the pattern stands for the date separator, so the same pattern now gives dashes.
  // Blanks and a full stop are copied as they are.
  EXPECT_EQ(FormatDate("dd/MM/yyyy", march5, dash), "05-03-2026");
  EXPECT_EQ(FormatDate("MM/dd/yyyy", march5, TFormatSettings{}), "03/05/2026");
  EXPECT_EQ(FormatDate("d/M/yy", march5, TFormatSettings{}), "5/3/26");
  // Four y's pad the year with zeros to four digits.
  EXPECT_EQ(FormatDate("yyyy", TDateTimeParts{987, 1, 1}, TFormatSettings{}), "0987");
  EXPECT_EQ(FormatDate("dd MM yyyy.", march5, TFormatSettings{}), "05 03 2026.");

  TFormatSettings american;
  american.ShortDateFormat = "MM/dd/yyyy";
  EXPECT_EQ(FormatShortDate(TDateTimeParts{2026, 12, 15}, american), "12/15/2026");
}

}  // namespace

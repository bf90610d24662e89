// The command line's patient: the texts the window's fields would show for the values given, in
// the user's formats, and the defaults of "Nouveau" for what is not given.

#include "app/commandline/CommandLineRecord.h"

#include <gtest/gtest.h>

namespace {

// Feeds TRecordArguments to ReadPatient under three fixed sets of formats and compares either the
// texts of the resulting record or the whole error sentence. The formats are built by hand, so the
// expected texts do not depend on the locale of the machine that runs the tests. A reading carries
// both an Error and a Record, and the record is looked at once Ok() has been asserted. The two
// tests on names go past ReadPatient and call TypedSurname and TypedFirstName directly, since
// those hold the typing rules.
TFormatSettings Formats(char decimal, char dateSeparator, const char* shortDateFormat) {
  TFormatSettings settings;
  settings.DecimalSeparator = decimal;
  settings.DateSeparator = dateSeparator;
  settings.ShortDateFormat = shortDateFormat;
  return settings;
}

const TFormatSettings kEnglish = Formats('.', '/', "MM/dd/yyyy");
const TFormatSettings kFrench = Formats(',', '/', "dd/MM/yyyy");
// The slashes in the short format stand for the date separator and are not literal: with '.' as
// separator, the tests below expect 12.09.1974 from this same "dd/MM/yyyy".
const TFormatSettings kGerman = Formats(',', '.', "dd/MM/yyyy");

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(CommandLineRecord, NothingGivenIsTheRecordAfterNouveau) {
  for (const TFormatSettings& settings : {kEnglish, kFrench, kGerman}) {
    const TPatientReading reading = ReadPatient({}, settings);
    // A fatal assertion, so that the fields of a failed reading are not compared one by one after
    // it.
    ASSERT_TRUE(reading.Ok()) << reading.Error.toStdString();
    const TPatientRecord& p = reading.Record;
    EXPECT_EQ(p.Surname, "");
    EXPECT_EQ(p.FirstName, "");
    // An empty date is not an empty string but the blank mask of ten characters, with the
    // separators at positions 2 and 5. Each replace swaps one character for one copy of the user's
    // separator, which gives "  .  .    " for kGerman.
    EXPECT_EQ(p.BirthDate, std::string("  /  /    ")
                               .replace(2, 1, 1, settings.DateSeparator)
                               .replace(5, 1, 1, settings.DateSeparator));
    EXPECT_EQ(p.Sex, "");
    EXPECT_EQ(p.Height, "160");
    EXPECT_EQ(p.CurrentWeight, "60");
    // The results wait for "Calculer"; the exam date is the day's, given by the caller.
    EXPECT_EQ(p.IdealWeight, "");
    EXPECT_EQ(p.BodyMassIndex, "");
    EXPECT_EQ(p.ExamDate, "");
  }
}

TEST(CommandLineRecord, BirthDateInTheUsersShortFormOrIso) {
  const struct {
    const TFormatSettings* Settings;
    const char* Given;
    const char* Field;
  } cases[] = {
      {&kFrench, "12/09/1974", "12/09/1974"},
      {&kFrench, "1974-09-12", "12/09/1974"},
      {&kEnglish, "09/12/1974", "09/12/1974"},
      {&kEnglish, "1974-09-12", "09/12/1974"},
      {&kGerman, "12.09.1974", "12.09.1974"},
      {&kGerman, "1974-09-12", "12.09.1974"},
      {&kFrench, " 1/ 2/1990", " 1/ 2/1990"},
      {&kFrench, "31/02/1999", "31/02/1999"},
      {&kFrench, "", "  /  /    "},
  };
  // An ISO date is reordered into the user's form: 1974-09-12 becomes 12/09/1974 for kFrench and
  // 09/12/1974 for kEnglish. Only the shape is checked, so 31/02/1999 passes, and blanks inside
  // the mask are kept, as in " 1/ 2/1990". An empty argument counts as the blank mask, not as an
  // error.
  for (const auto& c : cases) {
    TRecordArguments arguments;
    // Fields are named by pointer to member, so one container serves for all the options and a
    // field that was never set keeps its default.
    arguments.Set(&TPatientRecord::BirthDate, U(c.Given));
    const TPatientReading reading = ReadPatient(arguments, *c.Settings);
    ASSERT_TRUE(reading.Ok()) << c.Given << ": " << reading.Error.toStdString();
    EXPECT_EQ(reading.Record.BirthDate, c.Field) << c.Given;
  }
}

TEST(CommandLineRecord, ADateOutsideTheFieldsShapeIsRefusedInTheUsersForm) {
  const struct {
    const TFormatSettings* Settings;
    const char* Given;
    const char* Error;
  } cases[] = {
      {&kFrench, "12.09.1974",
       "corpulix\u00a0: --naissance «\u00a012.09.1974\u00a0»\u00a0: date attendue sous la forme JJ/MM/AAAA "
       "ou AAAA-MM-JJ, par "
       "exemple 21/08/1984."},
      {&kEnglish, "12-09-1974",
       "corpulix\u00a0: --naissance «\u00a012-09-1974\u00a0»\u00a0: date attendue sous la forme MM/JJ/AAAA "
       "ou AAAA-MM-JJ, par "
       "exemple 08/21/1984."},
      {&kGerman, "12/09/1974",
       "corpulix\u00a0: --naissance «\u00a012/09/1974\u00a0»\u00a0: date attendue sous la forme JJ.MM.AAAA "
       "ou AAAA-MM-JJ, par "
       "exemple 21.08.1984."},
  };
  for (const auto& c : cases) {
    TRecordArguments arguments;
    arguments.Set(&TPatientRecord::BirthDate, U(c.Given));
    // The whole sentence is compared, no-break spaces included. Its form and its example follow
    // the user's order and separator; 21 can only be a day, so the example 08/21/1984 also shows
    // that the month comes first.
    EXPECT_EQ(ReadPatient(arguments, *c.Settings).Error, U(c.Error));
  }
}

TEST(CommandLineRecord, MeasurementsTakeTheWindowsTextForms) {
  const struct {
    const TFormatSettings* Settings;
    const char* Height;
    const char* Weight;
    const char* HeightText;
    const char* WeightText;
  } cases[] = {
      {&kFrench, "170", "64,5", "170", "64,5"},
      {&kFrench, "0170", "64.50", "170", "64,5"},
      {&kEnglish, "50", "10", "50", "10"},
      {&kEnglish, "250", "250.0", "250", "250"},
      {&kEnglish, "182", "80.5", "182", "80.5"},
      {&kGerman, "182", "80,5", "182", "80,5"},
      {&kFrench, "000000050", "0064,5000", "50", "64,5"},
  };
  // Numbers are normalised, not echoed: "0170" gives "170", and "64.50" gives "64,5" where the
  // separator is a comma. The bounds themselves, 50 and 250 for the height, 10 and 250 for the
  // weight, are accepted. Leading zeros do not count against the length, as "000000050" shows.
  for (const auto& c : cases) {
    TRecordArguments arguments;
    arguments.Set(&TPatientRecord::Height, U(c.Height));
    arguments.Set(&TPatientRecord::CurrentWeight, U(c.Weight));
    const TPatientReading reading = ReadPatient(arguments, *c.Settings);
    ASSERT_TRUE(reading.Ok()) << c.Height << " " << c.Weight << ": " << reading.Error.toStdString();
    EXPECT_EQ(reading.Record.Height, c.HeightText);
    EXPECT_EQ(reading.Record.CurrentWeight, c.WeightText);
  }
  // Only "." and the user's own separator: a comma means nothing where the separator is ".".
  TRecordArguments comma;
  comma.Set(&TPatientRecord::CurrentWeight, QStringLiteral("64,5"));
  EXPECT_EQ(ReadPatient(comma, kEnglish).Error, U("corpulix\u00a0: --poids «\u00a064,5\u00a0»\u00a0: poids "
                                                  "attendu en kilogrammes, de 10 à 250 par pas de 0.5, par "
                                                  "exemple 64.5."));
}

TEST(CommandLineRecord, SexAsALetterOrTheListsText) {
  const struct {
    const char* Given;
    const char* Field;
  } cases[] = {{"F", "Féminin"},  {"f", "Féminin"},  {"Féminin", "Féminin"},   {"FÉMININ", "Féminin"},
               {"M", "Masculin"}, {"m", "Masculin"}, {"masculin", "Masculin"}, {"", ""}};
  // Case is ignored for accented letters too, so "FÉMININ" finds "Féminin", and the record holds
  // the list's own spelling whatever was given. An empty text is accepted and leaves the sex
  // unset.
  for (const auto& c : cases) {
    TRecordArguments arguments;
    arguments.Set(&TPatientRecord::Sex, U(c.Given));
    const TPatientReading reading = ReadPatient(arguments, kFrench);
    ASSERT_TRUE(reading.Ok()) << c.Given;
    EXPECT_EQ(reading.Record.Sex, c.Field) << c.Given;
  }
}

TEST(CommandLineRecord, NamesAreWhatTypingThemIntoTheFieldsShows) {
  const struct {
    const char* Typed;
    const char* Surname;
    const char* FirstName;
  } cases[] = {
      {"jean", "JEAN", "Jean"},
      {"élodie", "ÉLODIE", "élodie"},  // é is not one of the 26 plain letters
      {"straße", "STRAßE", "Straße"},  // ß has no single upper-case form
      {" jean", " JEAN", " jean"},     // the j is not typed at the start
      {"jEAN-pierre", "JEAN-PIERRE", "JEAN-pierre"},
      {"\tjean\n", "JEAN", "Jean"},  // keys that enter no text
      {"a\x7f"
       "b",
       "AB", "Ab"},  // DEL is a control character too
      {"marie\xc2\xad"
       "claire",
       "MARIE\xc2\xad"
       "CLAIRE",
       "Marie\xc2\xad"
       "claire"},  // soft hyphen
      {"\xf0\x9d\x90\x9a"
       "b",
       "\xf0\x9d\x90\x9a"
       "B",
       "\xf0\x9d\x90\x9a"
       "b"},  // beyond the basic plane
  };
  // The surname is put in upper case throughout, while the first name changes only a plain letter
  // entered at position 0. In "\tjean" the tab enters nothing, so the j is still first and becomes
  // J; in " jean" the space takes that place and the j stays small.
  for (const auto& c : cases) {
    EXPECT_EQ(TypedSurname(U(c.Typed)), U(c.Surname)) << c.Typed;
    EXPECT_EQ(TypedFirstName(U(c.Typed)), U(c.FirstName)) << c.Typed;
  }
}

TEST(CommandLineRecord, NamesStopAtTheFieldsLength) {
  const QString longName(kNameFieldMaxLength + 10, QLatin1Char('a'));
  EXPECT_EQ(TypedSurname(longName), QString(kNameFieldMaxLength, QLatin1Char('A')));
  // A character that does not fit whole is not entered in halves.
  const QString almostFull = QString(kNameFieldMaxLength - 1, QLatin1Char('a')) + U("\xf0\x9d\x90\x9a");
  // The last character takes two UTF-16 units and only one is left, so it is dropped whole and the
  // size stays one below the limit.
  EXPECT_EQ(TypedFirstName(almostFull).size(), kNameFieldMaxLength - 1);
}

}  // namespace

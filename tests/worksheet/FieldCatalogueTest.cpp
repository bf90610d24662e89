// The field catalogue: every text of the record has exactly one field, the record builder and the
// results fill each text from its own field, "Nouveau"'s texts, the numbers written into a field's
// texts, help anchors that lead somewhere, and help pages that give the measurements' numbers.

#include "worksheet/FieldCatalogue.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/support/ExpectThrow.h"

namespace {

TFormatSettings Formats(char decimal, char dateSeparator) {
  TFormatSettings settings;
  settings.DecimalSeparator = decimal;
  settings.DateSeparator = dateSeparator;
  return settings;
}

TEST(FieldCatalogue, EveryTextOfTheRecordHasOneFieldOfItsOwn) {
  // The record is texts only: as many texts as fields means a text added to the record has its
  // field, or this fails.
  static_assert(sizeof(TPatientRecord) % sizeof(std::string) == 0);
  EXPECT_EQ(WorksheetFields().size(), sizeof(TPatientRecord) / sizeof(std::string));
  // Each field fills its own text: two fields on one text would leave the first one's lost.
  const TPatientRecord record =
      BuildRecord([](const TWorksheetField& field) { return std::string("<") + field.Caption + ">"; });
  std::set<std::string> captions;
  for (const TWorksheetField& field : WorksheetFields()) {
    EXPECT_EQ(record.*field.Member, std::string("<") + field.Caption + ">");
    EXPECT_EQ(&FieldOf(field.Member), &field);
    captions.insert(field.Caption);
  }
  EXPECT_EQ(captions.size(), WorksheetFields().size());  // the window finds a caption by its text
}

TEST(FieldCatalogue, ResultsGoToTheirOwnTexts) {
  TWeightResults results;
  results.IdealWeight = "62,14";
  results.MinimalWeight = "52,02";
  results.MaximalWeight = "72,25";
  results.BodyMassIndex = "22,32";
  results.DifferentialWeight = "2,36";
  TPatientRecord record;
  record.Surname = "ABC";
  StoreResults(results, record);
  TPatientRecord expected;
  expected.Surname = "ABC";
  expected.IdealWeight = "62,14";
  expected.MinimalWeight = "52,02";
  expected.MaximalWeight = "72,25";
  expected.BodyMassIndex = "22,32";
  expected.DifferentialWeight = "2,36";
  EXPECT_EQ(record, expected);
}

TEST(FieldCatalogue, NouveauTexts) {
  const TFormatSettings german = Formats(',', '.');
  const TFormatSettings english = Formats('.', '/');
  const struct {
    std::string TPatientRecord::*Member;
    const TFormatSettings* Settings;
    const char* Text;
  } cases[] = {
      {&TPatientRecord::Surname, &german, ""},
      {&TPatientRecord::BirthDate, &german, "  .  .    "},
      {&TPatientRecord::BirthDate, &english, "  /  /    "},
      {&TPatientRecord::ExamDate, &german, ""},  // kept by "Nouveau": the caller knows the day
      {&TPatientRecord::Sex, &german, ""},
      {&TPatientRecord::Height, &german, "160"},
      {&TPatientRecord::CurrentWeight, &german, "60"},
      {&TPatientRecord::IdealWeight, &german, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultText(FieldOf(c.Member), *c.Settings), c.Text) << c.Text;
  const TWorksheetField& weight = FieldOf(&TPatientRecord::CurrentWeight);
  EXPECT_EQ(MeasurementText(weight, 64.5, german), "64,5");
  EXPECT_EQ(MeasurementText(weight, 64.5, english), "64.5");
  EXPECT_EQ(MeasurementText(FieldOf(&TPatientRecord::Height), 182, german), "182");
}

TEST(FieldCatalogue, NumbersAreWrittenIntoAFieldsTexts) {
  const TWorksheetField& weight = FieldOf(&TPatientRecord::CurrentWeight);
  EXPECT_EQ(FieldText("%MIN%-%MAX% / %STEP% (%DEFAULT%), %EXAMPLE% %MIN%", weight, ','),
            "10-250 / 0,5 (60), 64,5 10");
  EXPECT_EQ(FieldText("%STEP% %EXAMPLE%", weight, '.'), "0.5 64.5");
  EXPECT_EQ(FieldText("%INDEX%", FieldOf(&TPatientRecord::IdealWeight), ','), "21,5");
  EXPECT_EQ(FieldText("sans nombre", weight, ','), "sans nombre");
  // The descriptions assistive technology reads carry the ranges and indices the program uses.
  EXPECT_EQ(FieldText(FieldOf(&TPatientRecord::MinimalWeight).Description,
                      FieldOf(&TPatientRecord::MinimalWeight), ','),
            "Poids normal le plus bas, index de masse corporelle de 18, en kilogrammes (kg)");
  // A screen reader reads the unit in the description, not from the label beside the field.
  for (const TWorksheetField& field : WorksheetFields()) {
    if (*field.Unit == '\0') continue;
    const std::string description = field.Description;
    const std::string unit = field.Unit;
    const std::size_t at = description.find(" " + unit);
    const bool word = at != std::string::npos &&
                      (at + 1 + unit.size() == description.size() ||
                       std::string(" ;),").find(description[at + 1 + unit.size()]) != std::string::npos);
    EXPECT_TRUE(word || description.find("(" + unit + ")") != std::string::npos)
        << field.Caption << ": " << description;
  }
}

TEST(FieldCatalogue, AMemberWithoutAFieldIsRefused) {
  // An output asking for a text the catalogue lacks is told so rather than given another field.
  EXPECT_THROW_MSG(FieldOf(static_cast<std::string TPatientRecord::*>(nullptr)), Exception,
                   "No worksheet field fills this text of the record");
}

// A page of the help, or empty when it cannot be read.
std::string HelpPage(const std::string& name) {
  const char* sources = std::getenv("CORPULIX_SOURCE_DIR");
  if (sources == nullptr) return {};
  std::ifstream page(std::string(sources) + "/assets/help/" + name);
  return std::string((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
}

TEST(FieldCatalogue, EveryHelpAnchorIsOnItsPage) {
  for (const TWorksheetField& field : WorksheetFields()) {
    const std::string anchor = field.HelpAnchor;
    const std::size_t hash = anchor.find('#');
    ASSERT_NE(hash, std::string::npos) << field.Caption;
    const std::string html = HelpPage(anchor.substr(0, hash));
    ASSERT_FALSE(html.empty()) << anchor;
    EXPECT_NE(html.find("id=\"" + anchor.substr(hash + 1) + "\""), std::string::npos) << anchor;
  }
}

TEST(FieldCatalogue, TheHelpGivesEachMeasurementsStepBoundsAndDefault) {
  const std::string fields = HelpPage("fiche.html");
  const std::string commands = HelpPage("commandes.html");
  ASSERT_FALSE(fields.empty());
  ASSERT_FALSE(commands.empty());
  for (const TWorksheetField& field : WorksheetFields()) {
    if (field.Kind != fkWholeNumber && field.Kind != fkDecimalNumber) continue;
    const std::string row = FieldText(std::string("<tr><td>") + field.Caption + " (" + field.Unit +
                                          ")</td><td>%STEP%</td><td>%MIN%</td><td>%MAX%</td></tr>",
                                      field, ',');
    EXPECT_NE(fields.find(row), std::string::npos) << row;
    // What "Nouveau" does, in the commands' page.
    const std::string reset = FieldText(std::string("%DEFAULT% ") + field.Unit, field, ',');
    EXPECT_NE(commands.find(reset), std::string::npos) << reset;
  }
}

}  // namespace

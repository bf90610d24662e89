/*
 * Holds one constant table that ties each text of the patient record to its caption, limits,
 * command-line texts and, for a result, its source in the computation. Callers take rows from
 * WorksheetFields or FieldOf and hand them back to the other functions, which go by the row's Kind
 * and numbers. BuildRecord and StoreResults walk the same table and write through its member
 * pointers, so a new row is filled without a change to either. The table is constexpr and lives as
 * long as the program, so the span and references handed out stay valid.
 */
#include "worksheet/FieldCatalogue.h"

#include <charconv>

#include "platform/Exception.h"
#include "platform/NumberFormat.h"
#include "worksheet/DateMask.h"

namespace {

// The row for Sex keeps only a span over this array, so the array has to have static storage and
// be constant itself for kFields to be constexpr.
constexpr const char* kSexChoices[] = {"Masculin", "Féminin"};

// One row per field, in the window's order. A field added here reaches the command line, its help
// and the accessibility descriptions; the window, the printed page and the exported sheet each give
// it a place in their own table.
constexpr TWorksheetField kFields[] = {
    {.Member = &TPatientRecord::Surname,
     .Kind = fkName,
     .Caption = "Nom",
     .Unit = "",
     .Description = "Nom de famille du patient, écrit en majuscules",
     .Typing = ntUpperCase,
     .Option = "nom",
     .ValueName = "TEXTE",
     .OptionHelp = "Nom du patient, écrit en majuscules comme dans la fenêtre.",
     .HelpAnchor = "fiche.html#nom"},
    {.Member = &TPatientRecord::FirstName,
     .Kind = fkName,
     .Caption = "Prénom",
     .Unit = "",
     .Description = "Prénom du patient",
     .Typing = ntFirstLetterUpper,
     .Option = "prenom",
     .ValueName = "TEXTE",
     .OptionHelp = "Prénom ; une première lettre a à z devient majuscule.",
     .HelpAnchor = "fiche.html#prenom"},
    {.Member = &TPatientRecord::BirthDate,
     .Kind = fkDate,
     .Caption = "Date de naissance",
     .Unit = "",
     .Description = "Date de naissance du patient, en chiffres",
     .Option = "naissance",
     .ValueName = "DATE",
     .OptionHelp = "Date de naissance, %DATE% ou AAAA-MM-JJ ; des chiffres peuvent rester blancs, comme "
                   "dans le champ.",
     .OptionRefusal = "date attendue sous la forme %DATE% ou AAAA-MM-JJ, par exemple %EXAMPLE%.",
     .HelpAnchor = "fiche.html#naissance"},
    {.Member = &TPatientRecord::ExamDate,
     .Kind = fkToday,
     .Caption = "Date de l' examen",
     .Unit = "",
     .Description = "Date du jour, non modifiable",
     // The window keeps the day's date; the command line may date a visit filed afterwards.
     .Option = "examen",
     .ValueName = "DATE",
     .OptionHelp = "Date de l'examen, %DATE% ou AAAA-MM-JJ (aujourd'hui par défaut).",
     .OptionRefusal = "date complète attendue sous la forme %DATE% ou AAAA-MM-JJ, par exemple %EXAMPLE%.",
     .HelpAnchor = "fiche.html#examen"},
    {.Member = &TPatientRecord::Sex,
     .Kind = fkChoice,
     .Caption = "Sexe",
     .Unit = "",
     .Description = "Sexe du patient, masculin ou féminin",
     .Choices = kSexChoices,
     .Option = "sexe",
     .ValueName = "SEXE",
     .OptionHelp = "F ou M (ou Féminin, Masculin).",
     .OptionRefusal = "valeurs acceptées : F, M, Féminin, Masculin.",
     .HelpAnchor = "fiche.html#sexe"},
    {.Member = &TPatientRecord::Height,
     .Kind = fkWholeNumber,
     .Caption = "Taille",
     .Unit = "cm",
     .Description = "Taille du patient en centimètres, de %MIN% à %MAX%, par pas de %STEP% cm ; Ctrl+Haut et "
                    "Ctrl+Bas la changent",
     .Minimum = 50,
     .Maximum = 250,
     .Step = 1,
     .Default = 160,
     .Example = 170,
     .Option = "taille",
     .ValueName = "CM",
     .OptionHelp = "Taille en centimètres, nombre entier de %MIN% à %MAX% (%DEFAULT% par défaut).",
     .OptionRefusal = "taille attendue en centimètres, nombre entier de %MIN% à %MAX%.",
     .HelpAnchor = "fiche.html#mesures"},
    {.Member = &TPatientRecord::CurrentWeight,
     .Kind = fkDecimalNumber,
     .Caption = "Poids actuel",
     .Unit = "kg",
     .Description = "Poids actuel du patient en kilogrammes, de %MIN% à %MAX%, par pas de %STEP% kg ; "
                    "Ctrl+Maj+Haut et Ctrl+Maj+Bas le changent",
     .Minimum = 10,
     .Maximum = 250,
     .Step = 0.5,
     .Default = 60,
     .Example = 64.5,
     .Option = "poids",
     .ValueName = "KG",
     .OptionHelp = "Poids en kilogrammes, de %MIN% à %MAX% par pas de %STEP%, virgule ou point décimal "
                   "(%DEFAULT% par défaut).",
     .OptionRefusal =
         "poids attendu en kilogrammes, de %MIN% à %MAX% par pas de %STEP%, par exemple %EXAMPLE%.",
     .HelpAnchor = "fiche.html#mesures"},
    {.Member = &TPatientRecord::BodyMassIndex,
     .Kind = fkResult,
     .Caption = "Index de masse corporelle",
     .Unit = "kg/m2",
     .Description = "Poids actuel divisé par le carré de la taille, en kilogrammes par mètre carré (kg/m2)",
     .Option = "imc",
     .HelpAnchor = "resultats.html#imc",
     .Result = &TWeightResults::BodyMassIndex},
    {.Member = &TPatientRecord::IdealWeight,
     .Kind = fkResult,
     .Caption = "Poids idéal",
     .Unit = "kg",
     .Description =
         "Poids donnant un index de masse corporelle de %INDEX% à cette taille, en kilogrammes (kg)",
     .Index = kIdealIndex,
     .Option = "poids_ideal",
     .HelpAnchor = "resultats.html#poids-ideal",
     .Result = &TWeightResults::IdealWeight},
    {.Member = &TPatientRecord::MinimalWeight,
     .Kind = fkResult,
     .Caption = "Poids minimal",
     .Unit = "kg",
     .Description = "Poids normal le plus bas, index de masse corporelle de %INDEX%, en kilogrammes (kg)",
     .Index = kMinimalIndex,
     .Option = "poids_minimal",
     .HelpAnchor = "resultats.html#poids-minimal",
     .Result = &TWeightResults::MinimalWeight},
    {.Member = &TPatientRecord::MaximalWeight,
     .Kind = fkResult,
     .Caption = "Poids maximal",
     .Unit = "kg",
     .Description = "Poids normal le plus haut, index de masse corporelle de %INDEX%, en kilogrammes (kg)",
     .Index = kMaximalIndex,
     .Option = "poids_maximal",
     .HelpAnchor = "resultats.html#poids-maximal",
     .Result = &TWeightResults::MaximalWeight},
    {.Member = &TPatientRecord::DifferentialWeight,
     .Kind = fkResult,
     .Caption = "Poids différentiel",
     .Unit = "kg",
     .Description = "Poids actuel moins poids idéal, en kilogrammes (kg)",
     .Option = "poids_differentiel",
     .HelpAnchor = "resultats.html#poids-differentiel",
     .Result = &TWeightResults::DifferentialWeight},
};

// The shortest decimal text that reads back as `value` ("0.5", "250", "21.5").
std::string ShortestNumber(double value, char decimalSeparator) {
  // The shortest form of a double takes at most 24 characters, as "-2.2250738585072014e-308" does,
  // so 32 are enough and the conversion cannot run out of room.
  char text[32];
  // With no format given, to_chars picks the shorter of plain and exponent notation: 100000 would
  // come out as "1e+05". The limits, steps, defaults and examples written in the table, from 0.5
  // to 250, stay plain.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  std::string number(text, end);
  // to_chars ignores the locale and writes a point, so with a comma as separator 0.5 becomes "0,5"
  // here.
  for (char& c : number)
    if (c == '.') c = decimalSeparator;
  return number;
}

// The placeholder must not be empty: an empty one is found at every position and the loop would
// not end.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  // The search resumes after the inserted value, not at its start, so a value that itself held the
  // placeholder would not be replaced again without end.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::span<const TWorksheetField> WorksheetFields() { return kFields; }

// Compares member pointers down the table and returns the first match, so a record text must not
// be the Member of two rows: the second would never be found.
const TWorksheetField& FieldOf(std::string TPatientRecord::*member) {
  for (const TWorksheetField& field : kFields)
    if (field.Member == member) return field;
  // The twelve rows cover the twelve texts of TPatientRecord, so this is reached by a null
  // pointer, or by a text added to the record without a row of its own.
  throw Exception("No worksheet field fills this text of the record");
}

// Names the kinds left out, so a kind added to TFieldKind counts as entered unless it is listed
// here too.
bool IsEntered(const TWorksheetField& field) { return field.Kind != fkToday && field.Kind != fkResult; }

// The kind is tested as well as the name because result rows also carry an Option, such as "imc",
// which is not an option of the command line.
bool HasOption(const TWorksheetField& field) { return field.Kind != fkResult && *field.Option != '\0'; }

// For the current weight and a comma, "de %MIN% à %MAX% par pas de %STEP%" becomes "de 10 à 250
// par pas de 0,5". "%DATE%" is not among the placeholders below and comes out unchanged, for the
// caller to fill.
std::string FieldText(std::string_view text, const TWorksheetField& field, char decimalSeparator) {
  std::string filled(text);
  // A row whose text uses one of these must set the matching number, since a number left at its
  // initial 0 is written as "0".
  const struct {
    const char* Placeholder;
    double Value;
  } numbers[] = {{"%MIN%", field.Minimum},     {"%MAX%", field.Maximum},     {"%STEP%", field.Step},
                 {"%DEFAULT%", field.Default}, {"%EXAMPLE%", field.Example}, {"%INDEX%", field.Index}};
  for (const auto& number : numbers) {
    if (filled.find(number.Placeholder) != std::string::npos)
      ReplaceAll(filled, number.Placeholder, ShortestNumber(number.Value, decimalSeparator));
  }
  return filled;
}

std::string MeasurementText(const TWorksheetField& field, double value, const TFormatSettings& settings) {
  // The cast drops the fraction without rounding, so 170.9 gives "170". The value must fit in a
  // long long; converting NaN or a larger number is undefined.
  if (field.Kind == fkWholeNumber) return std::to_string(static_cast<long long>(value));
  return FloatToStrGeneral(value, 9, 2, settings);
}

std::string DefaultText(const TWorksheetField& field, const TFormatSettings& settings) {
  switch (field.Kind) {
    case fkDate:
      // A new mask is empty but its text is not: it has ten characters, blanks and two separators,
      // so testing this default with empty() does not tell that no date was entered.
      return TDateMask(settings.DateSeparator).Text();
    case fkWholeNumber:
    case fkDecimalNumber:
      return MeasurementText(field, field.Default, settings);
    // A kind without a case above gets an empty text, so a new kind of measurement has to be added
    // beside the other two to start at its Default.
    default:
      return {};
  }
}

TPatientRecord BuildRecord(const std::function<std::string(const TWorksheetField&)>& textOf) {
  TPatientRecord record;
  // textOf is called once for each row, in table order, and not only for the entered fields: it
  // must also answer for the exam date and the five results, with an empty text if there is
  // nothing to show.
  for (const TWorksheetField& field : kFields) record.*field.Member = textOf(field);
  return record;
}

void StoreResults(const TWeightResults& results, TPatientRecord& record) {
  // The test is needed because reading through a null member pointer is undefined. Rows without a
  // Result are skipped, so what was entered in the record stays as it was.
  for (const TWorksheetField& field : kFields)
    if (field.Result != nullptr) record.*field.Member = results.*field.Result;
}

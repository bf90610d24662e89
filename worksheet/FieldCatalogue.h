#pragma once
// The worksheet's fields, said once: for each patient field and each result, the record's text
// it fills, its caption as the window shows it, its unit, what assistive technology says of it,
// its range and step, its value after "Nouveau", its command-line option and help line, and the
// help page that explains it. The window, the printed page, the exported sheet, the command line
// (its parser, its usage and --help, its refusals) and the accessibility descriptions read their
// fields from here, and a test holds the manual page to it; each output keeps only where a field
// stands in its own table.
//
// Texts are UTF-8. In the texts of a field, "%MIN%", "%MAX%", "%STEP%", "%DEFAULT%", "%EXAMPLE%"
// and "%INDEX%" stand for its numbers; FieldText writes them with the separator asked for.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/PatientRecord.h"
#include "worksheet/WeightComputation.h"

// What kind of field holds the text, which says how it is entered and what "Nouveau" does to it.
enum TFieldKind {
  fkName,           // a line of free text; "Nouveau" empties it
  fkDate,           // a date field of ten positions (DateMask.h); "Nouveau" empties it
  fkToday,          // a date field the program fills with the day's date; "Nouveau" sets the day again
  fkChoice,         // one of Choices, or none; "Nouveau" selects none
  fkWholeNumber,    // a measurement in whole units, in a box that steps; "Nouveau" sets Default
  fkDecimalNumber,  // a measurement in steps of a fraction; "Nouveau" sets Default
  fkResult,         // a result of the computation, read-only; "Nouveau" empties it
};

// How a name field keeps what is typed into it.
enum TNameTyping {
  ntAsTyped,
  ntUpperCase,        // every letter in upper case
  ntFirstLetterUpper  // a first letter a to z becomes upper case
};

struct TWorksheetField {
  // The record's text that the field fills.
  std::string TPatientRecord::*Member;
  TFieldKind Kind;
  // The caption beside the field in the window (and on the page and the sheet), and the unit
  // written after it ("" when none).
  const char* Caption;
  const char* Unit;
  // What assistive technology says of the field, after its caption. It names the unit as the
  // window writes it ("kg"), since the unit beside the field is not read out on its own.
  const char* Description;
  // The measurements' bounds, step and value after "Nouveau"; Example is the value the command
  // line's refusal shows. All 0 for the other kinds.
  double Minimum = 0;
  double Maximum = 0;
  double Step = 0;
  double Default = 0;
  double Example = 0;
  // For a result given by a body-mass index ("%INDEX%" in its texts): that index.
  double Index = 0;
  // The name fields' typing rule.
  TNameTyping Typing = ntAsTyped;
  // The list's texts, for a choice.
  std::span<const char* const> Choices = {};
  // The command-line option (without its dashes), the name of its value in the help, its line in
  // --help ("%DATE%" stands for the user's short date form) and the end of the line that refuses
  // a value it does not take ("" when the field has no option). For a result, Option is its name
  // in what --calculer writes.
  const char* Option = "";
  const char* ValueName = "";
  const char* OptionHelp = "";
  const char* OptionRefusal = "";
  // The help page and anchor that explain the field ("fiche.html#taille").
  const char* HelpAnchor = "";
  // For a result: its text among the computation's results.
  std::string TWeightResults::*Result = nullptr;
};

// Every field, in the window's order from top to bottom: the patient, the measurements, the
// results.
std::span<const TWorksheetField> WorksheetFields();

// The field that fills `member` of the record. Throws Exception when no field does.
const TWorksheetField& FieldOf(std::string TPatientRecord::*member);

// Whether the user enters the field (and the command line takes an option for it): names, the
// birth date, the choice and the measurements.
bool IsEntered(const TWorksheetField& field);

// Whether the command line takes an option for the field: every entered field, and the exam date
// (the window keeps the day's; a visit filed from the command line may be dated).
bool HasOption(const TWorksheetField& field);

// `text` of `field` with its numbers written in: "%MIN%", "%MAX%", "%STEP%", "%DEFAULT%",
// "%EXAMPLE%" and "%INDEX%" become the shortest decimal form of the number, with
// `decimalSeparator`.
std::string FieldText(std::string_view text, const TWorksheetField& field, char decimalSeparator);

// The text a measurement box shows for `value`: whole numbers as digits, steps of a fraction as
// the box writes them (up to 9 significant digits, the user's decimal separator).
std::string MeasurementText(const TWorksheetField& field, double value, const TFormatSettings& settings);

// The record whose every text is `textOf(field)`, field by field down the catalogue: the one way
// the window and the command line build a record.
TPatientRecord BuildRecord(const std::function<std::string(const TWorksheetField&)>& textOf);

// The text `field` holds after "Nouveau": empty for names, the choice and the results, the empty
// positions and separators for a date, the default for a measurement. A field of the day's date
// keeps its text: empty here, the caller knows the day.
std::string DefaultText(const TWorksheetField& field, const TFormatSettings& settings);

// Puts the computation's results into their texts of `record`.
void StoreResults(const TWeightResults& results, TPatientRecord& record);

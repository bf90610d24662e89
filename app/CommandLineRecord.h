#pragma once
// The patient of the command line: the record options read into the texts the window's fields
// would show had the user typed the same values, and refused with one French line when the window
// could not hold them.
//
// Missing options leave their fields as "Nouveau" leaves them: empty names, birth date and sex,
// 160 cm and 60 kg.

#include <cstdint>

#include <QString>

#include "app/CommandLine.h"
#include "platform/FormatSettings.h"

struct TCommandLinePatient {
  QString Surname;    // as the surname field shows it
  QString FirstName;  // as the first-name field shows it
  QString BirthDate;  // the birth date field's text, separators kept, blanks in empty positions
  QString Sex;        // "Masculin", "Féminin" or empty
  int32_t Height = 160;
  double Weight = 60;
  QString HeightText;  // the height box's text
  QString WeightText;  // the weight box's text, with the user's decimal separator
};

// The outcome of reading the record options: the patient, or the one line that says which option
// is wrong and what it accepts (the patient is then meaningless).
struct TPatientReading {
  TCommandLinePatient Patient;
  QString Error;
  bool Ok() const { return Error.isEmpty(); }
};

TPatientReading ReadPatient(const TRecordArguments& arguments, const TFormatSettings& settings);

// What a name field shows after `typed` was typed into it, empty, character by character: a
// character that does not come from a key press of text (a control character) is not entered, and
// the field holds at most kNameFieldMaxLength characters (UTF-16 units). The surname keeps every
// letter in upper case; the first name turns a first letter a to z into upper case.
QString TypedSurname(const QString& typed);
QString TypedFirstName(const QString& typed);

// The longest text a name field holds (a line edit's own limit, which the fields keep).
inline constexpr int kNameFieldMaxLength = 32767;

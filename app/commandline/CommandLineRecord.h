#pragma once
// The patient of the command line: the record options read into the texts the window's fields
// would show had the user typed the same values, and refused with one French line when the window
// could not hold them.
//
// Missing options leave their fields as "Nouveau" leaves them (the catalogue's defaults); the exam
// date is the day's.

#include <QString>

#include "app/commandline/CommandLine.h"
#include "platform/FormatSettings.h"
#include "worksheet/PatientRecord.h"

// The outcome of reading the record options: the record as the window's fields would hold it
// before "Calculer" (its results empty), or the one line that says which option is wrong and what
// it accepts (the record is then meaningless).
struct TPatientReading {
  TPatientRecord Record;
  QString Error;
  bool Ok() const { return Error.isEmpty(); }
};

// Reads every field the user enters from its option, down the catalogue, and stops at the first
// value refused. `today` is the exam date's text.
TPatientReading ReadPatient(const TRecordArguments& arguments, const TFormatSettings& settings,
                            const std::string& today = {});

// What a name field shows after `typed` was typed into it, empty, character by character: a
// character that does not come from a key press of text (a control character) is not entered, and
// the field holds at most kNameFieldMaxLength characters (UTF-16 units). The surname keeps every
// letter in upper case; the first name turns a first letter a to z into upper case.
QString TypedSurname(const QString& typed);
QString TypedFirstName(const QString& typed);

// The longest text a name field holds (a line edit's own limit, which the fields keep).
inline constexpr int kNameFieldMaxLength = 32767;

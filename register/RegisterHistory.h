#pragma once
// Where the register meets the worksheet: a worksheet record turned into what the register files,
// and a patient's visits shown with the results the worksheet would show for them, recomputed by
// its own computation (the register keeps none).

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/FormatSettings.h"
#include "register/PatientRegister.h"
#include "worksheet/PatientRecord.h"
#include "worksheet/VisitHistory.h"
#include "worksheet/WeightComputation.h"

// One visit with its five results.
struct THistoryEntry {
  TRegisterVisit Visit;
  TWeightResults Results;
};

// The results of `measures` as the worksheet computes and displays them with `settings`.
TWeightResults VisitResults(const TVisitMeasures& measures, const TFormatSettings& settings);

// The patient's visits, oldest first, each with its results.
std::vector<THistoryEntry> PatientHistory(TPatientRegister& patientRegister, int64_t patientId,
                                          const TFormatSettings& settings);

// The patient and the visits of a history as the outputs take them (the printed history).
THistoryPatient HistoryPatientOf(const TRegisterPatient& patient);
std::vector<THistoryVisit> HistoryVisitsOf(const std::vector<THistoryEntry>& history);

// What the register files for a worksheet record.
struct TRegisterEntry {
  TPatientIdentity Identity;
  QString Sex;  // "F", "M" or empty
  TVisitMeasures Measures;
};

// `record` (the texts the window shows, dates in the short form of `settings`) read into a
// register entry with `note`. Throws ERegisterError rkRefusedValue when a date is partly filled
// or not a date, the exam date is empty, or a measurement is out of the register's range.
TRegisterEntry RegisterEntryOf(const TPatientRecord& record, const QString& note,
                               const TFormatSettings& settings);

// A date field's text ("12/09/1974", separators and order of `settings`; blanks where empty) as
// ISO, empty for an empty field; `ok` false when it is partly filled or no calendar date.
QString IsoDateOfField(const QString& fieldText, const TFormatSettings& settings, bool& ok);

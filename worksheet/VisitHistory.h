#pragma once
// A patient's visits as the outputs show them, without the register that keeps them: who the
// patient is and, for each visit, what was measured and the results the worksheet's computation
// gives it. The register turns its rows into these (register/RegisterHistory.h); the printed
// history (outputs/HistoryDocument.h) lays them out.

#include <cstdint>
#include <string>

#include "worksheet/WeightComputation.h"

// Texts are UTF-8.
struct THistoryPatient {
  std::string Surname;
  std::string FirstName;
  std::string BirthDate;  // ISO 8601 ("1974-09-12"), or empty
  std::string Sex;        // "F", "M" or empty
};

struct THistoryVisit {
  std::string ExamDate;  // ISO 8601
  int32_t HeightCm = 0;
  int32_t WeightHalfKg = 0;
  std::string Note;  // possibly empty, possibly several lines
  // The five results as the worksheet displays them for these measures.
  TWeightResults Results;
};

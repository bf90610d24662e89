#pragma once
// The patient record as the worksheet shows it: the texts of its fields, in UTF-8, exactly as they
// are displayed (a date field that was never filled shows its mask's blanks and separators; results
// are empty after "Nouveau"). The window reads it in one place; the printed report and the
// exported sheet take it as it is, so what is on paper is what was on the screen.
//
// It holds texts only, no toolkit type: the window, the outputs and a program without a window
// all build and read it the same way.

#include <string>

struct TPatientRecord {
  // The patient and the examination.
  std::string Surname;
  std::string FirstName;
  std::string BirthDate;
  std::string ExamDate;
  std::string Sex;
  // The measurements.
  std::string Height;
  std::string CurrentWeight;
  // The results.
  std::string IdealWeight;
  std::string MinimalWeight;
  std::string MaximalWeight;
  std::string BodyMassIndex;
  std::string DifferentialWeight;

  friend bool operator==(const TPatientRecord&, const TPatientRecord&) = default;
};

#pragma once
// What the patient register holds and hands out: patients, their visits, and the one error the
// register raises. The register keeps what was measured (height, weight, dates, a note), never what
// is computed; results are recomputed wherever a visit is shown (RegisterHistory.h).
//
// Dates are ISO texts ("1974-09-12"), empty for none. Times are UTC, ISO 8601 with milliseconds
// ("2027-01-01T22:48:00.123Z"), set by the database when the row is written.

#include <cstdint>
#include <string>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/Exception.h"

// A register that cannot be opened, read or written, or a value it does not take. The message is
// one French sentence for the user, naming the register or the value and saying what to do.
class ERegisterError : public Exception {
public:
  enum TKind {
    rkUnavailable,   // the register cannot be reached, opened or written: the program exits with 1
    rkRefusedValue,  // a value the register does not take (nothing was changed): exit 2
  };
  ERegisterError(TKind kind, const QString& message) : Exception(message.toStdString()), FKind(kind) {}
  TKind Kind() const { return FKind; }
  QString Message() const { return QString::fromStdString(message()); }

private:
  TKind FKind;
};

// Who a patient is: a visit is filed under the patient with the same surname, first name and birth
// date (an empty birth date matches only an empty one). Surname and first name are kept as the
// worksheet shows them.
struct TPatientIdentity {
  QString Surname;
  QString FirstName;
  QString BirthDate;  // ISO, or empty
  friend bool operator==(const TPatientIdentity&, const TPatientIdentity&) = default;
};

struct TRegisterPatient {
  int64_t Id = 0;
  TPatientIdentity Identity;
  QString Sex;  // "F", "M" or empty
  QString CreatedAt;
  QString ModifiedAt;
  int VisitCount = 0;
  QString LastVisitDate;  // the latest exam date (ISO), empty without visits
};

// One examination as measured.
struct TVisitMeasures {
  QString ExamDate;          // ISO
  int32_t HeightCm = 0;      // 50 to 250
  int32_t WeightHalfKg = 0;  // 20 to 500: 10 to 250 kg in steps of 0.5
  QString Note;              // free text, possibly empty
  friend bool operator==(const TVisitMeasures&, const TVisitMeasures&) = default;
};

struct TRegisterVisit {
  int64_t Id = 0;
  int64_t PatientId = 0;
  TVisitMeasures Measures;
  QString EnteredAt;
  QString EnteredBy;  // the system user on SQLite, the database role on PostgreSQL
};

// What filing one visit did.
struct TFilingOutcome {
  int64_t PatientId = 0;
  int64_t ExamId = 0;
  bool Replaced = false;  // the patient had a visit on that date already: it was replaced
  int VisitCount = 0;     // the patient's visits once this one is filed
};

// Which patients a listing holds (TPatientRegister::ListPatients). Empty members select everyone.
struct TPatientFilter {
  // Patients whose surname or first name starts with this text, accents and case ignored; or, the
  // text cut at one of its blanks, whose one name starts with the part before it and the other
  // name with the part after it ("dupont j", "jean dup").
  QString Name;
  // Patients born from BornFrom to BornTo (ISO dates, both included); a patient without a birth
  // date is then left out.
  QString BornFrom;
  QString BornTo;
  friend bool operator==(const TPatientFilter&, const TPatientFilter&) = default;
};

// The orders of a listing. Each sorts on its own column first, then on the surname, first name,
// birth date and row number, which always ascend, so that a page boundary is one exact place.
// Empty birth dates and sexes sort before every other value, patients without visits before
// every visit date.
enum TPatientOrder { poSurname, poFirstName, poBirthDate, poSex, poLastVisit, poVisitCount };

// Where a page of a listing ended: the sort values of its last patient, handed back to the next
// call to go on from there (a keyset, not a row offset: patients filed or deleted meanwhile do not
// shift the following pages). Opaque to callers.
struct TPatientCursor {
  std::vector<QVariant> Keys;
};

struct TPatientPage {
  std::vector<TRegisterPatient> Patients;
  // Whether more patients follow; Next then goes on after the last one.
  bool More = false;
  TPatientCursor Next;
};

// The limits of what the register takes, as the worksheet's fields take them.
inline constexpr int32_t kRegisterMinHeightCm = 50;
inline constexpr int32_t kRegisterMaxHeightCm = 250;
inline constexpr int32_t kRegisterMinWeightHalfKg = 20;
inline constexpr int32_t kRegisterMaxWeightHalfKg = 500;
inline constexpr int kRegisterMaxNameLength = 32767;       // UTF-16 units, a name field's limit
inline constexpr int kRegisterMaxNoteBytes = 1024 * 1024;  // UTF-8 bytes
inline constexpr int kRegisterSearchLimit = 100;           // patients a search gives at most

#pragma once
// The patient register: every visit kept, in a SQLite file by default or in a practice's
// PostgreSQL database (RegisterAddress.h says how one is chosen).
//
// Opening makes a missing SQLite register (folder 0700, files 0600 whatever the umask), checks an
// existing one (a damaged file, a file of a newer version or one that is not a register is
// refused and left byte for byte as it was) and brings an older schema up to date. Every write is
// one transaction (BEGIN IMMEDIATE on SQLite, so that a writer waits for another instead of
// failing); every value reaches SQL through bound parameters. Each failure throws ERegisterError
// with one French sentence for the user; a failed write changes nothing.
//
// One object is one connection, used from the thread that opened it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

#include "register/RegisterAddress.h"
#include "register/RegisterTypes.h"

class QSqlDatabase;
class QSqlQuery;

// One row of the audit: what was done, never to whom by name nor what was measured.
struct TAuditEntry {
  int64_t Id = 0;
  QString At;
  QString Who;
  QString Action;  // "visit saved", "visit replaced", "visit deleted", "patient deleted", "exported"
  std::optional<int64_t> PatientId;
  std::optional<int64_t> ExamId;
};

class TPatientRegister {
public:
  // Opens the register at `address`, creating or migrating it as said above. Throws ERegisterError.
  static std::unique_ptr<TPatientRegister> Open(const TRegisterAddress& address);
  ~TPatientRegister();
  TPatientRegister(const TPatientRegister&) = delete;
  TPatientRegister& operator=(const TPatientRegister&) = delete;

  const TRegisterAddress& Address() const { return FAddress; }
  // The schema version of the open register (always the program's own once open).
  int SchemaVersion();

  // Files one visit under the patient `identity` (made when new; `sex`, "F", "M" or empty, is
  // kept when given). A visit of the same patient on the same exam date is replaced, and the
  // outcome says so. Throws ERegisterError rkRefusedValue for a value out of range, a text that
  // is not valid Unicode or holds a NUL, and rkUnavailable when the register cannot be written.
  TFilingOutcome FileVisit(const TPatientIdentity& identity, const QString& sex, const TVisitMeasures& visit);

  // The patient `identity`, if the register holds one.
  std::optional<TRegisterPatient> FindPatient(const TPatientIdentity& identity);
  // Patients whose surname or first name starts with `prefix`, accents and case ignored, in the
  // order of their surnames, first names and birth dates; at most `limit`.
  // A list one reads: a longer one asks for a longer prefix.
  std::vector<TRegisterPatient> SearchByName(const QString& prefix, int limit = kRegisterSearchLimit);
  // Patients born on `isoDate`, in the same order; at most `limit`.
  std::vector<TRegisterPatient> SearchByBirthDate(const QString& isoDate, int limit = kRegisterSearchLimit);
  // One page of the patients `filter` selects, in `order` (its first column descending when
  // `descending`), at most `pageSize` of them, going on after `after` (null: from the first). The
  // page is cut by the sort values themselves, so that a listing of any length costs the same per
  // page. Each patient comes with the visits' count and the last visit's date. Throws
  // ERegisterError rkRefusedValue for a name that is not valid text or birth dates that are not
  // AAAA-MM-JJ, rkUnavailable when the register cannot be read.
  TPatientPage ListPatients(const TPatientFilter& filter, TPatientOrder order, bool descending,
                            const TPatientCursor* after, int pageSize);
  // How many patients `filter` selects.
  int CountPatients(const TPatientFilter& filter);
  // A patient's visits, oldest first.
  std::vector<TRegisterVisit> Visits(int64_t patientId);

  // Removes the patient's visit of `examDate`; false when there was none.
  bool DeleteVisit(int64_t patientId, const QString& examDate);
  // Removes the patient and every visit of theirs; only their audit rows remain. On SQLite the
  // freed pages are overwritten and the write-ahead log is checkpointed and emptied, so that no
  // copy of the rows stays in the files. False when there was no such patient.
  bool DeletePatient(int64_t patientId);

  // Notes in the audit that the data of the patient `patientId` were handed out (the patient's own
  // export of their data): when and by whom, never what.
  void RecordPatientExport(int64_t patientId);

  // Writes a consistent SQLite copy of the whole register to `path`, through the program's safe
  // saving: a new file is 0600, an existing file is replaced only when it is a register (and never
  // the open register itself), and a failure leaves it as it was.
  void BackUp(const QString& path);
  // Copies the whole register into `target` in one transaction there; refused (nothing copied)
  // when `target` holds patients already. Ids are kept, so the audit still names the same rows.
  void CopyTo(TPatientRegister& target);

  std::vector<TAuditEntry> Audit();
  // "ok", or what the engine's integrity check found (SQLite's integrity_check; PostgreSQL keeps
  // its own and reports "ok").
  QString IntegrityCheck();

  // Test seam: `hook` is called with the name of each step of a write ("begin", "patient",
  // "exam", "audit", "commit", "committed"), so that a test can stop the process at a chosen
  // point. Empty restores no hook.
  void SetStepHook(std::function<void(const char* step)> hook) { FStepHook = std::move(hook); }

private:
  TPatientRegister(TRegisterAddress address, QString connectionName);
  class TWrite;
  void OpenSqlite();
  void OpenPostgres();
  QSqlDatabase Database() const;
  // The register as the user's lines name it.
  QString Shown() const;
  QString QuickCheckRefusal(const QString& finding) const;
  QString NewerVersionRefusal(int version) const;
  // Runs `sql` with `values` bound in order; throws ERegisterError when the engine fails.
  QSqlQuery Exec(const QString& sql, const std::vector<QVariant>& values);
  // The first column of the first row, invalid when there is none.
  QVariant Single(const QString& sql, const std::vector<QVariant>& values);
  void CopyInto(TPatientRegister& target);
  bool IsSqlite() const { return FAddress.Engine == TRegisterAddress::reSqlite; }
  void Step(const char* name) const;
  void Migrate();
  int ReadSchemaVersion();
  QString Now() const;
  QString TimeColumn(const char* column) const;
  std::vector<TRegisterPatient> Patients(const QString& where, const std::vector<QVariant>& values,
                                         int limit);
  void Checkpoint();
  void WriteAudit(const char* action, std::optional<int64_t> patientId, std::optional<int64_t> examId);

  TRegisterAddress FAddress;
  QString FConnectionName;
  QString FWho;
  std::function<void(const char*)> FStepHook;
};

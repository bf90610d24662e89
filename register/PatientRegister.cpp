#include "register/PatientRegister.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include "register/RegisterFiles.h"
#include "register/SearchKey.h"
#include "register/detail/PatientListingSql.h"
#include "register/detail/RegisterSchema.h"

namespace {

constexpr int kBusyTimeoutMs = 10000;

QString Quoted(const QString& text) { return QStringLiteral("« %1 »").arg(text); }

QString NextConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("corpulix-register-%1").arg(counter.fetch_add(1));
}

// A patient read from a listing's row: id, surname, first name, birth date, sex, the two times,
// then the visit count and the last visit's date in the columns the listing gives them.
TRegisterPatient PatientOfRow(const QSqlQuery& query, int visitCountColumn, int lastVisitColumn) {
  TRegisterPatient patient;
  patient.Id = query.value(0).toLongLong();
  patient.Identity = {query.value(1).toString(), query.value(2).toString(), query.value(3).toString()};
  patient.Sex = query.value(4).toString();
  patient.CreatedAt = query.value(5).toString();
  patient.ModifiedAt = query.value(6).toString();
  patient.VisitCount = query.value(visitCountColumn).toInt();
  patient.LastVisitDate = query.value(lastVisitColumn).toString();
  return patient;
}

[[noreturn]] void Refuse(const QString& message) {
  throw ERegisterError(ERegisterError::rkRefusedValue, message);
}

// Why the engine failed, in the user's words where we know them.
QString Reason(const QSqlError& error) {
  const QString code = error.nativeErrorCode();
  if (error.driverText().isEmpty() && error.databaseText().isEmpty())
    return QStringLiteral("erreur inconnue");
  // SQLite's result codes are numbers (the primary code in the low byte); PostgreSQL's are
  // five-character SQLSTATEs.
  const bool sqlite = code.size() < 5;
  const int sqliteCode = sqlite ? code.toInt() & 0xFF : -1;
  if (sqliteCode == 5 || sqliteCode == 6)
    return QStringLiteral("il est occupé par un autre programme depuis plus de %1 secondes")
        .arg(kBusyTimeoutMs / 1000);
  if (sqliteCode == 13 || code == QLatin1String("53100")) return QStringLiteral("le disque est plein");
  if (sqliteCode == 8 || code == QLatin1String("25006")) return QStringLiteral("il est en lecture seule");
  if (code == QLatin1String("42501")) return QStringLiteral("le rôle de connexion n'en a pas le droit");
  const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
  return text.trimmed();
}

bool IsValidText(const QString& text) {
  if (text.contains(QChar(u'\0'))) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate()) {
      if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) return false;
      ++i;
    } else if (c.isLowSurrogate()) {
      return false;
    }
  }
  return true;
}

bool IsIsoDate(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  if (!shape.match(text).hasMatch()) return false;
  const int year = text.left(4).toInt();
  const int month = text.mid(5, 2).toInt();
  const int day = text.mid(8, 2).toInt();
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

void CheckText(const QString& text, const char* what, int maxLength) {
  if (!IsValidText(text)) {
    Refuse(QStringLiteral("%1 contient un caractère nul ou un texte qui n'est pas de l'Unicode valide : "
                          "le registre ne le prend pas.")
               .arg(QString::fromUtf8(what)));
  }
  if (text.size() > maxLength) {
    Refuse(QStringLiteral("%1 dépasse %2 caractères : le registre ne le prend pas.")
               .arg(QString::fromUtf8(what))
               .arg(maxLength));
  }
}

void CheckIdentity(const TPatientIdentity& identity) {
  CheckText(identity.Surname, "le nom", kRegisterMaxNameLength);
  CheckText(identity.FirstName, "le prénom", kRegisterMaxNameLength);
  if (!identity.BirthDate.isEmpty() && !IsIsoDate(identity.BirthDate)) {
    Refuse(QStringLiteral("la date de naissance %1 n'est pas une date AAAA-MM-JJ.")
               .arg(Quoted(identity.BirthDate)));
  }
}

// A text for a NOT NULL column: Qt binds a null QString as NULL, and an empty name is a name.
QVariant Text(const QString& text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }

QVariant NullableText(const QString& text) {
  return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QString SystemUser() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr) {
    return QString::fromLocal8Bit(entry->pw_name);
  }
  return QStringLiteral("uid %1").arg(::geteuid());
}

}  // namespace

// One write transaction: BEGIN IMMEDIATE on SQLite (the write lock is taken at once, waiting up
// to the busy timeout, rather than at the first write, where a reader that turns writer fails at
// once), BEGIN on PostgreSQL. Rolled back unless committed.
class TPatientRegister::TWrite {
public:
  explicit TWrite(TPatientRegister& owner) : FOwner(owner) {
    FOwner.Exec(owner.IsSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {});
    FOpen = true;
    FOwner.Step("begin");
  }
  ~TWrite() {
    if (FOpen) {
      QSqlQuery rollback(FOwner.Database());
      rollback.exec(QStringLiteral("ROLLBACK"));
    }
  }
  void Commit() {
    FOwner.Step("commit");
    FOwner.Exec(QStringLiteral("COMMIT"), {});
    FOpen = false;
    FOwner.Step("committed");
  }

private:
  TPatientRegister& FOwner;
  bool FOpen = false;
};

TPatientRegister::TPatientRegister(TRegisterAddress address, QString connectionName)
    : FAddress(std::move(address)), FConnectionName(std::move(connectionName)) {}

TPatientRegister::~TPatientRegister() {
  {
    QSqlDatabase database = QSqlDatabase::database(FConnectionName, false);
    database.close();
  }
  QSqlDatabase::removeDatabase(FConnectionName);
}

QSqlDatabase TPatientRegister::Database() const { return QSqlDatabase::database(FConnectionName, false); }

QString TPatientRegister::Shown() const { return Quoted(DisplayedAddress(FAddress)); }

void TPatientRegister::Step(const char* name) const {
  if (FStepHook) FStepHook(name);
}

QSqlQuery TPatientRegister::Exec(const QString& sql, const std::vector<QVariant>& values) {
  QSqlQuery query(Database());
  query.setForwardOnly(true);
  bool done = false;
  if (values.empty()) {
    done = query.exec(sql);
  } else {
    done = query.prepare(sql);
    if (done) {
      for (const QVariant& value : values) query.addBindValue(value);
      done = query.exec();
    }
  }
  if (!done) {
    throw ERegisterError(ERegisterError::rkUnavailable,
                         QStringLiteral("le registre %1 ne peut pas être lu ou écrit : %2.")
                             .arg(Shown(), Reason(query.lastError())));
  }
  return query;
}

QVariant TPatientRegister::Single(const QString& sql, const std::vector<QVariant>& values) {
  QSqlQuery query = Exec(sql, values);
  return query.next() ? query.value(0) : QVariant();
}

QString TPatientRegister::Now() const {
  return IsSqlite() ? QStringLiteral("strftime('%Y-%m-%dT%H:%M:%fZ', 'now')")
                    : QStringLiteral("clock_timestamp()");
}

QString TPatientRegister::TimeColumn(const char* column) const {
  const QString name = QString::fromLatin1(column);
  if (IsSqlite()) return name;
  return QStringLiteral("to_char(%1 AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')").arg(name);
}

std::unique_ptr<TPatientRegister> TPatientRegister::Open(const TRegisterAddress& address) {
  std::unique_ptr<TPatientRegister> opened(new TPatientRegister(address, NextConnectionName()));
  if (address.Engine == TRegisterAddress::reSqlite) {
    opened->OpenSqlite();
  } else {
    opened->OpenPostgres();
  }
  opened->Migrate();
  return opened;
}

void TPatientRegister::OpenSqlite() {
  const TRegisterFile file = PrepareRegisterFile(FAddress.Text, FAddress.Default);
  FAddress.Text = file.Path;
  if (!file.New) {
    // Everything about an existing file is checked on a read-only connection first: a damaged
    // file, one of a newer version or one that is not a register must not receive a single byte,
    // and even setting the journal mode writes to the file.
    const QString checkName = FConnectionName + QStringLiteral("-check");
    {
      QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), checkName);
      check.setDatabaseName(file.Path);
      check.setConnectOptions(
          QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
      QString refusal;
      if (!check.open()) {
        refusal = QStringLiteral("le registre %1 ne peut pas être ouvert : %2.")
                      .arg(Shown(), Reason(check.lastError()));
      } else {
        QSqlQuery query(check);
        // The check reads every page once: a small cache serves it as well, and the program keeps
        // less memory afterwards.
        query.exec(QStringLiteral("PRAGMA cache_size = -256"));
        if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()) {
          refusal = QuickCheckRefusal(Reason(query.lastError()));
        } else if (const QString verdict = query.value(0).toString(); verdict != QLatin1String("ok")) {
          refusal = QuickCheckRefusal(verdict);
        } else {
          query.finish();
          // The version and the objects in one statement, so in one snapshot: read apart, another
          // program's first migration could commit between them, and its new register would look
          // like a foreign database (version 0 yet tables in it).
          query.exec(
              QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                             "(SELECT count(*) FROM sqlite_schema)"));
          const bool read = query.next();
          const int version = read ? query.value(0).toInt() : 0;
          const int objects = read ? query.value(1).toInt() : 0;
          query.finish();
          if (version > kRegisterSchemaVersion) {
            refusal = NewerVersionRefusal(version);
          } else if (version == 0 && objects > 0) {
            refusal = QStringLiteral(
                          "%1 est une base SQLite, mais pas un registre de Corpulix : elle est laissée "
                          "telle quelle.")
                          .arg(Shown());
          }
        }
      }
      check.close();
      check = QSqlDatabase();
      QSqlDatabase::removeDatabase(checkName);
      if (!refusal.isEmpty()) throw ERegisterError(ERegisterError::rkUnavailable, refusal);
    }
  }
  QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
  database.setDatabaseName(file.Path);
  database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
  if (!database.open()) {
    throw ERegisterError(ERegisterError::rkUnavailable,
                         QStringLiteral("le registre %1 ne peut pas être ouvert : %2.")
                             .arg(Shown(), Reason(database.lastError())));
  }
  // Changing the journal mode takes the file for itself and does not wait for another connection
  // as a write does: programs opening a new register at once meet here, so the change is retried,
  // within the busy timeout, until the register is in WAL mode (by us or by one of them).
  QString journal = Single(QStringLiteral("PRAGMA journal_mode"), {}).toString().toLower();
  QElapsedTimer waited;
  waited.start();
  while (journal != QLatin1String("wal")) {
    QSqlQuery change(database);
    if (change.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && change.next()) {
      journal = change.value(0).toString().toLower();
      if (journal == QLatin1String("wal")) break;
    }
    const bool busy = change.lastError().nativeErrorCode().toInt() % 256 == 5;
    if (!busy || waited.elapsed() > kBusyTimeoutMs) {
      throw ERegisterError(ERegisterError::rkUnavailable,
                           QStringLiteral("le registre %1 ne peut pas passer en journal WAL (%2).")
                               .arg(Shown(), busy ? Reason(change.lastError()) : journal));
    }
    QThread::msleep(2);
  }
  Exec(QStringLiteral("PRAGMA foreign_keys = ON"), {});
  Exec(QStringLiteral("PRAGMA synchronous = FULL"), {});
  // A 1 MiB page cache holds the indexes a search and a history walk for a practice's register
  // (10 000 patients) many times over; SQLite's default of 2 MiB would be memory the program keeps.
  Exec(QStringLiteral("PRAGMA cache_size = -1024"), {});
  // Freed pages are overwritten: a deleted visit or patient leaves no trace in the file.
  Exec(QStringLiteral("PRAGMA secure_delete = ON"), {});
  FWho = SystemUser();
}

QString TPatientRegister::QuickCheckRefusal(const QString& finding) const {
  return QStringLiteral(
             "le registre %1 est endommagé (%2) : Corpulix ne l'ouvre pas et n'y écrit rien. Gardez ce "
             "fichier tel quel, remettez à sa place la dernière sauvegarde (faite par "
             "--sauvegarder-registre) et faites examiner le fichier endommagé.")
      .arg(Shown(), finding.left(200));
}

QString TPatientRegister::NewerVersionRefusal(int version) const {
  return QStringLiteral(
             "le registre %1 est de la version %2, plus récente que celle que connaît ce programme (%3) : "
             "il est laissé tel quel. Installez la version de Corpulix qui l'a écrit.")
      .arg(Shown())
      .arg(version)
      .arg(kRegisterSchemaVersion);
}

void TPatientRegister::OpenPostgres() {
  QString error;
  const QString options = PostgresConnectOptions(FAddress.Text, error);
  if (!error.isEmpty()) Refuse(error);
  QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FConnectionName);
  database.setConnectOptions(options);
  if (!database.open()) {
    throw ERegisterError(
        ERegisterError::rkUnavailable,
        QStringLiteral("le registre %1 est injoignable : %2.").arg(Shown(), Reason(database.lastError())));
  }
  // Times are written and read in UTC, whatever the server's or the room's time zone.
  Exec(QStringLiteral("SET TIME ZONE 'UTC'"), {});
  FWho = Single(QStringLiteral("SELECT session_user"), {}).toString();
}

int TPatientRegister::ReadSchemaVersion() {
  if (IsSqlite()) return Single(QStringLiteral("PRAGMA user_version"), {}).toInt();
  // The patient table is looked for first. The migration that makes it makes the schema table in
  // the same transaction, so once the patient table is seen the schema table is seen too, even when
  // another program's migration commits between the two looks; looked for the other way round, that
  // program's new register would be taken for a foreign table.
  const bool patientTable = Single(QStringLiteral("SELECT to_regclass('patient') IS NOT NULL"), {}).toBool();
  if (Single(QStringLiteral("SELECT to_regclass('corpulix_schema') IS NOT NULL"), {}).toBool())
    return Single(QStringLiteral("SELECT version FROM corpulix_schema"), {}).toInt();
  if (patientTable) {
    throw ERegisterError(
        ERegisterError::rkUnavailable,
        QStringLiteral("la base %1 a déjà une table « patient » qui n'est pas celle de Corpulix : elle "
                       "est laissée telle quelle.")
            .arg(Shown()));
  }
  return 0;
}

int TPatientRegister::SchemaVersion() { return ReadSchemaVersion(); }

void TPatientRegister::Migrate() {
  if (const int version = ReadSchemaVersion(); version == kRegisterSchemaVersion) {
    return;
  } else if (version > kRegisterSchemaVersion) {
    throw ERegisterError(ERegisterError::rkUnavailable, NewerVersionRefusal(version));
  }
  // Each migration is one transaction, with the version it reaches; another program opening the
  // same register at the same moment waits (SQLite's write lock, an advisory lock on PostgreSQL)
  // and then finds the work done.
  // On PostgreSQL the lock is the session's and is taken before each transaction begins: a
  // transaction that began before the wait would still see the catalogue as it was then, and
  // miss the tables the other program made meanwhile.
  struct TMigrationLock {
    TPatientRegister& Owner;
    explicit TMigrationLock(TPatientRegister& owner) : Owner(owner) {
      if (!Owner.IsSqlite()) Owner.Exec(QStringLiteral("SELECT pg_advisory_lock(2024061512)"), {});
    }
    ~TMigrationLock() {
      if (Owner.IsSqlite()) return;
      QSqlQuery unlock(Owner.Database());
      unlock.exec(QStringLiteral("SELECT pg_advisory_unlock(2024061512)"));
    }
  } lock(*this);
  for (;;) {
    TWrite write(*this);
    const int version = ReadSchemaVersion();
    if (version > kRegisterSchemaVersion)
      throw ERegisterError(ERegisterError::rkUnavailable, NewerVersionRefusal(version));
    if (version == kRegisterSchemaVersion) {
      write.Commit();
      return;
    }
    const int next = version + 1;
    for (const char* statement : IsSqlite() ? SqliteMigration(next) : PostgresMigration(next)) {
      Exec(QString::fromUtf8(statement), {});
    }
    // The version is a number we make, not a value from outside; PRAGMA takes no parameter.
    if (IsSqlite()) {
      Exec(QStringLiteral("PRAGMA user_version = %1").arg(next), {});
    } else {
      Exec(QStringLiteral("UPDATE corpulix_schema SET version = ?"), {next});
    }
    write.Commit();
  }
}

void TPatientRegister::WriteAudit(const char* action, std::optional<int64_t> patientId,
                                  std::optional<int64_t> examId) {
  const QVariant nullId(QMetaType::fromType<qlonglong>());
  Exec(QStringLiteral("INSERT INTO audit (at, who, action, patient_id, exam_id) VALUES (%1, ?, ?, ?, ?)")
           .arg(Now()),
       {FWho, QString::fromLatin1(action), patientId ? QVariant(qlonglong(*patientId)) : nullId,
        examId ? QVariant(qlonglong(*examId)) : nullId});
  Step("audit");
}

TFilingOutcome TPatientRegister::FileVisit(const TPatientIdentity& identity, const QString& sex,
                                           const TVisitMeasures& visit) {
  CheckIdentity(identity);
  if (!sex.isEmpty() && sex != QLatin1String("F") && sex != QLatin1String("M")) {
    Refuse(QStringLiteral("le sexe %1 n'est pas F ou M.").arg(Quoted(sex)));
  }
  if (!IsIsoDate(visit.ExamDate)) {
    Refuse(QStringLiteral("la date d'examen %1 n'est pas une date AAAA-MM-JJ.").arg(Quoted(visit.ExamDate)));
  }
  if (visit.HeightCm < kRegisterMinHeightCm || visit.HeightCm > kRegisterMaxHeightCm) {
    Refuse(QStringLiteral("la taille %1 cm n'est pas entre %2 et %3 cm.")
               .arg(visit.HeightCm)
               .arg(kRegisterMinHeightCm)
               .arg(kRegisterMaxHeightCm));
  }
  if (visit.WeightHalfKg < kRegisterMinWeightHalfKg || visit.WeightHalfKg > kRegisterMaxWeightHalfKg) {
    Refuse(QStringLiteral("le poids n'est pas entre %1 et %2 kg.")
               .arg(kRegisterMinWeightHalfKg / 2)
               .arg(kRegisterMaxWeightHalfKg / 2));
  }
  CheckText(visit.Note, "la remarque", kRegisterMaxNoteBytes);
  if (visit.Note.toUtf8().size() > kRegisterMaxNoteBytes) {
    Refuse(QStringLiteral("la remarque dépasse %1 octets : le registre ne la prend pas.")
               .arg(kRegisterMaxNoteBytes));
  }

  TFilingOutcome outcome;
  TWrite write(*this);
  // The unique identity key makes two rooms filing the same new patient at once meet on one row: the
  // second waits for the first, then updates the row the first made, and holds its lock until it
  // commits, so the exam steps below never interleave for one patient.
  outcome.PatientId =
      Single(QStringLiteral(
                 "INSERT INTO patient (surname, first_name, birth_date, sex, surname_key, first_name_key, "
                 "identity_key, created_at, modified_at) VALUES (?, ?, ?, ?, ?, ?, ?, %1, %1) "
                 "ON CONFLICT (identity_key) DO UPDATE SET "
                 "sex = coalesce(excluded.sex, patient.sex), modified_at = excluded.modified_at "
                 "RETURNING id")
                 .arg(Now()),
             {Text(identity.Surname), Text(identity.FirstName), NullableText(identity.BirthDate),
              NullableText(sex), Text(SearchKeyOf(identity.Surname)), Text(SearchKeyOf(identity.FirstName)),
              IdentityKeyOf(identity)})
          .toLongLong();
  Step("patient");
  const QVariant existing =
      Single(QStringLiteral("SELECT id FROM exam WHERE patient_id = ? AND exam_date = ?"),
             {qlonglong(outcome.PatientId), visit.ExamDate});
  if (existing.isValid() && !existing.isNull()) {
    outcome.ExamId = existing.toLongLong();
    outcome.Replaced = true;
    Exec(QStringLiteral(
             "UPDATE exam SET height_cm = ?, weight_half_kg = ?, note = ?, entered_at = %1, entered_by = ? "
             "WHERE id = ?")
             .arg(Now()),
         {visit.HeightCm, visit.WeightHalfKg, NullableText(visit.Note), FWho, qlonglong(outcome.ExamId)});
  } else {
    outcome.ExamId =
        Single(QStringLiteral(
                   "INSERT INTO exam (patient_id, exam_date, height_cm, weight_half_kg, note, entered_at, "
                   "entered_by) VALUES (?, ?, ?, ?, ?, %1, ?) RETURNING id")
                   .arg(Now()),
               {qlonglong(outcome.PatientId), visit.ExamDate, visit.HeightCm, visit.WeightHalfKg,
                NullableText(visit.Note), FWho})
            .toLongLong();
  }
  Step("exam");
  WriteAudit(outcome.Replaced ? "visit replaced" : "visit saved", outcome.PatientId, outcome.ExamId);
  outcome.VisitCount =
      Single(QStringLiteral("SELECT count(*) FROM exam WHERE patient_id = ?"), {qlonglong(outcome.PatientId)})
          .toInt();
  write.Commit();
  return outcome;
}

std::vector<TRegisterPatient> TPatientRegister::Patients(const QString& where,
                                                         const std::vector<QVariant>& values, int limit) {
  std::vector<QVariant> bound = values;
  bound.emplace_back(limit);
  // The matching ids first, sorted and cut to the limit, and only then their rows and visit
  // counts: counting the visits of every match before the cut would cost more than the search.
  QSqlQuery query = Exec(QStringLiteral("SELECT p.id, p.surname, p.first_name, p.birth_date, p.sex, %1, %2, "
                                        "(SELECT count(*) FROM exam e WHERE e.patient_id = p.id), "
                                        "(SELECT max(e.exam_date) FROM exam e WHERE e.patient_id = p.id) "
                                        "FROM (SELECT id FROM patient WHERE %3 "
                                        "ORDER BY surname_key, first_name_key, birth_date, id LIMIT ?) AS m "
                                        "JOIN patient p ON p.id = m.id "
                                        "ORDER BY p.surname_key, p.first_name_key, p.birth_date, p.id")
                             .arg(TimeColumn("p.created_at"), TimeColumn("p.modified_at"), where),
                         bound);
  std::vector<TRegisterPatient> patients;
  while (query.next()) {
    patients.push_back(PatientOfRow(query, 7, 8));
  }
  return patients;
}

namespace {

void CheckFilter(const TPatientFilter& filter) {
  CheckText(filter.Name, "le texte cherché", kRegisterMaxNameLength);
  for (const QString* date : {&filter.BornFrom, &filter.BornTo}) {
    if (!date->isEmpty() && !IsIsoDate(*date)) {
      Refuse(QStringLiteral("la date de naissance %1 n'est pas une date AAAA-MM-JJ.").arg(Quoted(*date)));
    }
  }
}

}  // namespace

TPatientPage TPatientRegister::ListPatients(const TPatientFilter& filter, TPatientOrder order,
                                            bool descending, const TPatientCursor* after, int pageSize) {
  CheckFilter(filter);
  pageSize = std::max(1, pageSize);
  // One row beyond the page says whether another page follows.
  const TListingStatement statement =
      PatientPageStatement(filter, order, descending, after, pageSize + 1, TimeColumn("p.created_at"),
                           TimeColumn("p.modified_at"));
  QSqlQuery query = Exec(statement.Sql, statement.Values);
  TPatientPage page;
  const int keys = ListingKeyCount(order);
  while (query.next()) {
    if (static_cast<int>(page.Patients.size()) == pageSize) {
      page.More = true;
      break;
    }
    page.Patients.push_back(PatientOfRow(query, 8, 7));
    page.Next.Keys.clear();
    for (int k = 0; k < keys; ++k) {
      const QVariant value = query.value(kListingKeyColumn + k);
      // Texts stay texts (an empty one is bound as '' rather than NULL), numbers numbers.
      page.Next.Keys.push_back(value.typeId() == QMetaType::QString ? Text(value.toString())
                                                                    : QVariant(value.toLongLong()));
    }
  }
  if (!page.More) page.Next = {};
  return page;
}

int TPatientRegister::CountPatients(const TPatientFilter& filter) {
  CheckFilter(filter);
  const TListingStatement statement = PatientCountStatement(filter);
  return Single(statement.Sql, statement.Values).toInt();
}

void TPatientRegister::RecordPatientExport(int64_t patientId) {
  TWrite write(*this);
  WriteAudit("exported", patientId, std::nullopt);
  write.Commit();
}

std::optional<TRegisterPatient> TPatientRegister::FindPatient(const TPatientIdentity& identity) {
  CheckIdentity(identity);
  std::vector<TRegisterPatient> found =
      Patients(QStringLiteral("identity_key = ?"), {IdentityKeyOf(identity)}, 1);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

std::vector<TRegisterPatient> TPatientRegister::SearchByName(const QString& prefix, int limit) {
  CheckText(prefix, "le texte cherché", kRegisterMaxNameLength);
  const QString key = SearchKeyOf(prefix);
  if (key.isEmpty()) return {};
  const QString bound = SearchKeyUpperBound(key);
  // Two ranges over the two indexed keys: each engine reads only the matching index entries.
  return Patients(
      QStringLiteral(
          "(surname_key >= ? AND surname_key < ?) OR (first_name_key >= ? AND first_name_key < ?)"),
      {key, bound, key, bound}, limit);
}

std::vector<TRegisterPatient> TPatientRegister::SearchByBirthDate(const QString& isoDate, int limit) {
  if (!IsIsoDate(isoDate)) {
    Refuse(QStringLiteral("la date de naissance %1 n'est pas une date AAAA-MM-JJ.").arg(Quoted(isoDate)));
  }
  return Patients(QStringLiteral("birth_date = ?"), {isoDate}, limit);
}

std::vector<TRegisterVisit> TPatientRegister::Visits(int64_t patientId) {
  QSqlQuery query =
      Exec(QStringLiteral("SELECT id, patient_id, exam_date, height_cm, weight_half_kg, note, %1, "
                          "entered_by FROM exam WHERE patient_id = ? ORDER BY exam_date")
               .arg(TimeColumn("entered_at")),
           {qlonglong(patientId)});
  std::vector<TRegisterVisit> visits;
  while (query.next()) {
    TRegisterVisit visit;
    visit.Id = query.value(0).toLongLong();
    visit.PatientId = query.value(1).toLongLong();
    visit.Measures = {query.value(2).toString(), query.value(3).toInt(), query.value(4).toInt(),
                      query.value(5).toString()};
    visit.EnteredAt = query.value(6).toString();
    visit.EnteredBy = query.value(7).toString();
    visits.push_back(std::move(visit));
  }
  return visits;
}

void TPatientRegister::Checkpoint() {
  if (!IsSqlite()) return;
  // The pages a deletion overwrote still sit in the write-ahead log until a checkpoint copies
  // them back; TRUNCATE then empties the log. A reader that holds an older snapshot can keep the
  // log from being emptied: its next checkpoint does it.
  QSqlQuery query(Database());
  query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

bool TPatientRegister::DeleteVisit(int64_t patientId, const QString& examDate) {
  if (!IsIsoDate(examDate)) {
    Refuse(QStringLiteral("la date d'examen %1 n'est pas une date AAAA-MM-JJ.").arg(Quoted(examDate)));
  }
  TWrite write(*this);
  const QVariant exam =
      Single(QStringLiteral("DELETE FROM exam WHERE patient_id = ? AND exam_date = ? RETURNING id"),
             {qlonglong(patientId), examDate});
  if (!exam.isValid() || exam.isNull()) return false;
  Step("exam");
  WriteAudit("visit deleted", patientId, exam.toLongLong());
  write.Commit();
  Checkpoint();
  return true;
}

bool TPatientRegister::DeletePatient(int64_t patientId) {
  TWrite write(*this);
  Exec(QStringLiteral("DELETE FROM exam WHERE patient_id = ?"), {qlonglong(patientId)});
  Step("exam");
  const QVariant patient =
      Single(QStringLiteral("DELETE FROM patient WHERE id = ? RETURNING id"), {qlonglong(patientId)});
  if (!patient.isValid() || patient.isNull()) return false;
  Step("patient");
  WriteAudit("patient deleted", patientId, std::nullopt);
  write.Commit();
  Checkpoint();
  return true;
}

std::vector<TAuditEntry> TPatientRegister::Audit() {
  QSqlQuery query =
      Exec(QStringLiteral("SELECT id, %1, who, action, patient_id, exam_id FROM audit ORDER BY id")
               .arg(TimeColumn("at")),
           {});
  std::vector<TAuditEntry> entries;
  while (query.next()) {
    TAuditEntry entry;
    entry.Id = query.value(0).toLongLong();
    entry.At = query.value(1).toString();
    entry.Who = query.value(2).toString();
    entry.Action = query.value(3).toString();
    if (!query.value(4).isNull()) entry.PatientId = query.value(4).toLongLong();
    if (!query.value(5).isNull()) entry.ExamId = query.value(5).toLongLong();
    entries.push_back(std::move(entry));
  }
  return entries;
}

QString TPatientRegister::IntegrityCheck() {
  if (!IsSqlite()) return QStringLiteral("ok");
  QSqlQuery query = Exec(QStringLiteral("PRAGMA integrity_check"), {});
  QStringList findings;
  while (query.next()) findings << query.value(0).toString();
  return findings.join(QLatin1Char('\n'));
}

namespace {

// Whether the SQLite file at `path` is a register of ours: it reads as a SQLite database on a
// read-only connection and carries our version and tables.
bool IsRegisterFile(const QString& path) {
  if (!HasSqliteHeader(path)) return false;
  const QString name = NextConnectionName() + QStringLiteral("-probe");
  bool isRegister = false;
  {
    QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    probe.setDatabaseName(path);
    probe.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (probe.open()) {
      QSqlQuery query(probe);
      if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next() && query.value(0).toInt() >= 1) {
        query.finish();
        isRegister =
            query.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                                      "('patient', 'exam', 'audit')")) &&
            query.next() && query.value(0).toInt() == 3;
      }
      query.finish();
    }
    probe.close();
  }
  QSqlDatabase::removeDatabase(name);
  return isRegister;
}

bool SameFile(const QString& a, const QString& b) {
  struct stat first {
  }, second{};
  return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

void TPatientRegister::BackUp(const QString& path) {
  if (IsSqlite() && SameFile(path, FAddress.Text)) {
    Refuse(QStringLiteral("%1 est le registre lui-même : la sauvegarde va dans un autre fichier.")
               .arg(Quoted(path)));
  }
  SaveRegisterCopy(
      path,
      [this](const QString& copyPath) {
        if (IsSqlite()) {
          // One consistent snapshot, written compact; the file name is a bound value too.
          Exec(QStringLiteral("VACUUM INTO ?"), {copyPath});
        } else {
          TRegisterAddress copyAddress;
          copyAddress.Text = copyPath;
          std::unique_ptr<TPatientRegister> copy = Open(copyAddress);
          CopyInto(*copy);
          copy->Checkpoint();
        }
      },
      IsRegisterFile);
  TWrite write(*this);
  WriteAudit("exported", std::nullopt, std::nullopt);
  write.Commit();
}

void TPatientRegister::CopyTo(TPatientRegister& target) {
  CopyInto(target);
  TWrite write(*this);
  WriteAudit("exported", std::nullopt, std::nullopt);
  write.Commit();
}

void TPatientRegister::CopyInto(TPatientRegister& target) {
  if (&target == this || (IsSqlite() && target.IsSqlite() && SameFile(target.FAddress.Text, FAddress.Text))) {
    Refuse(QStringLiteral("le registre ne peut pas être copié sur lui-même."));
  }
  // The source is read in one snapshot; the target is written in one transaction.
  Exec(IsSqlite() ? QStringLiteral("BEGIN")
                  : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"),
       {});
  struct TReadEnd {
    TPatientRegister& Source;
    ~TReadEnd() {
      QSqlQuery end(Source.Database());
      end.exec(QStringLiteral("COMMIT"));
    }
  } readEnd{*this};
  TWrite write(target);
  if (target.Single(QStringLiteral("SELECT count(*) FROM patient"), {}).toLongLong() > 0) {
    Refuse(QStringLiteral("le registre %1 contient déjà des patients : rien n'y est copié.")
               .arg(target.Shown()));
  }
  const QVariant nullText(QMetaType::fromType<QString>());
  {
    QSqlQuery patients = Exec(QStringLiteral("SELECT id, surname, first_name, birth_date, sex, surname_key, "
                                             "first_name_key, identity_key, %1, %2 FROM patient ORDER BY id")
                                  .arg(TimeColumn("created_at"), TimeColumn("modified_at")),
                              {});
    QSqlQuery insert(target.Database());
    insert.prepare(
        QStringLiteral("INSERT INTO patient (id, surname, first_name, birth_date, sex, surname_key, "
                       "first_name_key, identity_key, created_at, modified_at) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    while (patients.next()) {
      for (int column = 0; column < 10; ++column) {
        const QVariant value = patients.value(column);
        // The names and keys are NOT NULL texts, the birth date and sex nullable ones.
        const bool nullable = column == 3 || column == 4;
        insert.bindValue(column, column == 0                  ? value
                                 : nullable && value.isNull() ? nullText
                                                              : Text(value.toString()));
      }
      if (!insert.exec()) {
        throw ERegisterError(ERegisterError::rkUnavailable,
                             QStringLiteral("le registre %1 ne peut pas être écrit : %2.")
                                 .arg(target.Shown(), Reason(insert.lastError())));
      }
    }
  }
  {
    QSqlQuery exams =
        Exec(QStringLiteral("SELECT id, patient_id, exam_date, height_cm, weight_half_kg, note, %1, "
                            "entered_by FROM exam ORDER BY id")
                 .arg(TimeColumn("entered_at")),
             {});
    QSqlQuery insert(target.Database());
    insert.prepare(
        QStringLiteral("INSERT INTO exam (id, patient_id, exam_date, height_cm, weight_half_kg, note, "
                       "entered_at, entered_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    while (exams.next()) {
      insert.bindValue(0, exams.value(0).toLongLong());
      insert.bindValue(1, exams.value(1).toLongLong());
      insert.bindValue(2, exams.value(2).toString());
      insert.bindValue(3, exams.value(3).toInt());
      insert.bindValue(4, exams.value(4).toInt());
      insert.bindValue(5, exams.value(5).isNull() ? nullText : QVariant(exams.value(5).toString()));
      insert.bindValue(6, exams.value(6).toString());
      insert.bindValue(7, exams.value(7).toString());
      if (!insert.exec()) {
        throw ERegisterError(ERegisterError::rkUnavailable,
                             QStringLiteral("le registre %1 ne peut pas être écrit : %2.")
                                 .arg(target.Shown(), Reason(insert.lastError())));
      }
    }
  }
  {
    // The audit rows follow the target's own: they get its next ids.
    QSqlQuery audit =
        Exec(QStringLiteral("SELECT %1, who, action, patient_id, exam_id FROM audit ORDER BY id")
                 .arg(TimeColumn("at")),
             {});
    QSqlQuery insert(target.Database());
    insert.prepare(
        QStringLiteral("INSERT INTO audit (at, who, action, patient_id, exam_id) VALUES (?, ?, ?, ?, ?)"));
    const QVariant nullId(QMetaType::fromType<qlonglong>());
    while (audit.next()) {
      insert.bindValue(0, audit.value(0).toString());
      insert.bindValue(1, audit.value(1).toString());
      insert.bindValue(2, audit.value(2).toString());
      insert.bindValue(3, audit.value(3).isNull() ? nullId : QVariant(audit.value(3).toLongLong()));
      insert.bindValue(4, audit.value(4).isNull() ? nullId : QVariant(audit.value(4).toLongLong()));
      if (!insert.exec()) {
        throw ERegisterError(ERegisterError::rkUnavailable,
                             QStringLiteral("le registre %1 ne peut pas être écrit : %2.")
                                 .arg(target.Shown(), Reason(insert.lastError())));
      }
    }
  }
  if (!target.IsSqlite()) {
    // Rows copied with their ids leave the identity sequences behind them.
    for (const char* table : {"patient", "exam", "audit"}) {
      target.Exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                 "coalesce((SELECT max(id) FROM %1), 0) + 1, false)")
                      .arg(QLatin1String(table)),
                  {});
    }
  }
  write.Commit();
}

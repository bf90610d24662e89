/*
 * Builds the databases the register benchmarks read, from patients worked out of a running number,
 * so every run and process gets the same rows. The first call of Registers constructs the shared
 * object, which settles both addresses and fills the registers unless an earlier run left them.
 * Benchmarks then pick an engine through AddressOr, and call PatientNumber again to name a patient
 * that the filling stored.
 */
#include "bench/register/BenchRegisters.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "register/SearchKey.h"

namespace {

const char* const kSyllables[] = {"MAR", "TIN", "DU", "PONT", "LE",  "ROY",  "BER", "NARD",  "GAR", "NIER",
                                  "FAU", "RE",  "MO", "REAU", "LAM", "BERT", "RI",  "CHARD", "GI",  "RAUD"};
const char* const kFirstNames[] = {"Jean",   "Marie", "Élodie", "Pierre", "Anne",    "Luc",
                                   "Hélène", "Paul",  "Sophie", "Éric",   "Camille", "Louis"};

}  // namespace

// The number's base-20 digits, lowest first, choose the syllables: 4321 gives 1, 16, 10, hence
// TINRIFAU, with first name 4321 % 12 = 1, Marie. Surnames repeat after 8000, but the first name
// then shifts by 8000 % 12 = 8, so names stay distinct over the 10 000 patients. A negative number
// would index outside the tables.
TPatientIdentity PatientNumber(int n) {
  const QString surname = QString::fromLatin1(kSyllables[n % 20]) +
                          QString::fromLatin1(kSyllables[(n / 20) % 20]) +
                          QString::fromLatin1(kSyllables[(n / 400) % 20]);
  return {surname, QString::fromUtf8(kFirstNames[n % 12]),
          QDate(1930, 1, 1).addDays((n * 7919) % 27000).toString(Qt::ISODate)};
}

namespace {

// Fills an empty register in one transaction, the rows as the register writes them.
void Fill(const TRegisterAddress& address) {
  TPatientRegister::Open(address);  // the schema
  {
    // A named connection of its own; the block ends its handle's life before removeDatabase, which
    // needs the connection unused.
    QSqlDatabase database = QSqlDatabase::addDatabase(
        address.Engine == TRegisterAddress::reSqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
        QStringLiteral("fill"));
    if (address.Engine == TRegisterAddress::reSqlite) {
      database.setDatabaseName(address.Text);
    } else {
      QString error;
      database.setConnectOptions(PostgresConnectOptions(address.Text, error));
    }
    database.open();
    QSqlQuery query(database);
    query.exec(QStringLiteral("BEGIN"));
    QSqlQuery patient(database);
    patient.prepare(QStringLiteral(
        "INSERT INTO patient (id, surname, first_name, birth_date, sex, surname_key, "
        "first_name_key, identity_key, created_at, modified_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '2026-01-01T08:00:00.000Z', '2026-01-01T08:00:00.000Z')"));
    QSqlQuery exam(database);
    exam.prepare(QStringLiteral(
        "INSERT INTO exam (id, patient_id, exam_date, height_cm, weight_half_kg, note, "
        "entered_at, entered_by) VALUES (?, ?, ?, ?, ?, NULL, '2026-01-01T08:00:00.000Z', 'banc')"));
    for (int n = 0; n < kPatients; ++n) {
      const TPatientIdentity identity = PatientNumber(n);
      // Ids are the patient's number plus one, which the deletion benchmark relies on to spare
      // patients 4321 and 77.
      patient.addBindValue(n + 1);
      patient.addBindValue(identity.Surname);
      patient.addBindValue(identity.FirstName);
      patient.addBindValue(identity.BirthDate);
      patient.addBindValue(n % 2 ? QStringLiteral("F") : QStringLiteral("M"));
      patient.addBindValue(SearchKeyOf(identity.Surname));
      patient.addBindValue(SearchKeyOf(identity.FirstName));
      patient.addBindValue(IdentityKeyOf(identity));
      patient.exec();
      for (int v = 0; v < kVisitsEach; ++v) {
        // Consecutive across patients: n = 2, v = 3 gives exam 24.
        exam.addBindValue(n * kVisitsEach + v + 1);
        exam.addBindValue(n + 1);
        // A patient's visits lie 180 days apart and end in 2020 at the latest, clear of the dates
        // from 2030 on that the filing benchmark adds.
        exam.addBindValue(QDate(2016, 1, 1).addDays(v * 180 + n % 90).toString(Qt::ISODate));
        exam.addBindValue(150 + n % 40);
        exam.addBindValue(100 + (n + v) % 120);
        exam.exec();
      }
    }
    // Explicit ids do not advance PostgreSQL's sequences; without this the next generated id would
    // be 1 and collide.
    if (address.Engine == TRegisterAddress::rePostgres) {
      for (const char* table : {"patient", "exam"}) {
        query.exec(
            QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT max(id) FROM %1))")
                .arg(QLatin1String(table)));
      }
    }
    query.exec(QStringLiteral("COMMIT"));
    query.exec(QStringLiteral("ANALYZE"));  // both engines plan with the table sizes known
    // Queries keep hold of the connection, so they are let go before it closes.
    query = QSqlQuery();
    patient = QSqlQuery();
    exam = QSqlQuery();
    database.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

}  // namespace

TBenchRegisters::TBenchRegisters() {
  const QString kept = qEnvironmentVariable("CORPULIX_BENCH_REGISTERS");
  const QString folder = kept.isEmpty() ? Scratch.path() : kept;
  Sqlite = RegisterAddressOf(folder + QStringLiteral("/registre.sqlite"));
  const QString server = qEnvironmentVariable("CORPULIX_TEST_POSTGRES");
  HasPostgres = !server.isEmpty();
  // The search path makes the unqualified table names resolve to the schema banc.
  if (HasPostgres) Postgres = RegisterAddressOf(server + QStringLiteral(" options='-c search_path=banc'"));
  // The SQLite file's presence decides for both engines: when it exists, PostgreSQL is not filled
  // either.
  if (QFileInfo::exists(Sqlite.Text)) return;
  Fill(Sqlite);
  if (!HasPostgres) return;
  {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("schema"));
    QString error;
    database.setConnectOptions(PostgresConnectOptions(server, error));
    database.open();
    QSqlQuery(database).exec(QStringLiteral("DROP SCHEMA IF EXISTS banc CASCADE"));
    QSqlQuery(database).exec(QStringLiteral("CREATE SCHEMA banc"));
    database.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("schema"));
  Fill(Postgres);
}

TBenchRegisters& Registers() {
  static TBenchRegisters registers;
  return registers;
}

// On null the benchmark is already marked skipped, and the caller must return before using the
// address.
const TRegisterAddress* AddressOr(benchmark::State& state) {
  const TRegisterAddress* address = Registers().Of(static_cast<int>(state.range(0)));
  if (address == nullptr) state.SkipWithError("no PostgreSQL server: run through bench/register/run.sh");
  return address;
}

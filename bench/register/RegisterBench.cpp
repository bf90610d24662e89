// The patient register at a practice's size: 10 000 patients with 10 visits each (100 000 visits),
// on SQLite (a file in a temporary folder) and on PostgreSQL over its Unix socket (the server that
// bench/register/run.sh starts). Measured: opening (with SQLite's quick check), a search by a
// three-letter prefix, one patient's history with its results, filing one visit (committed and
// synced) and deleting one patient with all their visits.
//
//   bench/register/run.sh [build folder]     both engines, medians of 9 repetitions
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "register/PatientRegister.h"
#include "register/RegisterHistory.h"
#include "register/SearchKey.h"

namespace {

constexpr int kPatients = 10000;
constexpr int kVisitsEach = 10;

const char* const kSyllables[] = {"MAR", "TIN", "DU", "PONT", "LE",  "ROY",  "BER", "NARD",  "GAR", "NIER",
                                  "FAU", "RE",  "MO", "REAU", "LAM", "BERT", "RI",  "CHARD", "GI",  "RAUD"};
const char* const kFirstNames[] = {"Jean",   "Marie", "Élodie", "Pierre", "Anne",    "Luc",
                                   "Hélène", "Paul",  "Sophie", "Éric",   "Camille", "Louis"};

// The n-th patient: a surname of three syllables, a first name, a birth date.
TPatientIdentity PatientNumber(int n) {
  const QString surname = QString::fromLatin1(kSyllables[n % 20]) +
                          QString::fromLatin1(kSyllables[(n / 20) % 20]) +
                          QString::fromLatin1(kSyllables[(n / 400) % 20]);
  return {surname, QString::fromUtf8(kFirstNames[n % 12]),
          QDate(1930, 1, 1).addDays((n * 7919) % 27000).toString(Qt::ISODate)};
}

// Fills an empty register in one transaction, the rows as the register writes them.
void Fill(const TRegisterAddress& address) {
  TPatientRegister::Open(address);  // the schema
  {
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
        exam.addBindValue(n * kVisitsEach + v + 1);
        exam.addBindValue(n + 1);
        exam.addBindValue(QDate(2016, 1, 1).addDays(v * 180 + n % 90).toString(Qt::ISODate));
        exam.addBindValue(150 + n % 40);
        exam.addBindValue(100 + (n + v) % 120);
        exam.exec();
      }
    }
    if (address.Engine == TRegisterAddress::rePostgres) {
      for (const char* table : {"patient", "exam"}) {
        query.exec(
            QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT max(id) FROM %1))")
                .arg(QLatin1String(table)));
      }
    }
    query.exec(QStringLiteral("COMMIT"));
    query.exec(QStringLiteral("ANALYZE"));  // both engines plan with the table sizes known
    query = QSqlQuery();
    patient = QSqlQuery();
    exam = QSqlQuery();
    database.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// The two registers, made once: in the folder CORPULIX_BENCH_REGISTERS when it is set (and reused
// when a run filled it already), else in a temporary folder; on PostgreSQL in the schema "banc".
struct TBenchRegisters {
  QTemporaryDir Scratch;
  TRegisterAddress Sqlite;
  TRegisterAddress Postgres;
  bool HasPostgres = false;

  TBenchRegisters() {
    const QString kept = qEnvironmentVariable("CORPULIX_BENCH_REGISTERS");
    const QString folder = kept.isEmpty() ? Scratch.path() : kept;
    Sqlite = RegisterAddressOf(folder + QStringLiteral("/registre.sqlite"));
    const QString server = qEnvironmentVariable("CORPULIX_TEST_POSTGRES");
    HasPostgres = !server.isEmpty();
    if (HasPostgres) Postgres = RegisterAddressOf(server + QStringLiteral(" options='-c search_path=banc'"));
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
  const TRegisterAddress* Of(int engine) const {
    return engine == 0 ? &Sqlite : HasPostgres ? &Postgres : nullptr;
  }
};

TBenchRegisters& Registers() {
  static TBenchRegisters registers;
  return registers;
}

const TRegisterAddress* AddressOr(benchmark::State& state) {
  const TRegisterAddress* address = Registers().Of(static_cast<int>(state.range(0)));
  if (address == nullptr) state.SkipWithError("no PostgreSQL server: run through bench/register/run.sh");
  return address;
}

void BM_Open(benchmark::State& state) {
  const TRegisterAddress* address = AddressOr(state);
  if (address == nullptr) return;
  for (auto _ : state) {
    std::unique_ptr<TPatientRegister> opened = TPatientRegister::Open(*address);
    benchmark::DoNotOptimize(opened.get());
  }
}

void BM_SearchThreeLetters(benchmark::State& state) {
  const TRegisterAddress* address = AddressOr(state);
  if (address == nullptr) return;
  auto patientRegister = TPatientRegister::Open(*address);
  size_t found = 0;
  for (auto _ : state) found = patientRegister->SearchByName(QStringLiteral("gar")).size();
  state.counters["found"] = static_cast<double>(found);
}

void BM_History(benchmark::State& state) {
  const TRegisterAddress* address = AddressOr(state);
  if (address == nullptr) return;
  auto patientRegister = TPatientRegister::Open(*address);
  const TFormatSettings settings;
  const int64_t id = patientRegister->FindPatient(PatientNumber(4321))->Id;
  size_t visits = 0;
  for (auto _ : state) visits = PatientHistory(*patientRegister, id, settings).size();
  state.counters["visits"] = static_cast<double>(visits);
}

void BM_FileVisit(benchmark::State& state) {
  const TRegisterAddress* address = AddressOr(state);
  if (address == nullptr) return;
  auto patientRegister = TPatientRegister::Open(*address);
  static int day = 0;
  const TPatientIdentity patient = PatientNumber(77);
  for (auto _ : state) {
    patientRegister->FileVisit(patient, QStringLiteral("F"),
                               {QDate(2030, 1, 1).addDays(day++).toString(Qt::ISODate), 165, 121, QString()});
  }
}

void BM_DeletePatient(benchmark::State& state) {
  const TRegisterAddress* address = AddressOr(state);
  if (address == nullptr) return;
  auto patientRegister = TPatientRegister::Open(*address);
  // The last patients first; the two that the history and the filing use stay.
  static int next[2] = {kPatients, kPatients};
  int& id = next[state.range(0)];
  for (auto _ : state) {
    if (id == 4321 + 1 || id == 77 + 1) --id;
    if (id < 1) {
      state.SkipWithError("out of patients to delete");
      break;
    }
    patientRegister->DeletePatient(id--);
  }
}

// Wall-clock time: the work is the engines' and the disk's, hardly this process's CPU.
#define REGISTER_BENCH(name) \
  BENCHMARK(name)->ArgName("postgres")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
REGISTER_BENCH(BM_Open);
REGISTER_BENCH(BM_SearchThreeLetters);
REGISTER_BENCH(BM_History);
REGISTER_BENCH(BM_FileVisit);
REGISTER_BENCH(BM_DeletePatient);

// The resident set of this process now, in KiB (VmRSS).
long ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return -1;
}

// --memory=ENGINE: what holding the register open costs the program, in a process that has not
// touched a database yet (the registers were filled by an earlier run, --fill): the resident set
// before the register is opened, then with it open after a search and a history.
int MeasureMemory(int engine) {
  const QString folder = qEnvironmentVariable("CORPULIX_BENCH_REGISTERS");
  const QString server = qEnvironmentVariable("CORPULIX_TEST_POSTGRES");
  if (folder.isEmpty() || (engine == 1 && server.isEmpty())) return 1;
  const TRegisterAddress address =
      engine == 0 ? RegisterAddressOf(folder + QStringLiteral("/registre.sqlite"))
                  : RegisterAddressOf(server + QStringLiteral(" options='-c search_path=banc'"));
  const long before = ResidentKiB();
  {
    auto patientRegister = TPatientRegister::Open(address);
    patientRegister->SearchByName(QStringLiteral("gar"));
    PatientHistory(*patientRegister, patientRegister->FindPatient(PatientNumber(4321))->Id,
                   TFormatSettings{});
    const long open = ResidentKiB();
    std::printf("%s: resident %.2f MiB without the register, %.2f MiB with it open (+%.2f MiB)\n",
                engine == 0 ? "SQLite" : "PostgreSQL", before / 1024.0, open / 1024.0,
                (open - before) / 1024.0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  for (int i = 1; i < argc; ++i) {
    // The registers are made by a process of their own first, so that the process measured
    // starts from what the program has before it opens one.
    if (std::strcmp(argv[i], "--memory=sqlite") == 0) return MeasureMemory(0);
    if (std::strcmp(argv[i], "--memory=postgres") == 0) return MeasureMemory(1);
    if (std::strcmp(argv[i], "--fill") == 0) {
      Registers();
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  Registers();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

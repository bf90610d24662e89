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

#include "bench/register/BenchRegisters.h"
#include "register/PatientRegister.h"
#include "register/RegisterHistory.h"

namespace {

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

// One page of the patient list (100 patients with their visits' count and last date), as the
// register window reads it: the first page of everyone and the first of a three-letter search
// (with its count), in name order and in last-visit order (which works out every patient's last
// visit first), and a page from the middle of the register (after 5 000 patients).
void BM_ListPage(benchmark::State& state) {
  const TRegisterAddress* address = AddressOr(state);
  if (address == nullptr) return;
  auto patientRegister = TPatientRegister::Open(*address);
  const TPatientOrder order = state.range(1) == 0 ? poSurname : poLastVisit;
  const int where = static_cast<int>(state.range(2));  // 0 first page, 1 middle, 2 search "gar"
  const TPatientFilter filter{where == 2 ? QStringLiteral("gar") : QString(), {}, {}};
  TPatientCursor middle;
  if (where == 1) {
    for (int page = 0; page < 50; ++page)
      middle = patientRegister->ListPatients(filter, order, false, page ? &middle : nullptr, 100).Next;
  }
  size_t rows = 0;
  for (auto _ : state) {
    if (where == 2) benchmark::DoNotOptimize(patientRegister->CountPatients(filter));
    rows = patientRegister->ListPatients(filter, order, false, where == 1 ? &middle : nullptr, 100)
               .Patients.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// Wall-clock time: the work is the engines' and the disk's, hardly this process's CPU.
#define REGISTER_BENCH(name) \
  BENCHMARK(name)->ArgName("postgres")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
REGISTER_BENCH(BM_Open);
REGISTER_BENCH(BM_SearchThreeLetters);
REGISTER_BENCH(BM_History);
REGISTER_BENCH(BM_FileVisit);
// Before the deletions, which take patients out of the register for good.
BENCHMARK(BM_ListPage)
    ->ArgNames({"postgres", "lastvisit", "where"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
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

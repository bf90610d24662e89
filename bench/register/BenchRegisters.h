#pragma once
// The registers the register benchmarks measure: 10 000 patients with 10 visits each (100 000
// visits), on SQLite (a file) and on PostgreSQL over its Unix socket (the server that
// bench/register/run.sh starts), filled once as the register writes its rows.

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "register/PatientRegister.h"

inline constexpr int kPatients = 10000;
inline constexpr int kVisitsEach = 10;

// The n-th patient: a surname of three syllables, a first name, a birth date.
TPatientIdentity PatientNumber(int n);

// The two registers, made once: in the folder CORPULIX_BENCH_REGISTERS when it is set (and reused
// when a run filled it already), else in a temporary folder; on PostgreSQL in the schema "banc".
struct TBenchRegisters {
  QTemporaryDir Scratch;
  TRegisterAddress Sqlite;
  TRegisterAddress Postgres;
  bool HasPostgres = false;

  TBenchRegisters();
  // Engine 0 is SQLite, 1 PostgreSQL (null without a server).
  const TRegisterAddress* Of(int engine) const {
    return engine == 0 ? &Sqlite : HasPostgres ? &Postgres : nullptr;
  }
};

TBenchRegisters& Registers();

// The register of the benchmark's engine argument (range 0), or null with the benchmark skipped.
const TRegisterAddress* AddressOr(benchmark::State& state);

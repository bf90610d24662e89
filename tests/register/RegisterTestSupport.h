#pragma once
// What the register tests share: the two engines under test, each giving a fresh, empty register
// per test (a file in a temporary folder; a schema of its own on the tests' PostgreSQL server),
// raw SQL on a register's database for setting up what the program would never write, and the
// helper program that files visits from other processes.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "register/PatientRegister.h"

// The statement throws ERegisterError whose message contains `part` (UTF-8).
#define EXPECT_REGISTER_ERROR(statement, part)                                                        \
  do {                                                                                                \
    try {                                                                                             \
      statement;                                                                                      \
      ADD_FAILURE() << #statement " did not throw";                                                   \
    } catch (const ERegisterError& corpulix_e_) {                                                     \
      EXPECT_NE(std::string(corpulix_e_.what()).find(part), std::string::npos) << corpulix_e_.what(); \
    }                                                                                                 \
  } while (false)

enum TEngineKind { ekSqlite, ekPostgres };

// The libpq address of the tests' PostgreSQL server (with_postgres.sh), empty when not run under it.
QString TestPostgresAddress();

// A fresh register's place for one test.
class TTestRegisterPlace {
public:
  explicit TTestRegisterPlace(TEngineKind engine);
  ~TTestRegisterPlace();
  TEngineKind Engine() const { return FEngine; }
  // The address of this test's register (not made until opened).
  const TRegisterAddress& Address() const { return FAddress; }
  // Another register's address of the same engine, also fresh.
  TRegisterAddress Other(const QString& name) const;
  // The temporary folder (SQLite) where a test may put files.
  QString Folder() const { return FFolder.path(); }
  // Runs `sql` on the database behind `address` outside the program; false with `error` on failure.
  bool RawSql(const TRegisterAddress& address, const QStringList& statements, QString* error = nullptr) const;
  QString RawValue(const TRegisterAddress& address, const QString& sql) const;

private:
  TEngineKind FEngine;
  QTemporaryDir FFolder;
  TRegisterAddress FAddress;
  QString FSchema;
  mutable std::vector<QString> FSchemas;
};

std::string EngineName(TEngineKind engine);

// Runs the helper program `register_filer` with `arguments`; returns its standard output lines and
// sets `exitStatus` (-signal when it was killed by a signal).
QStringList RunFiler(const QStringList& arguments, int& exitStatus);
// Starts `count` filers at once, each with its arguments, and waits for all; returns their outputs.
std::vector<QStringList> RunFilersAtOnce(const std::vector<QStringList>& arguments,
                                         std::vector<int>& exitStatuses);

// The permission bits of a file (07777 when it cannot be read).
mode_t ModeOf(const QString& path);

// The bytes of a file, for byte-for-byte comparisons.
QByteArray FileBytes(const QString& path);

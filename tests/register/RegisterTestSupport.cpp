#include "RegisterTestSupport.h"

#include <sys/stat.h>

#include <atomic>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

std::atomic<int> gPlaceCounter{0};

QString FilerProgram() { return qEnvironmentVariable("CORPULIX_REGISTER_FILER"); }

}  // namespace

QString TestPostgresAddress() { return qEnvironmentVariable("CORPULIX_TEST_POSTGRES"); }

std::string EngineName(TEngineKind engine) { return engine == ekSqlite ? "SQLite" : "PostgreSQL"; }

TTestRegisterPlace::TTestRegisterPlace(TEngineKind engine) : FEngine(engine) {
  FAddress = Other(QStringLiteral("registre"));
}

TRegisterAddress TTestRegisterPlace::Other(const QString& name) const {
  if (FEngine == ekSqlite)
    return RegisterAddressOf(FFolder.path() + QLatin1Char('/') + name + QStringLiteral(".sqlite"));
  // A schema of its own per register: the address puts it first on the search path.
  const QString schema = QStringLiteral("t%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(gPlaceCounter.fetch_add(1))
                             .arg(name.toLower());
  TRegisterAddress base = RegisterAddressOf(TestPostgresAddress());
  RawSql(base, {QStringLiteral("CREATE SCHEMA %1").arg(schema)});
  FSchemas.push_back(schema);
  return RegisterAddressOf(TestPostgresAddress() +
                           QStringLiteral(" options='-c search_path=%1'").arg(schema));
}

TTestRegisterPlace::~TTestRegisterPlace() {
  if (FEngine != ekPostgres) return;
  for (const QString& schema : FSchemas) {
    RawSql(RegisterAddressOf(TestPostgresAddress()), {QStringLiteral("SET client_min_messages = warning"),
                                                      QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema)});
  }
}

bool TTestRegisterPlace::RawSql(const TRegisterAddress& address, const QStringList& statements,
                                QString* error) const {
  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("raw-%1").arg(counter.fetch_add(1));
  bool ok = true;
  {
    QSqlDatabase database;
    if (address.Engine == TRegisterAddress::reSqlite) {
      database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      database.setDatabaseName(address.Text);
    } else {
      QString parseError;
      database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
      database.setConnectOptions(PostgresConnectOptions(address.Text, parseError));
    }
    ok = database.open();
    if (!ok && error != nullptr) *error = database.lastError().text();
    for (const QString& statement : statements) {
      if (!ok) break;
      QSqlQuery query(database);
      ok = query.exec(statement);
      if (!ok && error != nullptr) *error = query.lastError().text();
    }
    database.close();
  }
  QSqlDatabase::removeDatabase(name);
  return ok;
}

QString TTestRegisterPlace::RawValue(const TRegisterAddress& address, const QString& sql) const {
  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("rawvalue-%1").arg(counter.fetch_add(1));
  QString value;
  {
    QSqlDatabase database;
    if (address.Engine == TRegisterAddress::reSqlite) {
      database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      database.setDatabaseName(address.Text);
      database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    } else {
      QString parseError;
      database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
      database.setConnectOptions(PostgresConnectOptions(address.Text, parseError));
    }
    if (database.open()) {
      QSqlQuery query(database);
      if (query.exec(sql) && query.next()) value = query.value(0).toString();
    }
    database.close();
  }
  QSqlDatabase::removeDatabase(name);
  return value;
}

QStringList RunFiler(const QStringList& arguments, int& exitStatus) {
  std::vector<int> statuses;
  std::vector<QStringList> outputs = RunFilersAtOnce({arguments}, statuses);
  exitStatus = statuses.front();
  return outputs.front();
}

std::vector<QStringList> RunFilersAtOnce(const std::vector<QStringList>& arguments,
                                         std::vector<int>& exitStatuses) {
  std::vector<std::unique_ptr<QProcess>> processes;
  for (const QStringList& list : arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(FilerProgram(), list);
    processes.push_back(std::move(process));
  }
  std::vector<QStringList> outputs;
  exitStatuses.clear();
  for (auto& process : processes) {
    // Bounded: a filer that hangs fails the test instead of holding it.
    process->waitForFinished(120000);
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(5000);
      exitStatuses.push_back(-1000);
    } else if (process->exitStatus() == QProcess::CrashExit) {
      exitStatuses.push_back(-9);  // QProcess does not tell which signal; the filer only ever SIGKILLs itself
    } else {
      exitStatuses.push_back(process->exitCode());
    }
    outputs.push_back(
        QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
  }
  return outputs;
}

mode_t ModeOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 07777;
  return info.st_mode & 07777;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

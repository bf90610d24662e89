// Files visits into a register from a process of its own, for the tests of several writers at
// once and of writers killed part-way:
//   register_filer ADDRESS SURNAME COUNT FIRST_DAY [STEP:N]
// files COUNT visits of the patient SURNAME (first name "Jean", born 1970-01-01) on the days
// FIRST_DAY, FIRST_DAY + 1, ... after 2000-01-01, and prints "ok DATE" once each is acknowledged.
// With STEP:N it kills itself (SIGKILL) at the N-th time a write reaches STEP.
#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QDate>

#include "register/PatientRegister.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 5) {
    std::fprintf(stderr, "usage: register_filer ADDRESS SURNAME COUNT FIRST_DAY [STEP:N]\n");
    return 2;
  }
  const int count = arguments[3].toInt();
  const int firstDay = arguments[4].toInt();
  QString killStep;
  int killAt = 0;
  if (arguments.size() > 5) {
    killStep = arguments[5].section(QLatin1Char(':'), 0, 0);
    killAt = arguments[5].section(QLatin1Char(':'), 1).toInt();
  }
  try {
    std::unique_ptr<TPatientRegister> patientRegister =
        TPatientRegister::Open(RegisterAddressOf(arguments[1]));
    int reached = 0;
    patientRegister->SetStepHook([&](const char* step) {
      if (killAt > 0 && killStep == QLatin1String(step) && ++reached == killAt) std::raise(SIGKILL);
    });
    const TPatientIdentity identity{arguments[2], QStringLiteral("Jean"), QStringLiteral("1970-01-01")};
    for (int i = 0; i < count; ++i) {
      const QString date = QDate(2000, 1, 1).addDays(firstDay + i).toString(Qt::ISODate);
      patientRegister->FileVisit(identity, QStringLiteral("M"), {date, 170, 130 + i % 50, QString()});
      std::printf("ok %s\n", date.toUtf8().constData());
      std::fflush(stdout);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "register_filer: %s\n", error.what());
    return 1;
  }
  return 0;
}

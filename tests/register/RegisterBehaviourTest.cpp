// The register's behaviour, one table of tests run against both engines: a SQLite file in a
// temporary folder and a real PostgreSQL server started for the tests (with_postgres.sh).
#include <cstring>
#include <map>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "RegisterTestSupport.h"
#include "register/RegisterHistory.h"
#include "register/detail/RegisterSchema.h"

namespace {

// Files visits through TPatientRegister, then checks what comes back from its own queries and,
// where those cannot tell, from raw SQL on the same store. A fixture gives every test a fresh
// place for a register, and the engine is the test parameter, so each body runs once per engine
// and branches only where the engines differ. A second fixture builds on the first and fills the
// register with seven patients for the tests of sorting, paging and filtering. Some tests start
// separate filer processes to check concurrent and interrupted saves. Without a PostgreSQL address
// the tests of that engine are skipped, not failed.
const TPatientIdentity kDupont{QStringLiteral("DUPONT"), QStringLiteral("Jean"),
                               QStringLiteral("1974-09-12")};

// The weight is in half kilos, so 161 means 80.5 kg. The values fill TVisitMeasures by position:
// date, height, weight, note.
TVisitMeasures Visit(const char* date, int height, int halfKg, const QString& note = {}) {
  return {QString::fromLatin1(date), height, halfKg, note};
}

// PatientHistory returns its results as formatted text, so the expected strings such as "24,30"
// depend on these separators.
TFormatSettings French() {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = " ";
  return settings;
}

class RegisterBehaviour : public testing::TestWithParam<TEngineKind> {
protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no body ever meets the FPlace that
    // is still null here.
    if (GetParam() == ekPostgres && TestPostgresAddress().isEmpty()) {
      GTEST_SKIP() << "no PostgreSQL server: run under tests/register/with_postgres.sh (ctest does)";
    }
    FPlace = std::make_unique<TTestRegisterPlace>(GetParam());
  }
  // Each call opens the same address again, which lets a test close a register and look at what
  // was really kept.
  std::unique_ptr<TPatientRegister> Open() { return TPatientRegister::Open(FPlace->Address()); }
  TTestRegisterPlace& Place() { return *FPlace; }

  // Owned by the fixture, so it outlives the registers a test body holds in local variables.
  std::unique_ptr<TTestRegisterPlace> FPlace;
};

// Every visit's measures of one patient, oldest first.
std::vector<TVisitMeasures> MeasuresOf(TPatientRegister& patientRegister, const TPatientIdentity& identity) {
  // An unknown patient gives an empty list, the same as a patient with no visits; a test that must
  // tell them apart has to call FindPatient itself.
  std::vector<TVisitMeasures> measures;
  if (const auto patient = patientRegister.FindPatient(identity)) {
    for (const TRegisterVisit& visit : patientRegister.Visits(patient->Id))
      measures.push_back(visit.Measures);
  }
  return measures;
}

TEST_P(RegisterBehaviour, AVisitIsKeptAsMeasuredAndShownWithTheWorksheetsResults) {
  auto patientRegister = Open();
  EXPECT_EQ(patientRegister->SchemaVersion(), kRegisterSchemaVersion);
  // The later visit is filed first, so the order checked in the history below must come from the
  // exam dates, not from the order of filing.
  const TFilingOutcome second =
      patientRegister->FileVisit(kDupont, QStringLiteral("M"), Visit("2026-09-12", 182, 161));
  const TFilingOutcome first =
      patientRegister->FileVisit(kDupont, {}, Visit("2025-03-01", 182, 170, QStringLiteral("à jeun")));
  EXPECT_FALSE(second.Replaced);
  EXPECT_EQ(first.VisitCount, 2);
  EXPECT_EQ(first.PatientId, second.PatientId);

  const std::vector<THistoryEntry> history = PatientHistory(*patientRegister, first.PatientId, French());
  // An ASSERT, not an EXPECT: the lines below index both entries and must not run on a shorter
  // list.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].Visit.Measures, Visit("2025-03-01", 182, 170, QStringLiteral("à jeun")));
  EXPECT_EQ(history[1].Visit.Measures, Visit("2026-09-12", 182, 161));
  // 182 cm and 80.5 kg, as the worksheet shows them.
  EXPECT_EQ(history[1].Results.BodyMassIndex, "24,30");
  // The weights are in kilos with two decimals, and the difference agrees with the others: 80.50 -
  // 71.22 = 9.28.
  EXPECT_EQ(history[1].Results.IdealWeight, "71,22");
  EXPECT_EQ(history[1].Results.MinimalWeight, "59,62");
  EXPECT_EQ(history[1].Results.MaximalWeight, "82,81");
  EXPECT_EQ(history[1].Results.DifferentialWeight, "9,28");
  // The test passes neither a user nor a time when filing, so the register has to supply both; the
  // final Z marks the time as UTC.
  EXPECT_FALSE(history[1].Visit.EnteredBy.isEmpty());
  EXPECT_TRUE(history[1].Visit.EnteredAt.endsWith(QLatin1Char('Z')))
      << history[1].Visit.EnteredAt.toStdString();

  const auto patient = patientRegister->FindPatient(kDupont);
  ASSERT_TRUE(patient);
  EXPECT_EQ(patient->Sex, "M");  // a visit that gives no sex keeps the one known
  EXPECT_EQ(patient->VisitCount, 2);
}

// Five filings under four identities must make four patients, each identity differing from kDupont
// in one field at most.
TEST_P(RegisterBehaviour, ThePatientIsTheSurnameFirstNameAndBirthDate) {
  auto patientRegister = Open();
  const TPatientIdentity noBirthDate{kDupont.Surname, kDupont.FirstName, {}};
  const TPatientIdentity otherBirthDate{kDupont.Surname, kDupont.FirstName, QStringLiteral("1980-01-02")};
  const TPatientIdentity otherFirstName{kDupont.Surname, QStringLiteral("Jeanne"), kDupont.BirthDate};
  const int64_t id = patientRegister->FileVisit(kDupont, {}, Visit("2026-01-01", 170, 120)).PatientId;
  const int64_t withoutDate =
      patientRegister->FileVisit(noBirthDate, {}, Visit("2026-01-01", 170, 120)).PatientId;
  // An empty birth date must equal another empty one. In SQL two NULLs do not compare equal, so a
  // lookup that relied on that would make a second patient here.
  EXPECT_EQ(patientRegister->FileVisit(noBirthDate, {}, Visit("2026-01-02", 170, 120)).PatientId,
            withoutDate);
  EXPECT_NE(patientRegister->FileVisit(otherBirthDate, {}, Visit("2026-01-01", 170, 120)).PatientId, id);
  EXPECT_NE(patientRegister->FileVisit(otherFirstName, {}, Visit("2026-01-01", 170, 120)).PatientId, id);
  EXPECT_NE(withoutDate, id);
  EXPECT_EQ(patientRegister->SearchByName(QStringLiteral("dupont")).size(), 4u);
  EXPECT_EQ(patientRegister->FindPatient(noBirthDate)->VisitCount, 2);
  // FindPatient compares the names exactly, case included, while the search two lines up ignores
  // case. Filing under "jean" would therefore not reach this patient by this lookup.
  EXPECT_FALSE(patientRegister->FindPatient({kDupont.Surname, QStringLiteral("jean"), kDupont.BirthDate}));
}

TEST_P(RegisterBehaviour, TheSameDayAgainReplacesTheVisitAndSaysSo) {
  auto patientRegister = Open();
  const TFilingOutcome first = patientRegister->FileVisit(kDupont, {}, Visit("2026-09-12", 182, 161));
  // Height, weight and note all differ from the first filing, so the comparison below shows that
  // the whole visit was replaced and not just one field.
  const TFilingOutcome again = patientRegister->FileVisit(
      kDupont, {}, Visit("2026-09-12", 181, 160, QStringLiteral("pesé deux fois")));
  EXPECT_TRUE(again.Replaced);
  EXPECT_EQ(again.ExamId, first.ExamId);
  EXPECT_EQ(again.VisitCount, 1);
  EXPECT_EQ(MeasuresOf(*patientRegister, kDupont),
            std::vector<TVisitMeasures>{Visit("2026-09-12", 181, 160, QStringLiteral("pesé deux fois"))});
  // The replaced measures are gone from the visits, but the audit keeps one row per filing, oldest
  // first, both pointing to the same exam.
  const std::vector<TAuditEntry> audit = patientRegister->Audit();
  ASSERT_EQ(audit.size(), 2u);
  EXPECT_EQ(audit[0].Action, "visit saved");
  EXPECT_EQ(audit[1].Action, "visit replaced");
  EXPECT_EQ(audit[1].ExamId, first.ExamId);
}

TEST_P(RegisterBehaviour, SearchFindsAPrefixOfEitherNameWithoutAccentsOrCase) {
  auto patientRegister = Open();
  const struct {
    const char* Surname;
    const char* FirstName;
    const char* BirthDate;
  } patients[] = {{"ÉLODIE", "Marc", "1990-05-04"},
                  {"DUPONT", "Éloïse", "1974-09-12"},
                  {"LŒUVRE", "Anne", ""},
                  {"MARTIN", "Hélène", "1974-09-12"},
                  {"DELORME", "Paul", ""}};
  for (const auto& p : patients) {
    // There is no separate call to add a patient: filing a first visit creates the row, so each
    // patient here needs one.
    patientRegister->FileVisit(
        {QString::fromUtf8(p.Surname), QString::fromUtf8(p.FirstName), QString::fromUtf8(p.BirthDate)}, {},
        Visit("2026-01-01", 170, 120));
  }
  // Joins the surnames in the order returned, so the expected strings check the sorting as well as
  // the selection.
  auto names = [&](const std::vector<TRegisterPatient>& found) {
    QStringList list;
    for (const TRegisterPatient& patient : found) list << patient.Identity.Surname;
    return list.join(QLatin1Char(' ')).toStdString();
  };
  // "Eloi" must find Éloïse but not ÉLODIE, and "lor" must not find DELORME. The ligature matches
  // both ways, as "loeuvre" and as "lœ". "%" and "_" are wildcards in SQL LIKE: taken as such they
  // would match all five patients, so they have to be searched as plain characters.
  const struct {
    const char* Text;
    const char* Found;
  } cases[] = {
      {"élo", "DUPONT ÉLODIE"},  // both names, in surname order
      {"ELO", "DUPONT ÉLODIE"}, {"Eloi", "DUPONT"}, {"loeuvre", "LŒUVRE"},
      {"lœ", "LŒUVRE"},         {"hel", "MARTIN"},  {"lor", ""},  // a prefix, not anywhere in the name
      {"m", "ÉLODIE MARTIN"},   {"%", ""},          {"_", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names(patientRegister->SearchByName(QString::fromUtf8(c.Text))), c.Found) << c.Text;
  }
  EXPECT_EQ(names(patientRegister->SearchByBirthDate(QStringLiteral("1974-09-12"))), "DUPONT MARTIN");
  // The second argument is a limit: "m" matches two patients, and only one may come back.
  EXPECT_EQ(patientRegister->SearchByName(QStringLiteral("m"), 1).size(), 1u);
}

TEST_P(RegisterBehaviour, DeletingAVisitOrAPatientLeavesOnlyTheAudit) {
  auto patientRegister = Open();
  const TPatientIdentity other{QStringLiteral("MARTIN"), QStringLiteral("Anne"), {}};
  patientRegister->FileVisit(kDupont, {}, Visit("2025-03-01", 182, 170));
  const int64_t id = patientRegister->FileVisit(kDupont, {}, Visit("2026-09-12", 182, 161)).PatientId;
  patientRegister->FileVisit(other, {}, Visit("2026-09-12", 160, 110));

  // Deleting returns whether there was something to delete. The repeated call returns false and
  // adds no audit row, as the list of actions below shows.
  EXPECT_TRUE(patientRegister->DeleteVisit(id, QStringLiteral("2025-03-01")));
  EXPECT_FALSE(patientRegister->DeleteVisit(id, QStringLiteral("2025-03-01")));
  EXPECT_EQ(MeasuresOf(*patientRegister, kDupont),
            std::vector<TVisitMeasures>{Visit("2026-09-12", 182, 161)});
  EXPECT_TRUE(patientRegister->DeletePatient(id));
  EXPECT_FALSE(patientRegister->DeletePatient(id));
  EXPECT_FALSE(patientRegister->FindPatient(kDupont));
  // The visits of an id that no longer exists are an empty list, not an error.
  EXPECT_TRUE(patientRegister->Visits(id).empty());
  EXPECT_EQ(MeasuresOf(*patientRegister, other).size(), 1u);
  QStringList actions;
  for (const TAuditEntry& entry : patientRegister->Audit()) {
    actions << entry.Action;
    EXPECT_FALSE(entry.Who.isEmpty());
  }
  // Three saves, one deleted visit and one deleted patient make five rows. The visit that goes
  // with the patient gets no row of its own.
  EXPECT_EQ(actions.join(QLatin1Char(',')).toStdString(),
            "visit saved,visit saved,visit saved,visit deleted,patient deleted");
  // Asked of the table directly, since exam rows left without their patient might not show through
  // the register's own calls.
  EXPECT_EQ(Place().RawValue(Place().Address(),
                             QStringLiteral("SELECT count(*) FROM exam WHERE patient_id = %1").arg(id)),
            "0");
  // The audit cannot be rewritten, even by hand.
  QString error;
  // RawSql returns false when a statement fails, so the refusal has to come from the database
  // itself; the register's own code is not involved.
  EXPECT_FALSE(Place().RawSql(Place().Address(), {QStringLiteral("DELETE FROM audit")}, &error));
  EXPECT_FALSE(Place().RawSql(Place().Address(), {QStringLiteral("UPDATE audit SET who = 'x'")}, &error));
  EXPECT_EQ(patientRegister->Audit().size(), 5u);
}

// Hostile values: each is stored and read back exactly, or refused with a French line and the
// register left unchanged.
TEST_P(RegisterBehaviour, HostileValuesAreStoredExactlyOrRefused) {
  auto patientRegister = Open();
  // An ordinary visit, checked again at the end to show that none of the cases disturbed it.
  patientRegister->FileVisit(kDupont, {}, Visit("2026-01-01", 170, 120));
  QString everyCharacter;
  // Covers U+0001 to U+02FE, 766 characters; zero is left out because NUL must be refused. The
  // string is also filed as both names, so a longer range must still fit within
  // kRegisterMaxNameLength.
  for (char32_t c = 1; c < 0x2FF; ++c) everyCharacter += QString::fromUcs4(&c, 1);
  // Two code points beyond U+FFFF, each a surrogate pair in a QString and four bytes in UTF-8. The
  // 2 counts code points, not UTF-16 units.
  everyCharacter += QString::fromUcs4(U"\U0001F600\U0010FFFD", 2);
  // 1,000,000 characters, just under the 1,048,576 of 1 MiB. The refused note further down has
  // 1,048,577.
  const QString megabyteNote = QString(1000 * 1000, QLatin1Char('x'));
  // Stored chooses the branch taken in the loop. The limits are tested from just outside: 49 and
  // 251 cm, and 19 and 501 half kilos, which are 9.5 and 250.5 kg. The longest names use
  // characters that take two and three bytes in UTF-8, so the name limit has to count characters
  // and not bytes. A stored case needs an identity that no other stored case uses, because its
  // patient is expected to have exactly one visit.
  const struct {
    const char* Name;
    TPatientIdentity Identity;
    TVisitMeasures Measures;
    bool Stored;
  } cases[] = {
      {"quotes",
       {QStringLiteral("O'BRIEN \"LE\" `X`"), QStringLiteral("Ma'rie"), {}},
       Visit("2026-01-02", 170, 120),
       true},
      {"injection",
       {QStringLiteral("'); DROP TABLE patient;--"), QStringLiteral("\\' OR 1=1 --"), {}},
       Visit("2026-01-02", 170, 120, QStringLiteral("'); DELETE FROM exam;--")),
       true},
      {"every character but NUL",
       {everyCharacter, everyCharacter, {}},
       Visit("2026-01-02", 170, 120, everyCharacter),
       true},
      {"1 MB note", {QStringLiteral("NOTE"), {}, {}}, Visit("2026-01-02", 170, 120, megabyteNote), true},
      {"names of a name field's length",
       {QString(kRegisterMaxNameLength, QChar(u'É')), QString(kRegisterMaxNameLength, QChar(u'ﷺ')), {}},
       Visit("2026-01-02", 170, 120),
       true},
      {"NUL",
       {QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B"), {}, {}},
       Visit("2026-01-02", 170, 120),
       false},
      {"lone surrogate", {QString(QChar(0xD800)), {}, {}}, Visit("2026-01-02", 170, 120), false},
      {"note over 1 MiB",
       {QStringLiteral("NOTE"), {}, {}},
       Visit("2026-01-02", 170, 120, QString(1024 * 1024 + 1, QLatin1Char('x'))),
       false},
      {"name too long",
       {QString(kRegisterMaxNameLength + 1, QLatin1Char('A')), {}, {}},
       Visit("2026-01-02", 170, 120),
       false},
      {"bad birth date",
       {QStringLiteral("A"), {}, QStringLiteral("1974-02-30")},
       Visit("2026-01-02", 170, 120),
       false},
      {"date as SQL",
       {QStringLiteral("A"), {}, QStringLiteral("' OR ''='")},
       Visit("2026-01-02", 170, 120),
       false},
      {"bad exam date", {QStringLiteral("A"), {}, {}}, Visit("2026-13-01", 170, 120), false},
      {"height too small", {QStringLiteral("A"), {}, {}}, Visit("2026-01-02", 49, 120), false},
      {"height too large", {QStringLiteral("A"), {}, {}}, Visit("2026-01-02", 251, 120), false},
      {"weight too small", {QStringLiteral("A"), {}, {}}, Visit("2026-01-02", 170, 19), false},
      {"weight too large", {QStringLiteral("A"), {}, {}}, Visit("2026-01-02", 170, 501), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every filing adds an audit row, so an unchanged count after a refusal shows that nothing was
    // recorded.
    const size_t auditBefore = patientRegister->Audit().size();
    if (c.Stored) {
      patientRegister->FileVisit(c.Identity, {}, c.Measures);
      EXPECT_EQ(MeasuresOf(*patientRegister, c.Identity), std::vector<TVisitMeasures>{c.Measures});
      const auto patient = patientRegister->FindPatient(c.Identity);
      ASSERT_TRUE(patient);
      EXPECT_EQ(patient->Identity, c.Identity);
    } else {
      // A return without an exception reaches ADD_FAILURE. An exception of another type is not
      // caught here, and GoogleTest then fails the test.
      try {
        patientRegister->FileVisit(c.Identity, {}, c.Measures);
        ADD_FAILURE() << "taken";
      } catch (const ERegisterError& error) {
        EXPECT_EQ(error.Kind(), ERegisterError::rkRefusedValue);
        EXPECT_FALSE(error.Message().isEmpty());
      }
      EXPECT_EQ(patientRegister->Audit().size(), auditBefore);
    }
  }
  EXPECT_EQ(MeasuresOf(*patientRegister, kDupont).size(), 1u);
  // Finds the patient stored by the injection case, which shows both that the table still exists
  // and that the search text is treated as data.
  EXPECT_EQ(patientRegister->SearchByName(QStringLiteral("'); DROP")).size(), 1u);
}

TEST_P(RegisterBehaviour, ARegisterOfANewerVersionIsRefusedAndLeftAsItWas) {
  // The register is a temporary, closed at the end of this statement, so it is not open while the
  // version is changed underneath it.
  Open()->FileVisit(kDupont, {}, Visit("2026-01-01", 170, 120));
  const TRegisterAddress& address = Place().Address();
  // A SQLite register keeps its version in the file's user_version, a PostgreSQL one in a table of
  // its own.
  ASSERT_TRUE(Place().RawSql(
      address, {GetParam() == ekSqlite ? QStringLiteral("PRAGMA user_version = 99")
                                       : QStringLiteral("UPDATE corpulix_schema SET version = 99")}));
  // Taken after the version was changed, so any difference found later comes from the refused
  // opening.
  const QByteArray before = GetParam() == ekSqlite ? FileBytes(address.Text) : QByteArray();
  try {
    TPatientRegister::Open(address);
    ADD_FAILURE() << "opened";
  } catch (const ERegisterError& error) {
    EXPECT_NE(error.Message().indexOf(QStringLiteral("version 99, plus récente")), -1) << error.what();
  }
  if (GetParam() == ekSqlite) {
    EXPECT_EQ(FileBytes(address.Text), before);
  } else {
    EXPECT_EQ(Place().RawValue(address, QStringLiteral("SELECT version FROM corpulix_schema")), "99");
  }
  // Read with raw SQL, because the register can no longer be opened to ask it.
  EXPECT_EQ(Place().RawValue(address, QStringLiteral("SELECT count(*) FROM exam")), "1");
}

// A register of each earlier version, as that version left it, opens and keeps everything.
TEST_P(RegisterBehaviour, EveryEarlierVersionIsBroughtUpToDate) {
  // The fixtures are found through an environment variable, which must name the source folder when
  // the tests run.
  const QString fixtures =
      qEnvironmentVariable("CORPULIX_SOURCE_DIR") + QStringLiteral("/tests/register/fixtures/");
  // Runs up to the version before the current one. Raising kRegisterSchemaVersion therefore needs
  // two new fixtures for the version left behind, one per engine, or the assertions below fail.
  for (int version = 1; version < kRegisterSchemaVersion; ++version) {
    SCOPED_TRACE(version);
    const TRegisterAddress address = Place().Other(QStringLiteral("v%1").arg(version));
    if (GetParam() == ekSqlite) {
      ASSERT_TRUE(QFile::copy(fixtures + QStringLiteral("registre-v%1.sqlite").arg(version), address.Text));
      // QFile::copy also copies the permissions, and a read-only source would leave a file that
      // the upgrade could not write to.
      QFile::setPermissions(address.Text, QFile::ReadOwner | QFile::WriteOwner);
    } else {
      QFile script(fixtures + QStringLiteral("registre-v%1.postgresql.sql").arg(version));
      ASSERT_TRUE(script.open(QIODevice::ReadOnly));
      QStringList statements;
      // Statements are cut at a semicolon that ends a line, so a fixture must not have one inside
      // a text or a function body.
      for (const QString& statement :
           QString::fromUtf8(script.readAll()).split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        if (!statement.trimmed().isEmpty()) statements << statement;
      }
      QString error;
      ASSERT_TRUE(Place().RawSql(address, statements, &error)) << error.toStdString();
    }
    auto patientRegister = TPatientRegister::Open(address);
    EXPECT_EQ(patientRegister->SchemaVersion(), kRegisterSchemaVersion);
    // The fixtures hold DUPONT Jean (two visits) and MARTIN Anne (one), and their audit.
    EXPECT_EQ(MeasuresOf(*patientRegister, kDupont),
              (std::vector<TVisitMeasures>{Visit("2025-03-01", 182, 170, QStringLiteral("à jeun")),
                                           Visit("2026-09-12", 182, 161)}));
    EXPECT_EQ(patientRegister->SearchByName(QStringLiteral("mart")).size(), 1u);
    EXPECT_EQ(patientRegister->Audit().size(), 3u);
    // A count of 3 shows that filing finds the patient of the old register and can write to the
    // upgraded tables.
    const TFilingOutcome filed = patientRegister->FileVisit(kDupont, {}, Visit("2027-01-01", 182, 160));
    EXPECT_EQ(filed.VisitCount, 3);
  }
}

TEST_P(RegisterBehaviour, TwentyProcessesFilingAtOnceAllLandWithOnePatientRow) {
  // The register does not exist yet: the filers race on making it too.
  std::vector<QStringList> arguments;
  // The last argument is the first day: process 0 files days 0 to 9, process 1 days 10 to 19, and
  // process 19 days 190 to 199. If the days overlapped, visits would replace each other and the
  // total would fall short of 20 x 10 = 200.
  for (int process = 0; process < 20; ++process) {
    // Every process files the same patient, on days of its own.
    arguments.push_back({Place().Address().Text, QStringLiteral("PARTAGE"), QStringLiteral("10"),
                         QString::number(process * 10)});
  }
  std::vector<int> statuses;
  const std::vector<QStringList> outputs = RunFilersAtOnce(arguments, statuses);
  for (size_t i = 0; i < outputs.size(); ++i) {
    EXPECT_EQ(statuses[i], 0) << "filer " << i;
    // A filer prints one line for each visit it has been told is saved.
    EXPECT_EQ(outputs[i].size(), 10u) << "filer " << i;
  }
  auto patientRegister = Open();
  const std::vector<TRegisterPatient> found = patientRegister->SearchByName(QStringLiteral("partage"));
  // All the processes may find the patient missing at the same moment, yet only one row may
  // result.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].VisitCount, 200);
  EXPECT_EQ(patientRegister->IntegrityCheck(), "ok");
}

// A filer killed (SIGKILL) at each step of a save, at several saves: the register always passes
// its checks, every acknowledged visit is there, and the interrupted one is there exactly when its
// commit had returned.
TEST_P(RegisterBehaviour, AKilledSaveLosesNothingAcknowledgedAndLeavesNoHalfVisit) {
  // Creates the register beforehand, so that the kills hit saves and not the making of the tables.
  Open();
  const struct {
    const char* Step;
    bool Landed;
  } steps[] = {{"begin", false}, {"patient", false}, {"exam", false},
               {"audit", false}, {"commit", false},  {"committed", true}};
  // The number is the save at which the filer dies, so 1 covers a patient who does not exist yet
  // and the others a patient with visits. Each step runs 1 + 5 + 12 + 16 = 34 saves.
  const int killedAt[] = {1, 5, 12, 16};  // 6 steps x 34 saves = 204 saves
  int day = 0;
  int expectedVisits = 0;
  for (const auto& step : steps) {
    for (const int save : killedAt) {
      SCOPED_TRACE(std::string(step.Step) + " of save " + std::to_string(save));
      int status = 0;
      const QStringList acknowledged =
          RunFiler({Place().Address().Text, QStringLiteral("INTERROMPU"), QString::number(save),
                    QString::number(day), QStringLiteral("%1:%2").arg(QLatin1String(step.Step)).arg(save)},
                   status);
      // Minus the signal number: the filer must have died from SIGKILL and not ended by itself, or
      // the step was never reached.
      EXPECT_EQ(status, -9);
      EXPECT_EQ(acknowledged.size(), static_cast<qsizetype>(save - 1));
      // The count runs on over all the rounds. Each step adds 0 + 4 + 11 + 15 = 30 acknowledged
      // visits, and "committed" adds its 4 interrupted ones, which makes 184 at the end.
      expectedVisits += save - 1 + (step.Landed ? 1 : 0);
      // The first round has day 0 and save 1, giving 2000-01-01; the next has day 1 and save 5,
      // giving 2000-01-06.
      const QString interrupted = QDate(2000, 1, 1).addDays(day + save - 1).toString(Qt::ISODate);
      // Steps past the interrupted day too, whether it landed or not. Using it again could replace
      // a visit and upset the count.
      day += save;

      auto patientRegister = Open();  // on SQLite, the quick check of every opening
      ASSERT_EQ(patientRegister->IntegrityCheck(), "ok");
      const auto patient = patientRegister->FindPatient(
          {QStringLiteral("INTERROMPU"), QStringLiteral("Jean"), QStringLiteral("1970-01-01")});
      // After the first round no visit has landed, so a missing patient is expected and counts as
      // no visits.
      const std::vector<TRegisterVisit> visits =
          patient ? patientRegister->Visits(patient->Id) : std::vector<TRegisterVisit>{};
      EXPECT_EQ(static_cast<int>(visits.size()), expectedVisits);
      QStringList dates;
      for (const TRegisterVisit& visit : visits) dates << visit.Measures.ExamDate;
      // The date starts at the fourth character of a line, after a three-character prefix.
      for (const QString& line : acknowledged) EXPECT_TRUE(dates.contains(line.mid(3))) << line.toStdString();
      EXPECT_EQ(dates.contains(interrupted), step.Landed);
      // A visit and its audit row land together.
      EXPECT_EQ(patientRegister->Audit().size(), static_cast<size_t>(expectedVisits));
    }
  }
}

TEST_P(RegisterBehaviour, ACopyCarriesTheWholeRegisterToTheOtherEngineAndBack) {
  // Needed here as well as in SetUp, which lets the SQLite run go ahead without a server.
  if (TestPostgresAddress().isEmpty()) GTEST_SKIP() << "copies need both engines";
  auto source = Open();
  source->FileVisit(kDupont, QStringLiteral("M"), Visit("2025-03-01", 182, 170, QStringLiteral("à jeun")));
  source->FileVisit(kDupont, {}, Visit("2026-09-12", 182, 161));
  const int64_t gone =
      source->FileVisit({QStringLiteral("PARTI"), {}, {}}, {}, Visit("2026-01-01", 170, 120)).PatientId;
  // This patient is gone before the copy, so only the audit rows about them may travel.
  source->DeletePatient(gone);
  source->FileVisit({QStringLiteral("MARTIN"), QStringLiteral("Anne"), {}}, QStringLiteral("F"),
                    Visit("2026-09-12", 160, 110));

  // Declared before the target, so the target is closed before its place is removed.
  TTestRegisterPlace otherEngine(GetParam() == ekSqlite ? ekPostgres : ekSqlite);
  auto target = TPatientRegister::Open(otherEngine.Address());
  source->CopyTo(*target);
  // A third register, on the first engine again, so that both directions are tested whichever
  // engine the test runs on.
  auto back = TPatientRegister::Open(Place().Other(QStringLiteral("retour")));
  target->CopyTo(*back);
  for (TPatientRegister* copy : {target.get(), back.get()}) {
    EXPECT_EQ(MeasuresOf(*copy, kDupont), MeasuresOf(*source, kDupont));
    const auto patient = copy->FindPatient(kDupont);
    ASSERT_TRUE(patient);
    // Ids and creation times must be carried over, not assigned anew.
    EXPECT_EQ(patient->Id, source->FindPatient(kDupont)->Id);
    EXPECT_EQ(patient->Sex, "M");
    EXPECT_EQ(patient->CreatedAt, source->FindPatient(kDupont)->CreatedAt);
    EXPECT_EQ(copy->SearchByName(QStringLiteral("mar")).size(), 1u);
    EXPECT_FALSE(copy->FindPatient({QStringLiteral("PARTI"), {}, {}}));
  }
  // The audit came along, and each copy is in its source's audit.
  EXPECT_EQ(target->Audit().size(), 6u);
  EXPECT_EQ(target->Audit().back().Action, "exported");
  EXPECT_EQ(source->Audit().back().Action, "exported");
  // New rows after a copy get new ids.
  EXPECT_GT(
      target->FileVisit({QStringLiteral("NOUVEAU"), {}, {}}, {}, Visit("2027-01-01", 170, 120)).PatientId,
      source->FindPatient({QStringLiteral("MARTIN"), QStringLiteral("Anne"), {}})->Id);

  // A target that holds patients is refused, and nothing is copied into it.
  EXPECT_REGISTER_ERROR(source->CopyTo(*target), "contient déjà des patients");
  EXPECT_EQ(target->SearchByName(QStringLiteral("d")).size(), 1u);
}

TEST_P(RegisterBehaviour, ABackUpIsASQLiteRegisterAndNeverReplacesAnotherFile) {
  auto patientRegister = Open();
  patientRegister->FileVisit(kDupont, {}, Visit("2025-03-01", 182, 170, QStringLiteral("à jeun")));
  patientRegister->FileVisit(kDupont, {}, Visit("2026-09-12", 182, 161));
  QTemporaryDir folder;
  const QString backUp = folder.path() + QStringLiteral("/sauvegarde.sqlite");
  patientRegister->BackUp(backUp);
  // Only the owner may read or write the back-up, which holds patients' data.
  EXPECT_EQ(ModeOf(backUp), 0600u);
  // Filed between the two back-ups, so the comparison below fails if the second one did not
  // replace the first.
  patientRegister->FileVisit(kDupont, {}, Visit("2027-01-01", 182, 160));
  patientRegister->BackUp(backUp);  // a register is replaced by the newer copy
  {
    // The path is opened as a register of its own, also when the original is on PostgreSQL. The
    // inner scope closes it before the folder is listed.
    auto copy = TPatientRegister::Open(RegisterAddressOf(backUp));
    EXPECT_EQ(MeasuresOf(*copy, kDupont), MeasuresOf(*patientRegister, kDupont));
    EXPECT_EQ(copy->IntegrityCheck(), "ok");
  }
  EXPECT_EQ(patientRegister->Audit().back().Action, "exported");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("sauvegarde.sqlite")});  // no scratch copy left behind

  const QString letter = folder.path() + QStringLiteral("/lettre.odt");
  QFile file(letter);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a register");
  // Closing writes out the buffered text, so the file has its content when BackUp examines it.
  file.close();
  EXPECT_REGISTER_ERROR(patientRegister->BackUp(letter), "n'est pas un registre de Corpulix");
  EXPECT_EQ(FileBytes(letter), "not a register");
  // Only a SQLite register is itself a file that a back-up could be aimed at.
  if (GetParam() == ekSqlite) {
    EXPECT_REGISTER_ERROR(patientRegister->BackUp(Place().Address().Text), "le registre lui-même");
  }
}

// The patients of the listing tests, each named by a letter: ties in surname, birth date, sex,
// last visit and visit count, patients without birth date or sex, one without a visit left.
class RegisterListing : public RegisterBehaviour {
protected:
  void SetUp() override {
    RegisterBehaviour::SetUp();
    // The skip in the base SetUp returns from that function only. Without this check Open would go
    // through a null FPlace.
    if (IsSkipped()) return;
    FRegister = Open();
    const struct {
      char Letter;
      const char* Surname;
      const char* FirstName;
      const char* BirthDate;
      const char* Sex;
      std::vector<const char*> Visits;
    } patients[] = {
        {'A', "LEFÈVRE", "Anne", "1974-09-12", "F", {"2026-01-10", "2026-06-01"}},
        {'B', "lefebvre", "Marc", "", "M", {"2025-05-05"}},
        {'C', "DUPONT", "Jean", "1980-02-29", "M", {"2024-01-01", "2025-01-01", "2026-01-01"}},
        {'D', "DUPONT", "Éloïse", "1990-07-14", "", {"2026-06-01"}},
        {'E', "MARTIN", "Hélène", "1974-09-12", "F", {"2023-03-03", "2026-09-12"}},
        {'F', "Ôde", "Zoé", "2001-01-01", "F", {"2026-02-02"}},
        {'G', "ZOLA", "Émile", "", "", {"2026-03-03"}},
    };
    for (const auto& p : patients) {
      const TPatientIdentity identity{QString::fromUtf8(p.Surname), QString::fromUtf8(p.FirstName),
                                      QString::fromUtf8(p.BirthDate)};
      int64_t id = 0;
      // The id of the last filing is kept; every patient has at least one visit, so it never stays
      // 0.
      for (const char* date : p.Visits)
        id = FRegister->FileVisit(identity, QString::fromUtf8(p.Sex), Visit(date, 170, 120)).PatientId;
      FLetters[id] = p.Letter;
    }
    // G keeps its row without any visit.
    const int64_t zola = FRegister->FindPatient({QStringLiteral("ZOLA"), QString::fromUtf8("Émile"), {}})->Id;
    // Deleting the last visit leaves the patient in place, which gives the listings a row with no
    // last date and a count of 0.
    FRegister->DeleteVisit(zola, QStringLiteral("2026-03-03"));
  }

  // The letters of every patient `filter` selects, read page by page of `pageSize`.
  std::string Listed(const TPatientFilter& filter, TPatientOrder order, bool descending, int pageSize) {
    std::string letters;
    TPatientCursor cursor;
    bool first = true;
    // Seven patients need seven pages at the smallest size. The cap turns a cursor that does not
    // advance into a failure instead of an endless loop.
    for (int pages = 0; pages < 20; ++pages) {
      // A null cursor asks for the first page; after that each page starts from the cursor the
      // previous one returned.
      const TPatientPage page =
          FRegister->ListPatients(filter, order, descending, first ? nullptr : &cursor, pageSize);
      first = false;
      EXPECT_LE(page.Patients.size(), static_cast<size_t>(pageSize));
      for (const TRegisterPatient& patient : page.Patients) letters += Letter(patient);
      if (!page.More) return letters;
      cursor = page.Next;
    }
    ADD_FAILURE() << "the listing never ended";
    return letters;
  }
  char Letter(const TRegisterPatient& patient) {
    // Patients filed by a test itself have no letter and show as '?'. The count comes first
    // because operator[] would add an entry.
    return FLetters.count(patient.Id) ? FLetters[patient.Id] : '?';
  }

  // A member of the derived class, so it is destroyed, and the register closed, before the base's
  // FPlace.
  std::unique_ptr<TPatientRegister> FRegister;
  std::map<int64_t, char> FLetters;
};

TEST_P(RegisterListing, PagesFollowEachOrderAcrossTiesAndEmptyValues) {
  // Ties keep ascending name order even when the column descends: by surname, D (Éloïse) comes
  // before C (Jean) both ways. Accents and case do not count, so B (lefebvre) precedes A
  // (LEFÈVRE), and F (Ôde) falls between MARTIN and ZOLA.
  const struct {
    TPatientOrder Order;
    bool Descending;
    const char* Letters;
  } cases[] = {
      {poSurname, false, "DCBAEFG"},    {poSurname, true, "GFEABDC"},  // ties go on in name order
      {poFirstName, false, "ADGECBF"},  {poFirstName, true, "FBCEGDA"},
      {poBirthDate, false, "BGAECDF"},  {poBirthDate, true, "FDCAEBG"},  // no birth date first
      {poSex, false, "DGAEFCB"},        {poSex, true, "CBAEFDG"},
      {poLastVisit, false, "GBCFDAE"},  {poLastVisit, true, "EDAFCBG"},  // no visit first
      {poVisitCount, false, "GDBFAEC"}, {poVisitCount, true, "CAEDBFG"},
  };
  for (const auto& c : cases) {
    // Pages of 1 put a cursor inside every tie. By sex, the page after D must go on with G, whose
    // sex is empty too, so the cursor needs more than the sorted value. Pages of 100 give the same
    // list without a cursor.
    for (int pageSize : {1, 3, 100}) {
      EXPECT_EQ(Listed({}, c.Order, c.Descending, pageSize), c.Letters)
          << "order " << c.Order << (c.Descending ? " descending" : "") << ", pages of " << pageSize;
    }
  }
}

TEST_P(RegisterListing, EachPatientComesWithTheirVisitsCountAndLastDate) {
  const TPatientPage page = FRegister->ListPatients({}, poSurname, false, nullptr, 10);
  std::string seen;
  for (const TRegisterPatient& patient : page.Patients) {
    seen += Letter(patient) + std::string(" ") + patient.LastVisitDate.toStdString() + " " +
            std::to_string(patient.VisitCount) + " " + patient.Sex.toStdString() + ";";
  }
  // Letter, last date, visit count and sex, divided by blanks. G has no date, hence its two blanks
  // in a row, and no sex.
  EXPECT_EQ(seen,
            "D 2026-06-01 1 ;C 2026-01-01 3 M;B 2025-05-05 1 M;A 2026-06-01 2 F;E 2026-09-12 2 F;"
            "F 2026-02-02 1 F;G  0 ;");
  EXPECT_FALSE(page.More);
  EXPECT_EQ(
      FRegister
          ->FindPatient({QStringLiteral("MARTIN"), QString::fromUtf8("Hélène"), QStringLiteral("1974-09-12")})
          ->LastVisitDate,
      "2026-09-12");
}

TEST_P(RegisterListing, AFilterSelectsByEitherNameBothNamesOrBirthDates) {
  // Both bounds are included: a range of one day still finds the two patients born on it. As soon
  // as a bound is given, patients without a birth date drop out. A name of blanks alone selects
  // everyone, like an empty one.
  const struct {
    const char* Name;
    const char* BornFrom;
    const char* BornTo;
    const char* Letters;
  } cases[] = {
      {"lef", "", "", "BA"},
      {"LEFÈV", "", "", "A"},
      {"é", "", "", "DG"},  // first names, accents ignored
      {"dupont j", "", "", "C"},
      {"jean  dup", "", "", "C"},  // first name then surname, blanks run together
      {"dupont x", "", "", ""},
      {"  ", "", "", "DCBAEFG"},
      {"", "1974-01-01", "1974-12-31", "AE"},
      {"", "1974-09-12", "1974-09-12", "AE"},
      {"m", "1974-01-01", "1974-12-31", "E"},  // MARC has no birth date
      {"'); DROP TABLE patient;--", "", "", ""},
  };
  for (const auto& c : cases) {
    const TPatientFilter filter{QString::fromUtf8(c.Name), QString::fromLatin1(c.BornFrom),
                                QString::fromLatin1(c.BornTo)};
    // Pages of 1 make the filter and the cursor work together on every step.
    EXPECT_EQ(Listed(filter, poSurname, false, 1), c.Letters) << c.Name << " " << c.BornFrom;
    // One letter stands for one patient, so the length of the expected text is also the expected
    // count.
    EXPECT_EQ(FRegister->CountPatients(filter), static_cast<int>(std::strlen(c.Letters))) << c.Name;
  }
  EXPECT_EQ(Listed({}, poSurname, false, 100), "DCBAEFG");  // the register is unchanged
  // A year alone is refused with an error, not read as a range or ignored.
  EXPECT_REGISTER_ERROR(
      FRegister->ListPatients({{}, QStringLiteral("1974"), {}}, poSurname, false, nullptr, 5),
      "n'est pas une date AAAA-MM-JJ");
}

TEST_P(RegisterListing, ThePageAfterACursorIgnoresChangesBeforeIt) {
  TPatientPage page = FRegister->ListPatients({}, poSurname, false, nullptr, 3);
  // The cursor of this page, which ends after D, C and B, is used below only because more patients
  // follow.
  ASSERT_TRUE(page.More);
  // Patients filed before the cursor and deleted after it neither come twice nor leave a gap.
  FRegister->FileVisit({QStringLiteral("AARON"), QStringLiteral("Paul"), {}}, {},
                       Visit("2026-01-01", 170, 120));
  FRegister->DeletePatient(
      FRegister
          ->FindPatient({QString::fromUtf8("LEFÈVRE"), QStringLiteral("Anne"), QStringLiteral("1974-09-12")})
          ->Id);
  // The order is now AARON, D, C, B, E, F, G. Skipping three rows would give B, E, F and show B
  // twice; going on from the cursor's place gives E, F, G. The old page is overwritten only after
  // the call returns, so its cursor can be passed in.
  page = FRegister->ListPatients({}, poSurname, false, &page.Next, 3);
  std::string letters;
  for (const TRegisterPatient& patient : page.Patients) letters += Letter(patient);
  EXPECT_EQ(letters, "EFG");
  EXPECT_FALSE(page.More);
}

TEST_P(RegisterListing, AnExportOfAPatientsDataIsInTheAudit) {
  const int64_t id =
      FRegister->FindPatient({QStringLiteral("DUPONT"), QStringLiteral("Jean"), QStringLiteral("1980-02-29")})
          ->Id;
  // Only writes the audit row; no data is produced here, so the caller has to make the export
  // itself.
  FRegister->RecordPatientExport(id);
  const TAuditEntry last = FRegister->Audit().back();
  EXPECT_EQ(last.Action, "exported");
  EXPECT_EQ(last.PatientId, id);
  // An export concerns the whole patient, so the row names no single exam.
  EXPECT_FALSE(last.ExamId);
}

// The function turns the engine into the last part of the test's name, so a failure shows which
// engine it came from. GoogleTest requires these names to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, RegisterBehaviour, testing::Values(ekSqlite, ekPostgres),
                         [](const testing::TestParamInfo<TEngineKind>& info) {
                           return EngineName(info.param);
                         });
// A derived fixture is a suite of its own: without this second instantiation its tests would not
// run on either engine.
INSTANTIATE_TEST_SUITE_P(Engines, RegisterListing, testing::Values(ekSqlite, ekPostgres),
                         [](const testing::TestParamInfo<TEngineKind>& info) {
                           return EngineName(info.param);
                         });

}  // namespace

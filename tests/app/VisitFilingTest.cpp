// The worksheet's side of the patient register, on the real window against a real SQLite register
// in a temporary folder: "Enregistrer" files what is shown (computing first when the results are
// stale), the replace question answered both ways, a register that cannot be opened or written,
// "Registre", and a visit opened from the register against the same visit typed.

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/CommandPicture.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "chart/Chart.h"
#include "platform/DateTime.h"
#include "register/PatientRegister.h"
#include "tests/app/TestApplication.h"
#include "worksheet/FieldCatalogue.h"

namespace {

// Today as the window's date fields show it, and as ISO.
QString TodayShown() { return QString::fromStdString(FormatShortDate(NowParts(), PointSettings())); }
QString TodayIso() {
  const TDateTimeParts today = NowParts();
  return QStringLiteral("%1-%2-%3")
      .arg(today.Year, 4, 10, QLatin1Char('0'))
      .arg(today.Month, 2, 10, QLatin1Char('0'))
      .arg(today.Day, 2, 10, QLatin1Char('0'));
}

// Runs a statement on a SQLite file, apart from the register's library.
void RawSql(const QString& path, const QString& sql) {
  {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    database.setDatabaseName(path);
    ASSERT_TRUE(database.open());
    QSqlQuery query(database);
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class VisitFilingTest : public testing::Test, private TWithApplication {
protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    FForms = CreateProgramForms(PointSettings());
    FForm = FForms.Form1.get();
    FForm->SetRegisterAddress(FPath);
    QObject::connect(FForm, &TForm1::RegisterWindowRequested,
                     [this](TPatientRegister& patientRegister) { FRequested.push_back(&patientRegister); });
    ASSERT_TRUE(ShowAndWaitForStartup(*FForm));
  }

  // The register as another program sees it: the visits of the sample patient, oldest first.
  std::vector<TVisitMeasures> SampleVisits() {
    auto patientRegister = TPatientRegister::Open(RegisterAddressOf(FPath));
    const auto patient = patientRegister->FindPatient(
        {QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"), QStringLiteral("1974-09-12")});
    std::vector<TVisitMeasures> visits;
    if (!patient) return visits;
    for (const TRegisterVisit& visit : patientRegister->Visits(patient->Id)) visits.push_back(visit.Measures);
    return visits;
  }

  // Runs "Enregistrer" (or `command`) as its picture does and answers the box it opens, if any,
  // with `button`; gives the box's text.
  QString File(QMessageBox::ButtonRole button = QMessageBox::AcceptRole,
               void (TForm1::*command)() = &TForm1::Image13Click) {
    auto text = std::make_shared<QString>();
    TModalAnswer answer([text, button](QWidget* dialog) {
      auto* box = static_cast<QMessageBox*>(dialog);
      *text = box->text();
      for (QAbstractButton* b : box->buttons()) {
        if (box->buttonRole(b) == button) b->click();
      }
    });
    (FForm->*command)();
    return *text;
  }

  QTemporaryDir FFolder;
  const QString FPath = FFolder.filePath(QStringLiteral("registre.sqlite"));
  TProgramForms FForms;
  TForm1* FForm = nullptr;
  std::vector<TPatientRegister*> FRequested;  // what "Registre" handed out
};

TEST_F(VisitFilingTest, EnregistrerFilesTheVisitShownAndSaysSoWithoutABox) {
  EXPECT_FALSE(QFile::exists(FPath));  // not opened at start
  QSignalSpy filed(FForm, &TForm1::VisitFiled);
  EXPECT_EQ(File(), QString());  // no box
  EXPECT_EQ(SampleVisits(), (std::vector<TVisitMeasures>{{TodayIso(), 170, 129, {}}}));
  ASSERT_EQ(filed.size(), 1);
  EXPECT_GT(filed[0][0].value<int64_t>(), 0);
  const QString said =
      QStringLiteral("Visite du %1 enregistrée (1 visite du patient au registre).").arg(TodayShown());
  EXPECT_TRUE(FForm->StatusText->isVisible());
  EXPECT_EQ(FForm->StatusText->text(), said);
  EXPECT_EQ(FForm->Image13->toolTip(), QStringLiteral("Enregistrer (Ctrl+S)\n") + said);
  // A few seconds later the window is as before.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !FForm->StatusText->isVisible(); }, 8000));
  EXPECT_EQ(FForm->Image13->toolTip(), QStringLiteral("Enregistrer (Ctrl+S)"));
}

TEST_F(VisitFilingTest, StaleResultsAreComputedBeforeTheVisitIsFiled) {
  FForm->EditTAILLE->SetValue(160);
  FForm->EditACTUEL->SetValue(80.5);
  EXPECT_EQ(FForm->EditIDEAL->text(), QStringLiteral("62.14"));  // still the results of 170 cm
  EXPECT_EQ(File(), QString());
  EXPECT_EQ(FForm->EditIDEAL->text(), QStringLiteral("55.04"));
  EXPECT_EQ(FForm->EDITIMC->text(), QStringLiteral("31.45"));
  EXPECT_EQ(SampleVisits(), (std::vector<TVisitMeasures>{{TodayIso(), 160, 161, {}}}));
}

TEST_F(VisitFilingTest, TheSameExamDateAgainAsksBeforeReplacing) {
  ASSERT_EQ(File(), QString());
  const struct {
    QMessageBox::ButtonRole Answer;
    double Weight;
    int32_t Kept;  // the weight the register then holds, in half kilograms
    const char* Said;
  } answers[] = {{QMessageBox::NoRole, 70, 129, nullptr}, {QMessageBox::YesRole, 71, 142, "remplacée"}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.Weight);
    FForm->StatusText->hide();
    FForm->EditACTUEL->SetValue(a.Weight);
    EXPECT_EQ(File(a.Answer), QStringLiteral("Remplacer la visite du %1\u00a0?").arg(TodayShown()));
    EXPECT_EQ(SampleVisits(), (std::vector<TVisitMeasures>{{TodayIso(), 170, a.Kept, {}}}));
    EXPECT_EQ(FForm->StatusText->isVisible(), a.Said != nullptr);
    if (a.Said) {
      EXPECT_TRUE(FForm->StatusText->text().contains(QString::fromUtf8(a.Said)));
    }
  }
}

TEST_F(VisitFilingTest, TheReplaceQuestionDefaultsToNo) {
  ASSERT_EQ(File(), QString());
  FForm->EditACTUEL->SetValue(70);
  TModalAnswer answer([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
  FForm->Image13Click();
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(SampleVisits(), (std::vector<TVisitMeasures>{{TodayIso(), 170, 129, {}}}));
}

// A register that cannot be opened gives a box that says what happened and what to do; the record
// on screen stays as it is, nothing is kept half-open, and the next command tries again.
TEST_F(VisitFilingTest, ARegisterThatCannotBeOpenedKeepsTheRecordAndIsTriedAgain) {
  {
    auto made = TPatientRegister::Open(RegisterAddressOf(FPath));
    for (int i = 0; i < 200; ++i)
      made->FileVisit({QStringLiteral("P%1").arg(i), QStringLiteral("Jean"), {}}, {},
                      {QStringLiteral("2026-01-01"), 170, 120, QString(200, QLatin1Char('n'))});
  }
  const QByteArray sound = FileBytes(FPath);
  const struct {
    const char* Name;
    std::function<void()> Spoil;
    const char* Said;
  } cases[] = {
      {"a damaged file",
       [&] {
         QFile file(FPath);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(sound.left(sound.size() / 2));
       },
       "est endommagé"},
      {"a newer version", [&] { RawSql(FPath, QStringLiteral("PRAGMA user_version = 99")); },
       "est de la version 99, plus récente"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      QFile file(FPath);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(sound);
    }
    c.Spoil();
    const QByteArray spoiled = FileBytes(FPath);
    const TPatientRecord before = FForm->Record();
    const QString said = File();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Le registre «\u00a0"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.Said))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("La fiche reste à l'écran"))) << said.toStdString();
    EXPECT_EQ(FileBytes(FPath), spoiled);
    EXPECT_TRUE(FForm->Record() == before);
    EXPECT_FALSE(FForm->StatusText->isVisible());
    // "Registre" too: the same box, and no window asked for.
    EXPECT_TRUE(File(QMessageBox::AcceptRole, &TForm1::Image14Click).contains(QString::fromUtf8(c.Said)));
    EXPECT_TRUE(FRequested.empty());
  }
  // Put right, the register opens at the next command.
  QFile::remove(FPath);
  EXPECT_EQ(File(), QString());
  EXPECT_EQ(File(QMessageBox::AcceptRole, &TForm1::Image14Click), QString());
  ASSERT_EQ(FRequested.size(), 1u);
  EXPECT_EQ(FRequested[0]->Address().Text, FPath);
  EXPECT_EQ(SampleVisits().size(), 1u);
}

TEST_F(VisitFilingTest, AFailedWriteSaysWhyAndKeepsTheVisitOnScreen) {
  ASSERT_EQ(File(), QString());  // the register is open from now on
  RawSql(FPath, QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON exam BEGIN SELECT RAISE(ABORT, "
                               "'database or disk is full'); END"));
  FForm->StatusText->hide();
  FForm->EditNOM->setText(QStringLiteral("DUPONT"));
  const TPatientRecord before = FForm->Record();
  const QString said = File();
  EXPECT_TRUE(said.startsWith(QStringLiteral("Le registre «\u00a0"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("ne peut pas être lu ou écrit\u00a0: database or disk is full")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("La visite n'est pas enregistrée et reste à l'écran")));
  EXPECT_TRUE(FForm->Record() == before);
  EXPECT_FALSE(FForm->StatusText->isVisible());
}

TEST_F(VisitFilingTest, RecordsTheRegisterCannotFileAreRefusedInFrench) {
  const struct {
    const char* Name;
    std::function<void(TForm1&)> Fill;
    const char* Said;
  } cases[] = {
      {"no name", [](TForm1& f) { f.Image1Click(); }, "sous le nom du patient"},
      {"a birth date half typed",
       [](TForm1& f) {
         f.EditNOM->setText(QStringLiteral("DUPONT"));
         f.EditNAISSANCE->SetText(QStringLiteral("12/09/    "));
       },
       "n'est pas une date complète"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Fill(*FForm);
    const QString said = File();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.Said))) << said.toStdString();
  }
  EXPECT_FALSE(QFile::exists(FPath));  // refused before the register is even opened
}

TEST_F(VisitFilingTest, TheDefaultRegisterIsTheOneInTheDataFolder) {
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(FFolder.filePath(QStringLiteral("data"))));
  FForm->SetRegisterAddress(std::nullopt);
  EXPECT_EQ(File(), QString());
  EXPECT_TRUE(QFile::exists(FFolder.filePath(QStringLiteral("data/corpulix/registre.sqlite"))));
  qputenv("XDG_DATA_HOME", old);
}

// A visit opened from the register fills the fields as typing the same visit does, and computes.
TEST_F(VisitFilingTest, AnOpenedVisitGivesTheFieldsTypingGives) {
  const struct {
    const char* Surname;
    const char* FirstName;
    const char* BirthDate;  // ISO, and as typed
    const char* Typed;
    const char* Sex;
    int Height;
    int WeightHalfKg;
  } cases[] = {
      {"Lefèvre", "jean", "1974-09-12", "12091974", "M", 182, 161},
      {"DUPONT", "élodie", "", "", "F", 160, 120},
      {"N'GUYEN-LÉA", "Anne Marie", "2001-02-28", "28022001", "", 50, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Surname);
    // Typed, as a user would: the names key by key, the date in its mask, the sex from its list by
    // the keyboard, the measurements by steps, then "Calculer".
    FForm->Image1Click();
    TypeText(FForm->EditNOM, QString::fromUtf8(c.Surname));
    FForm->EditPRENOM->setFocus();
    TypeText(FForm->EditPRENOM, QString::fromUtf8(c.FirstName));
    FForm->EditNAISSANCE->setFocus();
    FForm->EditNAISSANCE->home(false);
    TypeText(FForm->EditNAISSANCE, QString::fromUtf8(c.Typed));
    FForm->EditSEXE->setFocus();
    for (int i = 0; i < (*c.Sex == 'M' ? 1 : *c.Sex == 'F' ? 2 : 0); ++i)
      QTest::keyClick(FForm->EditSEXE, Qt::Key_Down);
    while (FForm->EditTAILLE->Text().toInt() < c.Height) FForm->EditTAILLE->StepUp();
    while (FForm->EditTAILLE->Text().toInt() > c.Height) FForm->EditTAILLE->StepDown();
    for (int i = 120; i < c.WeightHalfKg; ++i) FForm->EditACTUEL->StepUp();
    for (int i = 120; i > c.WeightHalfKg; --i) FForm->EditACTUEL->StepDown();
    ClickCommand(FForm->Image10);
    const TPatientRecord typed = FForm->Record();
    const QString typedTitle = FForm->Chart1->Settings().Title.Text.join(QLatin1Char('|'));

    FForm->Image1Click();
    TRegisterPatient patient;
    patient.Identity = {QString::fromUtf8(c.Surname), QString::fromUtf8(c.FirstName),
                        QString::fromUtf8(c.BirthDate)};
    patient.Sex = QString::fromUtf8(c.Sex);
    TRegisterVisit visit;
    visit.Measures = {TodayIso(), c.Height, c.WeightHalfKg, {}};
    FForm->OpenVisit(patient, visit);
    const TPatientRecord opened = FForm->Record();
    for (const auto& [field, widget] : FForm->FieldWidgets()) {
      EXPECT_EQ(opened.*field->Member, typed.*field->Member) << field->Caption;
    }
    EXPECT_FALSE(opened.IdealWeight.empty());
    EXPECT_EQ(FForm->Chart1->Settings().Title.Text.join(QLatin1Char('|')), typedTitle);
    EXPECT_EQ(FForm->PoidsActuel, c.WeightHalfKg / 2.0);
  }
}

TEST_F(VisitFilingTest, AnOpenedVisitKeepsItsDateUntilNouveau) {
  TRegisterPatient patient;
  patient.Identity = {QStringLiteral("DUPONT"), QStringLiteral("Jean"), {}};
  TRegisterVisit visit;
  visit.Measures = {QStringLiteral("2025-03-01"), 170, 130, {}};
  FForm->OpenVisit(patient, visit);
  EXPECT_EQ(FForm->EditEXAMEN->Text(), QStringLiteral("01/03/2025"));
  FForm->Image1Click();
  EXPECT_EQ(FForm->EditEXAMEN->Text(), TodayShown());
}

}  // namespace

namespace {

TEST_F(VisitFilingTest, TheKeysRunTheRegistersCommands) {
  // Ctrl+S from a field files the visit; Ctrl+R asks for the register's window.
  FForm->EditNOM->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == FForm->EditNOM; }, 2000));
  QTest::keyClick(FForm->EditNOM, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return FForm->StatusText->isVisible(); }, 3000));
  EXPECT_EQ(SampleVisits().size(), 1u);
  QTest::keyClick(FForm->EditNOM, Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return FRequested.size() == 1; }, 3000));
}

}  // namespace

namespace {

// A window left open overnight: the exam date it put in as the day's moves to the new day, which
// the next visit is filed under; a date that came with an opened visit stays.
TEST_F(VisitFilingTest, TheExamDateFollowsTheDayItWasSetTo) {
  const TDateTimeParts tomorrow{.Year = 2030, .Month = 1, .Day = 3, .Hour = 0, .Minute = 0, .Second = 1};
  FForm->SetClock([&] { return tomorrow; });
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(FForm, &activate);
  EXPECT_EQ(FForm->EditEXAMEN->Text(), QStringLiteral("03/01/2030"));
  EXPECT_EQ(File(), QString());
  EXPECT_EQ(SampleVisits(), (std::vector<TVisitMeasures>{{QStringLiteral("2030-01-03"), 170, 129, {}}}));

  TRegisterVisit visit;
  visit.Measures = {QStringLiteral("2025-03-01"), 170, 130, {}};
  TRegisterPatient patient;
  patient.Identity = {QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"),
                      QStringLiteral("1974-09-12")};
  FForm->OpenVisit(patient, visit);
  const TDateTimeParts later{.Year = 2030, .Month = 1, .Day = 4};
  FForm->SetClock([&] { return later; });
  QApplication::sendEvent(FForm, &activate);
  EXPECT_EQ(FForm->EditEXAMEN->Text(), QStringLiteral("01/03/2025"));
  FForm->SetClock(nullptr);
}

}  // namespace

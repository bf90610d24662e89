// The register window driven as a user would, on the offscreen platform, over a real SQLite
// register in a temporary folder: the list after each keystroke, pages fetched as the list
// scrolls, sorting, the visits with their results, the deletion boxes answered both ways, the data
// export, the chart as assistive technology reads it, and a register that fails while in use.
#include "app/registerwindow/RegisterWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app/registerwindow/PatientListModel.h"
#include "app/registerwindow/VisitListModel.h"
#include "app/registerwindow/WeightTrendView.h"
#include "register/RegisterHistory.h"
#include "tests/app/TestApplication.h"
#include "tests/support/PdfReaders.h"
#include "worksheet/WeightTrend.h"

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// One patient to file with the visits to file for them. Dates are written year first, and an empty
// birth date stands for a patient filed without one.
struct TPatientRows {
  const char* Surname;
  const char* FirstName;
  const char* BirthDate;
  const char* Sex;
  std::vector<TVisitMeasures> Visits;
};

// Weights are counted in half kilograms, so 161 files 80.5 kg. The last member is left at its
// default.
TVisitMeasures Visit(const char* date, int height, int halfKg) {
  return {QString::fromLatin1(date), height, halfKg, {}};
}

// SetUp files five patients and seven visits in a new register, and Window() builds the window
// over it on first use. A test can therefore file more patients before the window reads anything.
// Listed() and VisitRow() read the models behind the two lists, while Choose() acts on the view
// itself, so the selection follows the same path as a user's.
class RegisterWindowTest : public testing::Test, public TWithApplication {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // folder to hold the register.
    ASSERT_TRUE(FFolder.isValid());
    FRegister =
        TPatientRegister::Open(RegisterAddressOf(FFolder.filePath(QStringLiteral("registre.sqlite"))));
    // The rows are picked to collide: LEFÈVRE and LEFEBVRE part only at the fifth letter once
    // accents are ignored, LEFÈVRE and MARTIN share a birth date, LEGRAND shares only its year,
    // and LEFÈVRE and DUPONT share the date of their last visit.
    const TPatientRows patients[] = {
        {"LEFÈVRE",
         "Anne",
         "1974-09-12",
         "F",
         {Visit("2026-08-10", 165, 140), Visit("2026-09-12", 165, 132)}},
        {"LEFEBVRE", "Marc", "", "M", {Visit("2025-05-05", 178, 150)}},
        {"LEGRAND", "Paul", "1974-01-03", "M", {Visit("2026-01-01", 170, 150)}},
        {"MARTIN", "Hélène", "1974-09-12", "F", {Visit("2026-02-02", 160, 110)}},
        {"DUPONT", "Jean", "1980-02-29", "M", {Visit("2025-03-01", 182, 170), Visit("2026-09-12", 182, 161)}},
    };
    // The filing order is not alphabetical, so a sorted list can't come from the order of
    // insertion.
    for (const TPatientRows& p : patients) File(p);
  }

  // Files one visit at a time under the same identity, which is how two visits end up under one
  // patient. An entry with no visits would file nothing.
  void File(const TPatientRows& p) {
    for (const TVisitMeasures& visit : p.Visits) {
      FRegister->FileVisit({Utf8(p.Surname), Utf8(p.FirstName), QString::fromLatin1(p.BirthDate)},
                           QString::fromLatin1(p.Sex), visit);
    }
  }

  // Creates the window once per test and returns that same one afterwards. Anything filed after
  // the first call appears only once the window reads the register again.
  TRegisterWindow& Window() {
    if (!FWindow) {
      FWindow = std::make_unique<TRegisterWindow>(*FRegister);
      FWindow->SetFormatSettings(CommaSettings());
      // A fixed day, 2 January 2027, makes the proposed file names and the date printed in the
      // history predictable.
      FWindow->SetClock([] { return TDateTimeParts{2027, 1, 2}; });
      FWindow->show();
      FWindow->activateWindow();
      // The tests ask for QApplication::focusWidget(), which is null while no window of the
      // program is active. This is an EXPECT because ASSERT can't be used in a function that
      // returns a value.
      EXPECT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    }
    return *FWindow;
  }

  // The surnames the patient list shows, in its order.
  QString Listed() {
    // An empty list gives an empty string, which is what the search tests expect when nothing
    // matches.
    QStringList names;
    const TPatientListModel& model = Window().PatientModel();
    // rowCount() counts the rows fetched so far, not the total, so a long list would show only its
    // first pages here.
    for (int row = 0; row < model.rowCount(); ++row) names << model.PatientAt(row)->Identity.Surname;
    return names.join(QLatin1Char(' '));
  }

  // Takes the first fetched row with this surname. When there is none the test is marked failed
  // and the selection stays as it was.
  void Choose(const char* surname) {
    const TPatientListModel& model = Window().PatientModel();
    for (int row = 0; row < model.rowCount(); ++row) {
      if (model.PatientAt(row)->Identity.Surname == Utf8(surname)) {
        // The list takes the focus as well, as it would after a click.
        Window().PatientList->setFocus();
        Window().PatientList->setCurrentIndex(model.index(row, 0));
        return;
      }
    }
    ADD_FAILURE() << "no patient " << surname;
  }

  // Joins the displayed text of the cells with bars, so one comparison covers the values, their
  // format and the order of the columns.
  QString VisitRow(int row) {
    QStringList cells;
    const TVisitListModel& model = Window().VisitModel();
    for (int column = 0; column < model.columnCount(); ++column)
      cells << model.index(row, column).data().toString();
    return cells.join(QLatin1Char('|'));
  }

  // Members are destroyed in reverse order: the window first, then the register it refers to, then
  // the folder holding the file. Reordering them would leave the window with a dangling reference.
  QTemporaryDir FFolder;
  std::unique_ptr<TPatientRegister> FRegister;
  std::unique_ptr<TRegisterWindow> FWindow;
};

// Answers the next box with the button captioned `button`, keeping its text.
struct TBoxAnswer {
  // Stays empty when no message box came, so comparing it also proves that the box opened.
  QString Text;
  std::unique_ptr<TModalAnswer> Answer;
  // Create this before the action that opens the box, because a modal box holds up the test until
  // it is answered. The callback keeps `this`, so the object must not be moved while it waits. The
  // caption is compared with its ampersand, as in "&Non".
  explicit TBoxAnswer(const char* button) {
    const QString caption = Utf8(button);
    Answer = std::make_unique<TModalAnswer>([this, caption](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      // A dialog that is not a message box gets no click and leaves Text empty.
      if (box == nullptr) return;
      Text = box->text();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) b->click();
    });
  }
};

// The text builds up from one keystroke to the next, so each row of a table is the result for
// everything typed so far, not for that one character.
TEST_F(RegisterWindowTest, TheListFollowsEachKeystrokeOfANameOrABirthDate) {
  TRegisterWindow& window = Window();
  EXPECT_EQ(QApplication::focusWidget(), window.SearchEdit);
  EXPECT_EQ(Listed(), "DUPONT LEFEBVRE LEFÈVRE LEGRAND MARTIN");
  // At "lefè" both names still match because accents are ignored. The "v" then drops LEFEBVRE,
  // whose fifth letter is B.
  const struct {
    const char* Typed;
    const char* Listed;
  } keystrokes[] = {
      {"l", "LEFEBVRE LEFÈVRE LEGRAND"},
      {"e", "LEFEBVRE LEFÈVRE LEGRAND"},
      {"f", "LEFEBVRE LEFÈVRE"},
      {"è", "LEFEBVRE LEFÈVRE"},
      {"v", "LEFÈVRE"},
      {"x", ""},
  };
  for (const auto& k : keystrokes) {
    TypeText(window.SearchEdit, Utf8(k.Typed));
    EXPECT_EQ(Listed(), Utf8(k.Listed)) << window.SearchEdit->text().toStdString();
  }
  EXPECT_EQ(window.CountLabel->text(), Utf8("Aucun patient ne correspond à «\u00A0lefèvx\u00A0»."));
  // Without this the date would be added to "lefèvx" and could match nobody.
  window.SearchEdit->clear();
  // A date typed day first matches only once complete: "12/09/197" lists nobody, and "12/09/1974"
  // finds both patients stored as 1974-09-12.
  const struct {
    const char* Typed;
    const char* Listed;
  } dates[] = {{"1", ""}, {"2", ""}, {"/", ""}, {"0", ""}, {"9", ""},
               {"/", ""}, {"1", ""}, {"9", ""}, {"7", ""}, {"4", "LEFÈVRE MARTIN"}};
  for (const auto& k : dates) {
    TypeText(window.SearchEdit, Utf8(k.Typed));
    EXPECT_EQ(Listed(), Utf8(k.Listed)) << window.SearchEdit->text().toStdString();
  }
  EXPECT_EQ(window.CountLabel->text(), Utf8("2 patients trouvés."));
  // A year alone is accepted too, and adds LEGRAND, born on another day of 1974.
  window.SearchEdit->setText(QStringLiteral("1974"));
  EXPECT_EQ(Listed(), Utf8("LEFÈVRE LEGRAND MARTIN"));
  // The words may come in either order and may be cut short: "jean" is the first name and "dup"
  // the start of the surname.
  window.SearchEdit->setText(QStringLiteral("jean dup"));
  EXPECT_EQ(Listed(), Utf8("DUPONT"));
  // Down goes to the list and chooses its first patient.
  QTest::keyClick(window.SearchEdit, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), window.PatientList);
  ASSERT_NE(window.SelectedPatient(), nullptr);
  EXPECT_EQ(window.SelectedPatient()->Identity.Surname, "DUPONT");
}

TEST_F(RegisterWindowTest, TheListReadsAPageAtATimeAsItScrolls) {
  // With the five patients of SetUp this makes 250. Padding to three digits makes alphabetical
  // order agree with the numbers, and PATIENT sorts after MARTIN, so PATIENT244 must be the last
  // row. They must be filed before Window() is called.
  for (int n = 0; n < 245; ++n)
    File({QStringLiteral("PATIENT%1").arg(n, 3, 10, QLatin1Char('0')).toUtf8().constData(),
          "",
          "",
          "",
          {Visit("2026-01-01", 170, 120)}});
  TRegisterWindow& window = Window();
  const TPatientListModel& model = window.PatientModel();
  // Only the first page is loaded, while Total() already gives the full count.
  EXPECT_EQ(model.rowCount(), TPatientListModel::kPageSize);
  EXPECT_EQ(model.Total(), 250);
  std::vector<int> rows;
  // Two scrolls bring the rest, 100 rows and then the last 50. The other two check that scrolling
  // on at the end adds nothing.
  for (int scroll = 0; scroll < 4; ++scroll) {
    window.PatientList->scrollToBottom();
    // Lets the view handle what the scroll queued before the rows are counted.
    QCoreApplication::processEvents();
    rows.push_back(model.rowCount());
  }
  EXPECT_EQ(rows, (std::vector<int>{200, 250, 250, 250}));
  EXPECT_FALSE(model.canFetchMore({}));
  EXPECT_EQ(model.PatientAt(249)->Identity.Surname, "PATIENT244");  // in order, none twice
}

TEST_F(RegisterWindowTest, TheHeaderAndTheKeysSortTheList) {
  TRegisterWindow& window = Window();
  // Last visits run from 05/05/2025 for LEFEBVRE to 12/09/2026 for both DUPONT and LEFÈVRE, and
  // the tie is settled by surname.
  window.PatientList->horizontalHeader()->setSortIndicator(TPatientListModel::pcLastVisit,
                                                           Qt::AscendingOrder);
  EXPECT_EQ(Listed(), Utf8("LEFEBVRE LEGRAND MARTIN DUPONT LEFÈVRE"));
  window.PatientList->setFocus();
  QTest::keyClick(window.PatientList, Qt::Key_2, Qt::ControlModifier);  // Prénom
  // In the order of the first names: Anne, Hélène, Jean, Marc, Paul.
  EXPECT_EQ(Listed(), Utf8("LEFÈVRE MARTIN DUPONT LEFEBVRE LEGRAND"));
  QTest::keyClick(window.PatientList, Qt::Key_2, Qt::ControlModifier);  // again: the other way
  EXPECT_EQ(Listed(), Utf8("LEGRAND LEFEBVRE DUPONT MARTIN LEFÈVRE"));
  EXPECT_EQ(window.PatientList->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  Choose("MARTIN");
  // A new column starts in ascending order even though the previous one was descending. Three
  // patients have one visit and two have two, with surnames in order inside each group.
  QTest::keyClick(window.PatientList, Qt::Key_6, Qt::ControlModifier);  // Visites
  EXPECT_EQ(Listed(), Utf8("LEFEBVRE LEGRAND MARTIN DUPONT LEFÈVRE"));
  // The patient chosen stays chosen in the new order.
  ASSERT_NE(window.SelectedPatient(), nullptr);
  EXPECT_EQ(window.SelectedPatient()->Identity.Surname, "MARTIN");
  // MARTIN was in row 3 before the sort, so the selection followed the patient and not the row
  // number.
  EXPECT_EQ(window.PatientList->currentIndex().row(), 2);
}

TEST_F(RegisterWindowTest, TheVisitsShowTheWorksheetsResultsNewestFirstAndFollowAReload) {
  TRegisterWindow& window = Window();
  Choose("DUPONT");
  ASSERT_EQ(window.VisitModel().rowCount(), 2);
  // The last column is the weight less the ideal weight: 80,5 - 71,22 = 9,28. The fourth is the
  // body mass index, 80,5 / 1,82² = 24,30.
  EXPECT_EQ(VisitRow(0), "12/09/2026|182|80,5|24,30|71,22|59,62|82,81|9,28");
  EXPECT_EQ(VisitRow(1), "01/03/2025|182|85|25,66|71,22|59,62|82,81|13,78");
  EXPECT_EQ(window.VisitList->accessibleName(), "Visites de DUPONT Jean");
  EXPECT_EQ(window.PatientModel().index(0, TPatientListModel::pcSex).data(Qt::AccessibleTextRole),
            "Masculin");
  // The worksheet files a visit, then reloads the window: the patient stays chosen.
  window.VisitList->setCurrentIndex(window.VisitModel().index(1, 0));
  // The same surname, first name and birth date lead to the patient already filed, whose count
  // goes from 2 to 3 below.
  FRegister->FileVisit({QStringLiteral("DUPONT"), QStringLiteral("Jean"), QStringLiteral("1980-02-29")}, {},
                       Visit("2026-12-20", 182, 158));
  window.Reload();
  ASSERT_NE(window.SelectedPatient(), nullptr);
  EXPECT_EQ(window.SelectedPatient()->VisitCount, 3);
  EXPECT_EQ(VisitRow(0).left(10), "20/12/2026");
  // The new visit pushes the chosen one from row 1 to row 2, so a selection kept by row number
  // would fail here.
  EXPECT_EQ(window.SelectedVisit()->Visit.Measures.ExamDate, "2025-03-01");  // the visit chosen too
  // Entrée opens the chosen visit in the worksheet.
  QSignalSpy opened(&window, &TRegisterWindow::OpenInWorksheetRequested);
  window.VisitList->setFocus();
  QTest::keyClick(window.VisitList, Qt::Key_Return);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][1].value<TRegisterVisit>().Measures.ExamDate, "2025-03-01");
  EXPECT_EQ(opened[0][0].value<TRegisterPatient>().Identity.FirstName, "Jean");
}

TEST_F(RegisterWindowTest, EachDeletionAsksNamingThePatientAndTheDate) {
  TRegisterWindow& window = Window();
  Choose("DUPONT");
  window.VisitList->setFocus();
  window.VisitList->setCurrentIndex(window.VisitModel().index(1, 0));
  {
    // Each answer lives in its own block, so it is gone before the next one starts waiting for a
    // box.
    TBoxAnswer no("&Non");
    QTest::keyClick(window.VisitList, Qt::Key_Delete);
    EXPECT_EQ(no.Text, Utf8("Supprimer la visite du 01/03/2025 de DUPONT Jean\u00A0?\nElle sera effacée du "
                            "registre, sans retour possible."));
  }
  // Answering No must leave both visits in place.
  EXPECT_EQ(window.VisitModel().rowCount(), 2);
  {
    TBoxAnswer yes("&Oui");
    window.DeleteVisitButton->click();
    EXPECT_TRUE(yes.Answer->Answered());
  }
  ASSERT_EQ(window.VisitModel().rowCount(), 1);
  EXPECT_EQ(VisitRow(0).left(10), "12/09/2026");
  // The patient's own count must follow the deletion, not just the list of visits.
  EXPECT_EQ(window.SelectedPatient()->VisitCount, 1);
  EXPECT_EQ(window.StatusLabel->text(), Utf8("Visite du 01/03/2025 de DUPONT Jean supprimée."));

  Choose("LEFÈVRE");
  {
    TBoxAnswer no("&Non");
    QTest::keyClick(window.PatientList, Qt::Key_Delete);
    EXPECT_EQ(no.Text,
              Utf8("Supprimer le patient LEFÈVRE Anne, née le 12/09/1974\u00A0?\nToutes ses visites, "
                   "les 2 du 10/08/2026 au 12/09/2026, seront effacées du registre, sans retour "
                   "possible."));
  }
  EXPECT_EQ(Listed(), Utf8("DUPONT LEFEBVRE LEFÈVRE LEGRAND MARTIN"));
  {
    TBoxAnswer yes("&Oui");
    window.DeletePatientButton->click();
    EXPECT_TRUE(yes.Answer->Answered());
  }
  EXPECT_EQ(Listed(), Utf8("DUPONT LEFEBVRE LEGRAND MARTIN"));
  // Asks the register directly, since a row gone from the list would not prove that the patient
  // was deleted.
  EXPECT_FALSE(
      FRegister->FindPatient({Utf8("LEFÈVRE"), QStringLiteral("Anne"), QStringLiteral("1974-09-12")}));
  // The patient now in that place is the one shown.
  ASSERT_NE(window.SelectedPatient(), nullptr);
  // LEFÈVRE was in row 2, and LEGRAND moves up into it.
  EXPECT_EQ(window.SelectedPatient()->Identity.Surname, "LEGRAND");
  EXPECT_EQ(window.VisitList->accessibleName(), "Visites de LEGRAND Paul");
}

TEST_F(RegisterWindowTest, ThePatientsDataGoToTheChosenFileAsJson) {
  TRegisterWindow& window = Window();
  QString proposed;
  const QString path = FFolder.filePath(QStringLiteral("export.json"));
  // Stands in for the save dialog: it records the name the window proposes and answers with a path
  // in the test's folder.
  window.SetDataFileChooser([&](const QString& name) {
    proposed = name;
    return path;
  });
  Choose("DUPONT");
  QTest::keyClick(window.PatientList, Qt::Key_D, Qt::AltModifier);
  // The button's key presses it as a click would, the button drawn down a moment first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.StatusLabel->text().isEmpty(); }, 5000));
  EXPECT_EQ(proposed, "DUPONT Jean_donnees_2027-01-02.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
  EXPECT_EQ(json[QStringLiteral("patient")][QStringLiteral("familyName")].toString(), "DUPONT");
  const QJsonArray visits = json[QStringLiteral("visits")].toArray();
  ASSERT_EQ(visits.size(), 2);
  // The file gives the visits oldest first, the reverse of the window's list, so the 2026 visit is
  // the second.
  EXPECT_EQ(visits[1][QStringLiteral("date")].toString(), "2026-09-12");
  // An export leaves a trace in the register's audit, tied to the patient's id.
  EXPECT_EQ(FRegister->Audit().back().Action, "exported");
  EXPECT_EQ(FRegister->Audit().back().PatientId, window.SelectedPatient()->Id);
  EXPECT_EQ(window.StatusLabel->text(),
            Utf8("Données de DUPONT Jean enregistrées dans «\u00A0export.json\u00A0»."));
}

TEST_F(RegisterWindowTest, ThePatientsHistoryGoesToTheChosenFileAsAPdfTheReadersTake) {
  TRegisterWindow& window = Window();
  QString proposed;
  const QString path = FFolder.filePath(QStringLiteral("historique.pdf"));
  window.SetHistoryFileChooser([&](const QString& name) {
    proposed = name;
    return path;
  });
  Choose("DUPONT");
  QTest::keyClick(window.PatientList, Qt::Key_H, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.StatusLabel->text().isEmpty(); }, 5000));
  EXPECT_EQ(proposed, "DUPONT Jean_historique_2027-01-02.pdf");
  EXPECT_TRUE(PassesPdfReaders(path.toStdString()));
  // The file is read back as text to find the patient, both visits, the day set by the clock and
  // the page number. Two visits fit on one page.
  const CommandResult text = RunCommand("pdftotext -layout " + ShellQuoted(path.toStdString()) + " -");
  for (const char* expected : {"DUPONT", "01/03/2025", "12/09/2026", "02/01/2027", "Page 1 / 1"})
    EXPECT_NE(text.Output.find(expected), std::string::npos) << expected;
  EXPECT_EQ(FRegister->Audit().back().Action, "exported");
  EXPECT_EQ(window.StatusLabel->text(),
            Utf8("Historique de DUPONT Jean enregistré dans «\u00A0historique.pdf\u00A0»."));
}

// A screen reader finds the register as a window of the program, named by its title, and the
// worksheet's tree does not hold it.
TEST_F(RegisterWindowTest, TheWindowIsReadAsAWindowNamedByItsTitle) {
  TRegisterWindow& window = Window();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Window);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Registre des patients"));
  // indexOfChild() gives -1 for an element that is not a direct child, so any other value places
  // the search field directly under the window.
  EXPECT_GT(accessible->indexOfChild(QAccessible::queryAccessibleInterface(window.SearchEdit)), -1);
  // The search field's clear button, shown once it holds text, is named too.
  TypeText(window.SearchEdit, QStringLiteral("dup"));
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(window.SearchEdit);
  int buttons = 0;
  // Counting the buttons matters: with none found, the check of the name inside the loop would
  // never run and the test would pass for nothing.
  for (int i = 0; i < field->childCount(); ++i) {
    if (field->child(i)->role() != QAccessible::Button) continue;
    ++buttons;
    EXPECT_EQ(field->child(i)->text(QAccessible::Name).toStdString(), "Effacer la recherche");
  }
  EXPECT_EQ(buttons, 1);
}

TEST_F(RegisterWindowTest, TheChartIsReadAsAChartWithItsValuesAndFlags) {
  TRegisterWindow& window = Window();
  QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(window.TrendView);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->role(), QAccessible::Chart);
  // With no patient chosen, the description tells the user what to do instead of being empty.
  EXPECT_EQ(chart->text(QAccessible::Description), Utf8("Choisissez un patient dans la liste."));
  Choose("LEFÈVRE");  // 70 kg then 66 kg a month later: a loss of 5.7 %
  EXPECT_EQ(chart->text(QAccessible::Name).toStdString(),
            std::string("Évolution du poids, 66,0\u00A0kg le 12/09/2026, LEFÈVRE Anne"));
  // From 70 to 66 kg is -4,0 kg, and 4 / 70 gives 5,7 %, past the 5 % that raises the flag for one
  // month. The first visit is only a month older than the last, so six months has nothing to
  // compare with.
  EXPECT_EQ(
      chart->text(QAccessible::Description).toStdString(),
      std::string("2 visites du 10/08/2026 au 12/09/2026. Normale 49,0 à 68,1\u00A0kg, poids idéal "
                  "58,5\u00A0kg. 1\u00A0mois\u00A0: -4,0\u00A0kg (-5,7\u00A0%), perte de 5\u00A0% ou plus en "
                  "1\u00A0mois. 6\u00A0mois\u00A0: pas de visite comparable. Poids dans la normale (49,0 à "
                  "68,1\u00A0kg)."));
  EXPECT_EQ(window.TrendView->Chart().AccessibleDescription(), chart->text(QAccessible::Description));
}

TEST_F(RegisterWindowTest, ARegisterThatFailsInUseIsSaidAndTheWindowCloses) {
  TRegisterWindow& window = Window();
  // A patient is chosen first so that both lists hold rows, and finding them empty at the end
  // means something.
  Choose("DUPONT");
  {
    // Another program damages the register under the window.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vandal"));
    other.setDatabaseName(FFolder.filePath(QStringLiteral("registre.sqlite")));
    ASSERT_TRUE(other.open());
    QSqlQuery drop(other);
    ASSERT_TRUE(drop.exec(QStringLiteral("DROP TABLE exam"))) << drop.lastError().text().toStdString();
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("vandal"));
  TBoxAnswer ok("OK");
  // The window learns of the damage only at its next read, which this keystroke causes. The answer
  // to the box must already be waiting.
  TypeText(window.SearchEdit, QStringLiteral("d"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
  EXPECT_TRUE(ok.Text.startsWith(Utf8("Le registre «"))) << ok.Text.toStdString();
  EXPECT_TRUE(ok.Text.endsWith(Utf8("la fiche reste utilisable."))) << ok.Text.toStdString();
  // The database's own reason is passed on inside the French message.
  EXPECT_TRUE(ok.Text.contains(QStringLiteral("no such table"))) << ok.Text.toStdString();
  // Nothing read before the failure may stay on show, and no command may remain available for a
  // patient no longer listed.
  EXPECT_EQ(window.PatientModel().rowCount(), 0);
  EXPECT_EQ(window.VisitModel().rowCount(), 0);
  EXPECT_FALSE(window.DeletePatientButton->isEnabled());
}

// Tab goes round the window in reading order, and every stop has a French name and a description
// for assistive technology; the buttons say their keys.
TEST_F(RegisterWindowTest, TabGoesRoundEveryControlAndEachIsNamedAndDescribed) {
  TRegisterWindow& window = Window();
  // Tab passes over disabled buttons, and those that act on a patient need one chosen.
  Choose("DUPONT");
  window.SearchEdit->setFocus();
  // Starts at the stop after the search field and ends on the field itself, which proves that the
  // round closes.
  const std::vector<QWidget*> expected = {window.PatientList,         window.VisitList,
                                          window.TrendView,           window.OpenButton,
                                          window.DeleteVisitButton,   window.DeletePatientButton,
                                          window.ExportHistoryButton, window.ExportDataButton,
                                          window.CloseButton,         window.SearchEdit};
  std::vector<QWidget*> stops;
  for (size_t i = 0; i < expected.size(); ++i) {
    // The key goes to whichever control has the focus at that moment, so one wrong stop shifts all
    // those after it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    stops.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(stops, expected);
  for (QWidget* control : expected) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
    EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty())
        << accessible->text(QAccessible::Name).toStdString();
    // The key is taken from the button's own caption, so changing its underlined letter without
    // updating the description fails here.
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      EXPECT_TRUE(accessible->text(QAccessible::Description)
                      .contains(QKeySequence::mnemonic(button->text()).toString()))
          << button->accessibleName().toStdString();
      EXPECT_TRUE(
          accessible->actionInterface() != nullptr &&
          accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
  }
}

// The help page says what the window does: every command with its keys, the flags in the chart's
// own words, and where the thresholds come from. F1 opens it.
TEST_F(RegisterWindowTest, TheHelpPageGivesEachCommandsKeysAndTheFlagsSource) {
  QFile file(qEnvironmentVariable("CORPULIX_SOURCE_DIR") + QStringLiteral("/assets/help/registre.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString page = QString::fromUtf8(file.readAll());
  // The page may break a phrase over two lines or write its no-break spaces as entities, so both
  // are brought to the form used in the program's own strings.
  page.replace(QStringLiteral("&nbsp;"), QString(QChar(0x00A0))).replace(QLatin1Char('\n'), QLatin1Char(' '));
  TRegisterWindow& window = Window();
  for (QPushButton* button : {window.OpenButton, window.DeleteVisitButton, window.DeletePatientButton,
                              window.ExportHistoryButton, window.ExportDataButton, window.CloseButton}) {
    const QString key = QKeySequence::mnemonic(button->text()).toString();
    // The key may share its cell with other keys, but the second cell must begin with the button's
    // accessible name.
    const QRegularExpression row(
        QStringLiteral("<tr><td>[^<]*%1[^<]*</td><td>%2")
            .arg(QRegularExpression::escape(key), QRegularExpression::escape(button->accessibleName())));
    EXPECT_TRUE(row.match(page).hasMatch())
        << key.toStdString() << " " << button->accessibleName().toStdString();
  }
  // The size is passed along because a string_view does not promise a closing zero.
  for (std::string_view flag : {kMonthLossFlag, kHalfYearLossFlag, kBelowBandFlag, kAboveBandFlag})
    EXPECT_TRUE(page.contains(QString::fromUtf8(flag.data(), static_cast<qsizetype>(flag.size())))) << flag;
  for (const char* source :
       {"Haute Autorité de Santé", "Diagnostic de la dénutrition de l'enfant et de l'adulte", "(2019)",
        "Diagnostic de la dénutrition chez la personne de 70 ans et plus", "(2021)"})
    EXPECT_TRUE(page.contains(Utf8(source))) << source;

  // The log is shared, so the test can still read it after handing the viewer over to the window.
  THelpLog log = std::make_shared<std::vector<THelpCall>>();
  window.SetHelpViewer(std::make_unique<TRecordingHelpViewer>(log));
  QTest::keyClick(window.SearchEdit, Qt::Key_F1);
  ASSERT_EQ(log->size(), 1u);
  // Only the end of the path is compared, since the folder before it depends on where the program
  // runs.
  EXPECT_TRUE(log->back().FilePath.endsWith(QStringLiteral("/help/registre.html")));
}

}  // namespace

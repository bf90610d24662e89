// The worksheet window driven as a user would: start-up, the commands, the fields' input rules, the
// computation under both decimal separators, the quit question, the help, dragging, the look.

#include <algorithm>
#include <functional>
#include <iterator>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/AboutForm.h"
#include "app/CommandPicture.h"
#include "app/EmbeddedPictures.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/MMJPanel.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "app/controls/UrlLabel.h"
#include "app/controls/WindowLook.h"
#include "chart/Chart.h"
#include "platform/Color.h"
#include "platform/DateTime.h"
#include "tests/app/TestApplication.h"

namespace {

// The trailing blanks belong to the text. Three tests compare the whole string with the box's
// text, so trimming it here, or in the program alone, makes them fail.
const QString kQuitQuestion = QStringLiteral("Voulez-vous vraiment quitter le programme ?           ");

// Nothing is built in SetUp(): each test calls Start() itself, because some need their own format
// settings. Until then FForm is null. The application base is constructed before the members and
// destroyed after them, so the windows go while that base still stands.
class Form1Test : public testing::Test, private TWithApplication {
protected:
  // Creates and shows the program's windows as main() does, then waits for the start-up computation.
  void Start(const TFormatSettings& settings = PointSettings()) {
    // Can be called again within a test. The new windows are built before the assignment drops the
    // old ones, so a test that starts twice empties FForms first to avoid having two sets alive.
    FForms = CreateProgramForms(settings);
    FForm = FForms.Form1.get();
    // The recorder writes to the list FHelp also holds, so the calls stay readable after the
    // window and its viewer are destroyed. It is put in before the window is shown.
    FForm->SetHelpViewer(std::make_unique<TRecordingHelpViewer>(FHelp));
    // ASSERT_TRUE leaves the function it stands in, which is why Start() returns void. A failed
    // wait is recorded and ends Start() alone, not the test that called it.
    ASSERT_TRUE(ShowAndWaitForStartup(*FForm));
  }

  // The five result texts: ideal, minimal, maximal, index, differential.
  QStringList Results() const {
    // Comparisons go by position, so expected lists must keep this order. With the start-up
    // patient it gives 62.14, 52.02, 72.25, 22.32, 2.36.
    return {FForm->EditIDEAL->text(), FForm->EditMINIMAL->text(), FForm->EditMAXIMAL->text(),
            FForm->EDITIMC->text(), FForm->EditDIFFERENCE->text()};
  }

  // Shared with the viewer that Start() installs, and fresh for each test, since gtest builds a
  // new fixture object every time.
  THelpLog FHelp = std::make_shared<std::vector<THelpCall>>();
  // Owns the windows. Assigning an empty value destroys them, which two tests do on purpose.
  TProgramForms FForms;
  // Borrowed from FForms.Form1: it dangles once FForms is emptied, until the next Start() sets it
  // again.
  TForm1* FForm = nullptr;
};

// The expected texts written with "." turned into the separator of `settings`.
QStringList WithSeparator(const QStringList& texts, const TFormatSettings& settings) {
  // The loop variable is a copy because replace() changes the string in place, and the list passed
  // in is const. With a comma as separator "64.5" becomes "64,5"; with a point the text comes out
  // unchanged.
  QStringList out;
  for (QString t : texts) out << t.replace(QLatin1Char('.'), QLatin1Char(settings.DecimalSeparator));
  return out;
}

// The parameter is true for the decimal comma and false for the point. Settings() serves both
// sides of a test: it goes to Start() for the program and to WithSeparator() for the expected
// texts, so the two can't drift apart.
class Form1UnderEachSeparator : public Form1Test, public testing::WithParamInterface<bool> {
protected:
  TFormatSettings Settings() const { return GetParam() ? CommaSettings() : PointSettings(); }
};

// Checks the start state twice over: the texts in the fields and the numbers held by the form. The
// texts change with the separator, the numbers don't.
TEST_P(Form1UnderEachSeparator, StartUpShowsTheSamplePatientAndItsResults) {
  Start(Settings());
  EXPECT_EQ(FForm->EditNOM->text(), QStringLiteral("VEZIVODIDE"));
  EXPECT_EQ(FForm->EditPRENOM->text(), QStringLiteral("Véronique"));
  EXPECT_EQ(FForm->EditNAISSANCE->Text(), QStringLiteral("12/09/1974"));
  // The examination date is the current day, so the expected text is made from the clock with the
  // same settings instead of being written out.
  EXPECT_EQ(FForm->EditEXAMEN->Text(), QString::fromStdString(FormatShortDate(NowParts(), Settings())));
  EXPECT_EQ(FForm->EditSEXE->currentText(), QStringLiteral("Féminin"));
  EXPECT_EQ(FForm->EditTAILLE->Text(), QStringLiteral("170"));
  EXPECT_EQ(FForm->EditACTUEL->Text(), WithSeparator({QStringLiteral("64.5")}, Settings())[0]);
  // These texts come from the computation that runs at start-up; no command has been clicked yet.
  EXPECT_EQ(Results(), WithSeparator({"62.14", "52.02", "72.25", "22.32", "2.36"}, Settings()));
  EXPECT_EQ(FForm->TailleCm, 170);
  EXPECT_EQ(FForm->PoidsActuel, 64.5);
  // Exact equality of doubles works because the member holds the value already rounded to two
  // decimals: 21.5 × 1.70² is 62.135, yet 62.14 is what is compared here.
  EXPECT_EQ(FForm->PoidsIdeal, 62.14);
  EXPECT_EQ(FForm->PoidsMinimal, 52.02);
  EXPECT_EQ(FForm->PoidsMaximal, 72.25);
  EXPECT_EQ(QApplication::focusWidget(), FForm->MMJPanel1);
  EXPECT_EQ(FForm->windowTitle(), QStringLiteral(" CORPULIX 4.0"));
  EXPECT_EQ(FForm->frameGeometry().center(), FForm->screen()->geometry().center());
}

// One row of the table: the two inputs and the five texts in the order of Results(), written with
// a point whatever separator the test runs under.
struct TComputationCase {
  int Taille;
  double Poids;
  QStringList Results;
};

TEST_P(Form1UnderEachSeparator, ComputationTable) {
  Start(Settings());
  // The expected values agree with 21.5, 18 and 25 times the squared height in metres, then weight
  // over squared height, then weight less ideal. For 160 cm and 60 kg: 2.56 × 21.5 = 55.04, 2.56 ×
  // 18 = 46.08, 2.56 × 25 = 64.00, 60 / 2.56 = 23.44, 60 - 55.04 = 4.96. The difference uses the
  // rounded ideal: at 50 cm, 10 - 5.38 = 4.62. Two decimals are kept even when they are zeros, and
  // a weight under the ideal gives a minus sign.
  const TComputationCase cases[] = {
      {170, 64.5, {"62.14", "52.02", "72.25", "22.32", "2.36"}},
      {160, 60, {"55.04", "46.08", "64.00", "23.44", "4.96"}},
      {50, 10, {"5.38", "4.50", "6.25", "40.00", "4.62"}},
      {250, 250, {"134.38", "112.50", "156.25", "40.00", "115.62"}},
      {170, 55, {"62.14", "52.02", "72.25", "19.03", "-7.14"}},
  };
  // One window serves all the rows, so each computation starts from the results of the row before
  // and has to replace all five.
  for (const TComputationCase& c : cases) {
    FForm->EditTAILLE->SetValue(c.Taille);
    FForm->EditACTUEL->SetValue(c.Poids);
    ClickCommand(FForm->Image10);
    EXPECT_EQ(Results(), WithSeparator(c.Results, Settings())) << c.Taille << " cm, " << c.Poids << " kg";
    // The numbers behind the texts are the same under both separators, so they are compared
    // without WithSeparator().
    EXPECT_EQ(FForm->TailleCm, c.Taille);
    EXPECT_EQ(FForm->PoidsActuel, c.Poids);
  }
}

// The computation reads the height first and the weight second. A weight it can't read stops it
// between the two, which leaves the new height stored beside the old weight and the old results.
TEST_P(Form1UnderEachSeparator, AWeightTextOfAnotherFormatStopsTheComputation) {
  Start(Settings());
  const QStringList before = Results();
  // Any height other than the start-up 170 would do: it has to differ for the later check to show
  // that the height was taken.
  FForm->EditTAILLE->SetValue(160);
  // The separator is the one the running settings do not use: a point under comma settings, a
  // comma under point settings.
  const QString foreign = GetParam() ? QStringLiteral("64.5") : QStringLiteral("64,5");
  FForm->EditACTUEL->SetText(foreign);
  QString shown;
  // Has to exist before the click. The box is modal, so the click returns only after something has
  // closed the box from inside its loop.
  TModalAnswer answer([&](QWidget* box) {
    shown = static_cast<QMessageBox*>(box)->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  ClickCommand(FForm->Image10);
  ASSERT_TRUE(answer.Answered());
  EXPECT_EQ(shown, QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte.").arg(foreign));
  EXPECT_EQ(FForm->TailleCm, 160);  // the first step had run
  EXPECT_EQ(FForm->PoidsActuel, 64.5);
  // The five texts still belong to 170 cm and 64.5 kg, although TailleCm already says 160.
  EXPECT_EQ(Results(), before);
}

// Runs each TEST_P above twice, first with the point, then with the comma.
INSTANTIATE_TEST_SUITE_P(Separators, Form1UnderEachSeparator, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // Replaces the default index in the test's name, so a failure reads
                           // ".../Comma" instead of ".../1". gtest wants these names unique and
                           // made of letters, digits or underscores.
                           return info.param ? "Comma" : "Point";
                         });

// The counterpart of the unreadable weight: here the first step already fails, so the stored
// height keeps its start-up value too.
TEST_F(Form1Test, AHeightThatIsNoIntegerChangesNothing) {
  Start();
  const QStringList before = Results();
  FForm->EditTAILLE->SetText(QStringLiteral("abc"));
  QString title, shown;
  TModalAnswer answer([&](QWidget* box) {
    title = box->windowTitle();
    shown = static_cast<QMessageBox*>(box)->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  ClickCommand(FForm->Image10);
  ASSERT_TRUE(answer.Answered());
  EXPECT_EQ(title, QStringLiteral(" CORPULIX 4.0"));
  EXPECT_EQ(shown, QStringLiteral("'abc' n'est pas une valeur entière correcte."));
  EXPECT_EQ(FForm->TailleCm, 170);
  EXPECT_EQ(Results(), before);
}

// Follows the form through its blank state: "Nouveau" empties the names, the birth date, the sex
// and the results, puts 160 and 60 in the measurement boxes and leaves the examination date alone.
// "Calculer" then has to work from those two defaults without further input.
TEST_F(Form1Test, NouveauThenCalculer) {
  Start();
  const QString examDate = FForm->EditEXAMEN->Text();
  ClickCommand(FForm->Image1);
  EXPECT_EQ(FForm->EditNOM->text(), QString());
  EXPECT_EQ(FForm->EditPRENOM->text(), QString());
  // The empty mask isn't an empty string: the two separators stay and each missing digit reads as
  // a blank.
  EXPECT_EQ(FForm->EditNAISSANCE->Text(), QStringLiteral("  /  /    "));
  EXPECT_EQ(FForm->EditEXAMEN->Text(), examDate);
  // Index -1 is how a QComboBox says that no entry is chosen.
  EXPECT_EQ(FForm->EditSEXE->currentIndex(), -1);
  EXPECT_EQ(FForm->EditSEXE->currentText(), QString());
  EXPECT_EQ(FForm->EditTAILLE->Text(), QStringLiteral("160"));
  EXPECT_EQ(FForm->EditACTUEL->Text(), QStringLiteral("60"));
  EXPECT_EQ(Results(), QStringList({"", "", "", "", ""}));
  EXPECT_EQ(FForm->TailleCm, 170);  // kept until the next computation
  // One sum checks that the four weights are back to zero. The height isn't among them, since it
  // keeps 170.
  EXPECT_EQ(FForm->PoidsActuel + FForm->PoidsIdeal + FForm->PoidsMinimal + FForm->PoidsMaximal, 0);
  EXPECT_EQ(QApplication::focusWidget(), FForm->EditNOM);

  ClickCommand(FForm->Image10);
  // The same five texts as the 160 cm, 60 kg row of ComputationTable: having been blanked leaves
  // no trace in the next results.
  EXPECT_EQ(Results(), QStringList({"55.04", "46.08", "64.00", "23.44", "4.96"}));
  EXPECT_EQ(FForm->TailleCm, 160);
}

TEST_F(Form1Test, FirstNameStartsWithACapital) {
  Start();
  struct {
    const char* Before;
    // With SelLength 0, SelStart is just the cursor position. Otherwise the typed text replaces
    // the selection: in the "Véronique" row all 9 letters are selected, "m" takes their place at
    // the start of the field and so becomes "M". In the "Jan" row the cursor stands after the J
    // and "e" lands at the second place, where it stays small.
    int SelStart, SelLength;
    const char* Typed;
    const char* After;
  } cases[] = {{"", 0, 0, "jean", "Jean"},
               {"Jan", 1, 0, "e", "Jean"},      // a letter further on stays
               {"", 0, 0, "élodie", "élodie"},  // é is not one of the 26 plain letters
               {"Véronique", 0, 9, "m", "M"},
               {"", 0, 0, "7a", "7a"}};
  for (const auto& c : cases) {
    FForm->EditPRENOM->setText(QString::fromUtf8(c.Before));
    // The focus comes before the cursor or selection is set, so whatever taking the focus does to
    // them is overridden by the case's own values.
    FForm->EditPRENOM->setFocus();
    if (c.SelLength > 0) {
      FForm->EditPRENOM->setSelection(c.SelStart, c.SelLength);
    } else {
      FForm->EditPRENOM->setCursorPosition(c.SelStart);
    }
    TypeText(FForm->EditPRENOM, QString::fromUtf8(c.Typed));
    EXPECT_EQ(FForm->EditPRENOM->text(), QString::fromUtf8(c.After)) << c.Before << " + " << c.Typed;
  }
}

TEST_F(Form1Test, SurnameIsShownInCapitals) {
  Start();
  FForm->EditNOM->clear();
  FForm->EditNOM->setFocus();
  TypeText(FForm->EditNOM, QStringLiteral("dupont"));
  // The field's text itself is in capitals, not just its drawing: text() returns "DUPONT" for the
  // small letters typed.
  EXPECT_EQ(FForm->EditNOM->text(), QStringLiteral("DUPONT"));
}

// The weight moves by 0.5 from its start value: 64,5 to 65, then to 65,5. A whole number is shown
// without decimals. At a limit a click changes nothing: the height stops at 50 and 250, the weight
// at 10 below.
TEST_F(Form1Test, MeasurementsStepWithinTheirLimits) {
  Start(CommaSettings());
  ClickCommand(FForm->EditACTUEL->UpButton());
  EXPECT_EQ(FForm->EditACTUEL->Text(), QStringLiteral("65"));
  ClickCommand(FForm->EditACTUEL->UpButton());
  EXPECT_EQ(FForm->EditACTUEL->Text(), QStringLiteral("65,5"));
  FForm->EditTAILLE->SetValue(250);
  ClickCommand(FForm->EditTAILLE->UpButton());
  EXPECT_EQ(FForm->EditTAILLE->Text(), QStringLiteral("250"));
  FForm->EditACTUEL->SetValue(10);
  ClickCommand(FForm->EditACTUEL->DownButton());
  EXPECT_EQ(FForm->EditACTUEL->Text(), QStringLiteral("10"));
  FForm->EditTAILLE->SetValue(50);
  ClickCommand(FForm->EditTAILLE->DownButton());
  EXPECT_EQ(FForm->EditTAILLE->Text(), QStringLiteral("50"));
  EXPECT_EQ(QApplication::focusWidget(), FForm->MMJPanel1);  // the buttons took no focus
}

TEST_F(Form1Test, DateFieldsFollowTheirMask) {
  Start();
  TMaskEdit* birth = FForm->EditNAISSANCE;
  birth->setFocus();
  // With the whole date selected, an accepted key would replace it. The refused letter therefore
  // proves that a key is checked before the selection is touched.
  birth->selectAll();
  TypeText(birth, QStringLiteral("a"));  // refused: the old date stays
  EXPECT_EQ(birth->Text(), QStringLiteral("12/09/1974"));
  // Eight digits fill the digit places and pass over the separators by themselves. The mask looks
  // at the kind of character and not at the calendar, so 31 February goes in.
  TypeText(birth, QStringLiteral("31021999"));
  EXPECT_EQ(birth->Text(), QStringLiteral("31/02/1999"));
  QTest::keyClick(birth, Qt::Key_Tab);  // leaving the field checks nothing
  EXPECT_EQ(birth->Text(), QStringLiteral("31/02/1999"));

  // Calls the command's handler directly. It blanks the date, so the single digit typed next
  // leaves a half-filled field.
  FForm->Image1Click();
  birth->setFocus();
  TypeText(birth, QStringLiteral("1"));
  QTest::keyClick(birth, Qt::Key_Tab);
  // Leaving the field neither completes nor clears a partial date: "1" stays at the first place
  // and the other seven read as blanks.
  EXPECT_EQ(birth->Text(), QStringLiteral("1 /  /    "));

  // The examination date takes no typing even when it has the focus, so the eight digits must
  // leave it as it was.
  const QString today = FForm->EditEXAMEN->Text();
  FForm->EditEXAMEN->setFocus();
  TypeText(FForm->EditEXAMEN, QStringLiteral("01012000"));
  EXPECT_EQ(FForm->EditEXAMEN->Text(), today);
}

// The two settings act separately: DateSeparator replaces the "/" and ShortDateFormat gives the
// order. 5 March 2026 would read 03-05-2026 in the examination field. The sample birth date keeps
// its digits in place and changes only its separators.
TEST_F(Form1Test, DateFieldsUseTheLocaleSeparatorAndOrder) {
  TFormatSettings settings = PointSettings();
  settings.DateSeparator = '-';
  settings.ShortDateFormat = "MM/dd/yyyy";
  Start(settings);
  EXPECT_EQ(FForm->EditNAISSANCE->Text(), QStringLiteral("12-09-1974"));
  const TDateTimeParts today = NowParts();
  // The width of 2 with "0" as filler keeps the leading zero of months and days below 10, as "MM"
  // and "dd" ask for.
  EXPECT_EQ(FForm->EditEXAMEN->Text(), QStringLiteral("%1-%2-%3")
                                           .arg(today.Month, 2, 10, QLatin1Char('0'))
                                           .arg(today.Day, 2, 10, QLatin1Char('0'))
                                           .arg(today.Year));
  ClickCommand(FForm->Image1);
  EXPECT_EQ(FForm->EditNAISSANCE->Text(), QStringLiteral("  -  -    "));
  // text(), from Qt, is what the field displays, with an underscore for each missing digit. Text()
  // is the field's value, with blanks in those places. Comparing the wrong one fails on an empty
  // date.
  EXPECT_EQ(FForm->EditNAISSANCE->text(), QStringLiteral("__-__-____"));
}

TEST_F(Form1Test, QuitAnsweredNoLeavesEverythingAsItWas) {
  Start();
  // The form is blanked first so that a computation set off by coming back from the question would
  // show as text in the result fields.
  ClickCommand(FForm->Image1);
  QString title, text;
  QPoint dialogCentre;
  TModalAnswer answer([&](QWidget* dialog) {
    title = dialog->windowTitle();
    text = static_cast<QMessageBox*>(dialog)->text();
    // Read while the box is still open, since its place on the screen is what counts.
    dialogCentre = dialog->frameGeometry().center();
    for (QAbstractButton* b : static_cast<QMessageBox*>(dialog)->buttons()) {
      // The button's text includes the "&" that marks its shortcut letter, so comparing with "Non"
      // alone would find nothing and leave the box open.
      if (b->text() == QStringLiteral("&Non")) b->click();
    }
  });
  ClickCommand(FForm->Image8);
  ASSERT_TRUE(answer.Answered());
  EXPECT_EQ(title, QStringLiteral("Confirmation"));
  EXPECT_EQ(text, kQuitQuestion);
  // Two pixels in all are allowed because the centre of a rectangle is rounded to whole pixels, by
  // an amount that depends on whether its size is odd or even.
  EXPECT_LE((dialogCentre - FForm->frameGeometry().center()).manhattanLength(), 2)
      << dialogCentre.x() << "," << dialogCentre.y() << " vs " << FForm->frameGeometry().center().x() << ","
      << FForm->frameGeometry().center().y();
  QTest::qWait(50);  // the window is active again: that must not compute
  EXPECT_TRUE(FForm->isVisible());
  EXPECT_EQ(Results(), QStringList({"", "", "", "", ""}));
}

TEST_F(Form1Test, ClosingFromOutsideAsksTheQuitQuestion) {
  Start();
  ClickCommand(FForm->Image1);  // no computation may run on the way back
  QString asked;
  // Set up before close(), because the question runs its own loop while the window's close is
  // being handled.
  TModalAnswer answer([&](QWidget* dialog) {
    asked = qobject_cast<QMessageBox*>(dialog)->text();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  // The window's own close goes through the platform, as the window manager's close (Alt+F4, the
  // task bar) does.
  FForm->windowHandle()->close();
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(asked, kQuitQuestion);
  EXPECT_TRUE(FForm->isVisible()) << "answered No, the window stays";
  EXPECT_TRUE(FForm->EditIDEAL->text().isEmpty());
}

// Once SessionEnding() has been called, a close goes through without the question that the same
// close raises in the test above.
TEST_F(Form1Test, AnEndingSessionClosesTheWindowWithoutAsking) {
  Start();
  bool asked = false;
  QTimer answerNo;  // ends a question, were one asked, and lives no longer than this test
  // A plain timer takes the place of TModalAnswer because no dialog is expected. If one did come,
  // Escape would close it and the flag would fail the test instead of leaving it stuck in the
  // modal loop.
  answerNo.callOnTimeout([&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      asked = true;
      QTest::keyClick(dialog, Qt::Key_Escape);
    }
  });
  answerNo.start(10);
  // Has to come before the close: the form must already know that the session ends when the close
  // reaches it.
  FForm->SessionEnding();
  FForm->windowHandle()->close();
  EXPECT_FALSE(FForm->isVisible());
  EXPECT_FALSE(asked);
}

TEST_F(Form1Test, OnlyTheFirstActivationComputes) {
  Start();
  ClickCommand(FForm->Image1);
  // A second window takes the activation away, so that activating the form again is a real change
  // and not a request for what it already has.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  FForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FForm));
  // Lets anything queued by the activation run before the results are read; otherwise a late
  // computation would go unnoticed.
  QCoreApplication::processEvents();
  EXPECT_EQ(Results(), QStringList({"", "", "", "", ""}));
}

TEST_F(Form1Test, EscapeAnswersNoToTheQuitQuestion) {
  Start();
  TModalAnswer answer([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  // Enters at the handler itself. The way from a right click to this question is tested
  // separately, with real context menu events.
  FForm->PopupMenu1Popup();
  EXPECT_TRUE(answer.Answered());
  EXPECT_TRUE(FForm->isVisible());
}

TEST_F(Form1Test, RightClickOnTheWindowAsksToQuit) {
  Start();
  QLabel* caption = nullptr;
  // The caption has no name to look it up by here, so it is found by its text. It stands for the
  // plain labels lying on the window.
  for (QLabel* label : FForm->findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("Nom")) caption = label;
  }
  ASSERT_NE(caption, nullptr);
  // Neither the sex list nor the chart shows a menu of its own.
  for (QWidget* target :
       {static_cast<QWidget*>(FForm), static_cast<QWidget*>(caption), static_cast<QWidget*>(FForm->MMJPanel1),
        static_cast<QWidget*>(FForm->EditSEXE), static_cast<QWidget*>(FForm->Chart1)}) {
    QString text;
    TModalAnswer answer([&](QWidget* dialog) {
      text = static_cast<QMessageBox*>(dialog)->text();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // The event carries the same point twice, in the target's own coordinates and on the screen,
    // as one from the mouse does.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    // sendEvent() delivers at once and returns after the question has been closed, so the answer
    // can be checked on the next line without waiting.
    QApplication::sendEvent(target, &menu);
    EXPECT_TRUE(answer.Answered()) << target->metaObject()->className();
    EXPECT_EQ(text, kQuitQuestion);
  }
}

// Three calls are expected in all, one for each way the help is reached: F1, the "Aide" picture
// and the end of the program. Checking the count before each entry shows that nothing else was
// recorded in between.
TEST_F(Form1Test, HelpOpensTheFileBesideTheProgram) {
  Start();
  const QString helpFile = QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html");
  FForm->EditNOM->setFocus();
  QTest::keyClick(FForm->EditNOM, Qt::Key_F1);
  QCoreApplication::processEvents();
  ASSERT_EQ(FHelp->size(), 1u);
  EXPECT_EQ(FHelp->back().FilePath, helpFile);
  EXPECT_EQ(FHelp->back().Command, THelpCommand::HelpContext);
  EXPECT_EQ(FHelp->back().Data, 0);
  EXPECT_EQ(FForm->EditNOM->text(), QStringLiteral("VEZIVODIDE"));  // the key went no further

  // No check follows directly. Had Shift+F1 asked for help, the count after the click on "Aide"
  // would be 3 instead of 2.
  QTest::keyClick(FForm->EditNOM, Qt::Key_F1, Qt::ShiftModifier);  // only F1 alone asks for help
  ClickCommand(FForm->Image7);
  ASSERT_EQ(FHelp->size(), 2u);
  EXPECT_EQ(FHelp->back().FilePath, helpFile);
  EXPECT_EQ(FHelp->back().Command, THelpCommand::DisplayIndex);
  EXPECT_EQ(FHelp->back().Data, 0);

  // Destroys the window, so FForm must not be used from here on. The log can still be read because
  // the fixture shares its ownership.
  FForms = TProgramForms();  // closing the program closes the help
  ASSERT_EQ(FHelp->size(), 3u);
  EXPECT_EQ(FHelp->back().Command, THelpCommand::CloseAll);
}

TEST_F(Form1Test, TabVisitsTheFieldsInTheirOrderFromTheStartUpFocus) {
  Start();
  ASSERT_EQ(QApplication::focusWidget(), FForm->MMJPanel1) << "the chart panel holds the focus at start";
  // The chart panel stands between the body-mass index and the sex list; the two measurement
  // boxes after the list take no focus, so the cycle goes on with the contact link, after every
  // field, then with the first result field.
  QWidget* const cycle[] = {FForm->EditDIFFERENCE, FForm->EditMAXIMAL,   FForm->EditMINIMAL, FForm->EditIDEAL,
                            FForm->EditEXAMEN,     FForm->EditNAISSANCE, FForm->EditPRENOM,  FForm->EditNOM,
                            FForm->EDITIMC,        FForm->EditSEXE,      FForm->ContactLink};
  // Eleven stops. The chart panel isn't one of them: the walk goes straight from EDITIMC to
  // EditSEXE, so once the focus has left the panel, Tab doesn't bring it back.
  const int count = static_cast<int>(std::size(cycle));
  const struct {
    Qt::KeyboardModifiers Modifiers;
    QWidget* FirstFromPanel;
    int Step;
  } directions[] = {{Qt::NoModifier, FForm->EditSEXE, +1}, {Qt::ShiftModifier, FForm->EDITIMC, -1}};
  for (const auto& d : directions) {
    FForm->MMJPanel1->setFocus();
    // The key goes to whichever widget has the focus at that moment, so each step depends on the
    // one before having landed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, d.Modifiers);
    ASSERT_EQ(QApplication::focusWidget(), d.FirstFromPanel)
        << QApplication::focusWidget()->objectName().toStdString();
    int at =
        static_cast<int>(std::find(std::begin(cycle), std::end(cycle), d.FirstFromPanel) - std::begin(cycle));
    for (int i = 0; i < count; ++i) {
      // Adding count keeps the sum from going negative when walking backwards, as % would
      // otherwise give -1. From place 0 back: (0 - 1 + 11) % 11 = 10, the contact link. Forwards
      // from there: (10 + 1 + 11) % 11 = 0.
      at = (at + d.Step + count) % count;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, d.Modifiers);
      EXPECT_EQ(QApplication::focusWidget(), cycle[at])
          << "step " << i << " " << d.Step << ": " << QApplication::focusWidget()->objectName().toStdString();
    }
  }
}

// The same fields can be reached with Tab, as the test before shows; only the mouse must leave the
// focus where it was. EditNOM holds it first, so any move would be seen.
TEST_F(Form1Test, ReadOnlyFieldsDoNotTakeTheFocusOnAClick) {
  Start();
  FForm->EditNOM->setFocus();
  for (QWidget* field : {static_cast<QWidget*>(FForm->EditIDEAL), static_cast<QWidget*>(FForm->EditEXAMEN)}) {
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
    EXPECT_EQ(QApplication::focusWidget(), FForm->EditNOM) << field->objectName().toStdString();
  }
}

TEST_F(Form1Test, AboutBoxOpensCentredOnTheWindowEachTime) {
  Start();
  // Two places are needed: a box centred once and then left there would pass at the first and fail
  // at the second.
  for (const QPoint& position : {QPoint(40, 30), QPoint(60, 50)}) {
    FForm->move(position);
    QPoint aboutCentre;
    TModalAnswer answer([&](QWidget* dialog) {
      aboutCentre = dialog->frameGeometry().center();
      dialog->close();
    });
    ClickCommand(FForm->Image3);
    ASSERT_TRUE(answer.Answered());
    EXPECT_LE((aboutCentre - FForm->frameGeometry().center()).manhattanLength(), 2);
  }
  // Closing the box makes the window active again, and the start-up results must survive that.
  EXPECT_EQ(Results(), QStringList({"62.14", "52.02", "72.25", "22.32", "2.36"}));
}

// Sends a left-button mouse event to `widget` with the mouse at `global` on the screen.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& global) {
  // Qt tells the button that caused the event from the buttons held after it. A move is caused by
  // none while the left one is held; a release is caused by the left one and leaves none held.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  // The local position is worked out from the screen position at each call. The window moves under
  // the mouse during a drag, so a local point kept from the press would no longer match.
  QMouseEvent event(type, QPointF(widget->mapFromGlobal(global)), QPointF(global), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST_F(Form1Test, DraggingTheSurfaceMovesTheWindowAndSnapsToScreenEdges) {
  Start();
  const QRect screen = FForm->screen()->geometry();
  struct {
    // Distance from the screen's left edge at which the mouse would leave the window. Up to 9 px
    // on either side snaps to the edge; 10 px stays where it is.
    int LeftEdgeGap;
    int ExpectedX;
  } cases[] = {{9, screen.left()}, {10, screen.left() + 10}, {-9, screen.left()}};
  for (const auto& c : cases) {
    FForm->move(screen.left() + 60, screen.top() + 40);
    // Grip the background between the heading and the fields, then move the window's left edge
    // to `LeftEdgeGap` from the screen's and 5 px down.
    const QPoint grip = FForm->mapToGlobal(QPoint(100, 140));
    // The window starts 60 px from the edge, so a gap of 9 needs a move of 9 - 60 = -51 px. The 5
    // px down turn a top of 40 into the expected 45.
    const QPoint shift(c.LeftEdgeGap - 60, 5);
    SendMouse(FForm, QEvent::MouseButtonPress, grip);
    // A stop on the way: the final place must depend on the distance from the press, not add this
    // move to the next one.
    SendMouse(FForm, QEvent::MouseMove, grip + QPoint(-20, 0));
    SendMouse(FForm, QEvent::MouseMove, grip + shift);
    SendMouse(FForm, QEvent::MouseButtonRelease, grip + shift);
    EXPECT_EQ(FForm->frameGeometry().left(), c.ExpectedX) << c.LeftEdgeGap;
    EXPECT_EQ(FForm->frameGeometry().top(), screen.top() + 45) << c.LeftEdgeGap;
    EXPECT_EQ(FForm->size(), QSize(704, 529));
  }
  // The chart panel is no grip, not even its margin around the chart.
  const QPoint placed = FForm->pos();
  const QPoint onPanelMargin = FForm->MMJPanel1->mapToGlobal(QPoint(4, 150));
  SendMouse(FForm->MMJPanel1, QEvent::MouseButtonPress, onPanelMargin);
  SendMouse(FForm->MMJPanel1, QEvent::MouseMove, onPanelMargin + QPoint(40, 30));
  SendMouse(FForm->MMJPanel1, QEvent::MouseButtonRelease, onPanelMargin + QPoint(40, 30));
  EXPECT_EQ(FForm->pos(), placed);
  // A press on a picture that turns into a drag is no click.
  const QPoint onPicture = FForm->Image1->mapToGlobal(QPoint(10, 10));
  SendMouse(FForm->Image1, QEvent::MouseButtonPress, onPicture);
  SendMouse(FForm->Image1, QEvent::MouseMove, onPicture + QPoint(30, 20));
  SendMouse(FForm->Image1, QEvent::MouseButtonRelease, onPicture + QPoint(30, 20));
  QCoreApplication::processEvents();
  // The drag began on "Nouveau", which would have emptied the surname. Its sample text shows that
  // the command didn't run.
  EXPECT_EQ(FForm->EditNOM->text(), QStringLiteral("VEZIVODIDE"));
}

TEST_F(Form1Test, DraggingFollowsTheMouseFromTheFirstPixelAndSnapsAtEveryMove) {
  Start();
  const QRect screen = FForm->screen()->geometry();
  // A gap of 30 moved by -1 gives 29, so there is no threshold before the drag starts. Snapping
  // uses the place after the move: 10 - 1 = 9 goes to 0, 12 - 2 = 10 stays, 11 - 2 = 9 goes to 0.
  const struct {
    int StartGap;  // the window's left edge from the screen's before the press
    int Move;      // what the mouse moves to the right, in one move
    int ExpectedGap;
  } cases[] = {{10, -1, 0}, {30, -1, 29}, {30, 2, 32}, {40, -3, 37}, {12, -2, 10}, {11, -2, 0}};
  for (const auto& c : cases) {
    FForm->move(screen.left() + c.StartGap, screen.top() + 40);
    const QPoint grip = FForm->mapToGlobal(QPoint(100, 140));
    SendMouse(FForm, QEvent::MouseButtonPress, grip);
    SendMouse(FForm, QEvent::MouseMove, grip + QPoint(c.Move, 0));
    // Checked before the release, so the snap must have happened during the move itself.
    EXPECT_EQ(FForm->frameGeometry().left() - screen.left(), c.ExpectedGap) << c.StartGap << " " << c.Move;
    SendMouse(FForm, QEvent::MouseButtonRelease, grip + QPoint(c.Move, 0));
  }
  // A click on a picture whose mouse trembles by a pixel is still a click; the window follows it.
  FForm->move(screen.left() + 60, screen.top() + 40);
  const QPoint onPicture = FForm->Image1->mapToGlobal(QPoint(10, 10));
  SendMouse(FForm->Image1, QEvent::MouseButtonPress, onPicture);
  SendMouse(FForm->Image1, QEvent::MouseMove, onPicture + QPoint(1, 0));
  SendMouse(FForm->Image1, QEvent::MouseButtonRelease, onPicture + QPoint(1, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(FForm->frameGeometry().left() - screen.left(), 61);
  EXPECT_TRUE(FForm->EditNOM->text().isEmpty()) << "the click on Nouveau was lost";
}

// The label of the window showing `text`, or null.
QLabel* LabelWithText(TForm1* form, const QString& text) {
  // Returns the first match, so a text used by two labels would give only one of them. Callers
  // check for null before using the result.
  for (QLabel* label : form->findChildren<QLabel*>()) {
    if (label->text() == text) return label;
  }
  return nullptr;
}

TEST_F(Form1Test, CommandsAndFieldsStandAtTheirPlaces) {
  Start();
  const struct {
    TCommandPicture* Picture;
    const char* Caption;
    int PictureX, CaptionX, CaptionWidth;
  } commands[] = {{FForm->Image1, "Nouveau", 352, 339, 57},   {FForm->Image10, "Calculer", 400, 387, 57},
                  {FForm->Image11, "Imprimer", 448, 436, 55}, {FForm->Image12, "Exporter", 496, 484, 55},
                  {FForm->Image7, "Aide", 544, 532, 55},      {FForm->Image3, "A propos", 592, 580, 55},
                  {FForm->Image8, "Quitter", 641, 630, 55}};
  for (const auto& c : commands) {
    // The pictures share one row: top at 88 and 32 px high, so they end at 120, where their
    // captions begin.
    EXPECT_EQ(c.Picture->geometry(), QRect(c.PictureX, 88, 32, 32)) << c.Caption;
    EXPECT_EQ(c.Picture->cursor().shape(), Qt::PointingHandCursor) << c.Caption;
    EXPECT_FALSE(c.Picture->PixmapFor(1).isNull()) << c.Caption;
    QLabel* caption = LabelWithText(FForm, QString::fromUtf8(c.Caption));
    ASSERT_NE(caption, nullptr) << c.Caption;
    EXPECT_EQ(caption->geometry(), QRect(c.CaptionX, 120, c.CaptionWidth, 18)) << c.Caption;
  }
  const struct {
    QWidget* Field;
    QRect Bounds;
    const char* Caption;
    int CaptionY;
  } fields[] = {{FForm->EditNOM, {208, 150, 106, 20}, "Nom", 150},
                {FForm->EditPRENOM, {208, 174, 106, 20}, "Prénom", 174},
                {FForm->EditNAISSANCE, {208, 198, 106, 20}, "Date de naissance", 198},
                {FForm->EditEXAMEN, {208, 222, 106, 20}, "Date de l' examen", 223},
                {FForm->EditSEXE, {208, 246, 106, 19}, "Sexe", 247},
                {FForm->EditTAILLE, {208, 277, 106, 20}, "Taille", 277},
                {FForm->EditACTUEL, {208, 301, 106, 20}, "Poids actuel", 301},
                {FForm->EDITIMC, {208, 325, 106, 19}, "Index de masse corporelle", 325},
                {FForm->EditIDEAL, {208, 356, 106, 19}, "Poids idéal", 356},
                {FForm->EditMINIMAL, {208, 380, 106, 19}, "Poids minimal", 380},
                {FForm->EditMAXIMAL, {208, 404, 106, 19}, "Poids maximal", 404},
                {FForm->EditDIFFERENCE, {208, 428, 106, 19}, "Poids différentiel", 428},
                {FForm->MMJPanel1, {336, 150, 345, 298}, nullptr, 0}};
  for (const auto& f : fields) {
    EXPECT_EQ(f.Field->geometry(), f.Bounds) << f.Field->objectName().toStdString();
    // The chart panel has no caption; only its bounds are checked.
    if (f.Caption == nullptr) continue;
    QLabel* caption = LabelWithText(FForm, QString::fromUtf8(f.Caption));
    ASSERT_NE(caption, nullptr) << f.Caption;
    EXPECT_EQ(caption->geometry().topLeft(), QPoint(26, f.CaptionY)) << f.Caption;
  }
  QLabel* heading = LabelWithText(FForm, QStringLiteral("Calculer le poids idéal"));
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->geometry().topLeft(), QPoint(42, 84));
}

// What `picture` paints on a device of scale factor `scale`, on a transparent background.
QImage RenderedAt(QWidget* picture, int scale) {
  // The image has scale times as many pixels each way, and its device pixel ratio makes the widget
  // still paint in its own units. A 32 px picture at scale 2 fills 64 × 64 pixels.
  QImage image(picture->size() * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  // DrawChildren alone leaves out the window background, so unpainted places stay transparent and
  // can be compared with the file's own transparency.
  picture->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  image.setDevicePixelRatio(1);
  return image;
}

TEST_F(Form1Test, PicturesAreDrawnFromTheirOwnPixelsAtScaleFactorsOneAndTwo) {
  Start();
  const struct {
    QWidget* Picture;
    const char* Name;
  } pictures[] = {{FForm->Image1, "cmd-nouveau"},
                  {FForm->Image10, "cmd-calculer"},
                  {FForm->Image11, "cmd-imprimer"},
                  {FForm->Image12, "cmd-exporter"},
                  {FForm->Image7, "cmd-aide"},
                  {FForm->Image3, "cmd-apropos"},
                  {FForm->Image8, "cmd-quitter"},
                  {FForm->Image13, "cmd-enregistrer"},
                  {FForm->Image14, "cmd-registre"},
                  {FForm->findChild<QWidget*>(QStringLiteral("ImageTitle")), "title"},
                  {FForm->findChild<QWidget*>(QStringLiteral("ImageLogo")), "logo"},
                  {FForm->findChild<QWidget*>(QStringLiteral("ImageNaissance")), "field-naissance"},
                  {FForm->findChild<QWidget*>(QStringLiteral("ImageExamen")), "field-examen"},
                  {FForm->findChild<QWidget*>(QStringLiteral("ImageSexe")), "field-sexe"},
                  {FForm->AboutBox().findChild<QWidget*>(QStringLiteral("ImageLogo")), "logo"},
                  {FForm->AboutBox().findChild<QWidget*>(QStringLiteral("ImageTitle")), "about-title"}};
  for (const auto& p : pictures) {
    ASSERT_NE(p.Picture, nullptr) << p.Name;
    for (const auto& [scale, suffix] : {std::pair{1, ""}, std::pair{2, "@2x"}}) {
      // Scale 1 reads the plain file and scale 2 its "@2x" twin. A picture merely stretched from
      // the small file would fail at scale 2.
      const QImage drawn(
          QStringLiteral(":/images/%1%2.png").arg(QLatin1String(p.Name), QLatin1String(suffix)));
      ASSERT_FALSE(drawn.isNull()) << p.Name << suffix;
      EXPECT_EQ(drawn.size(), p.Picture->size() * scale) << p.Name << suffix;
      // Both images need the same pixel format, as QImage counts images of different formats as
      // unequal.
      EXPECT_TRUE(RenderedAt(p.Picture, scale) == drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied))
          << p.Name << suffix;
    }
  }
}

// Every picture the program carries at its own size is compiled in, pixel for pixel as its file
// decodes, so that a picture the generator adds needs no step of its own; the "@2x" twins are not.
TEST(EmbeddedPictures, EveryPictureAtItsSizeIsCompiledInAsItsFileDecodes) {
  int atItsSize = 0;
  for (const QString& file : QDir(QStringLiteral(":/images")).entryList({QStringLiteral("*.png")})) {
    const QString resource = QStringLiteral(":/images/") + file;
    if (file.contains(QLatin1String("@2x"))) {
      EXPECT_TRUE(EmbeddedPicture(resource).isNull()) << file.toStdString();
      continue;
    }
    ++atItsSize;
    const QImage compiledIn = EmbeddedPicture(resource);
    ASSERT_FALSE(compiledIn.isNull()) << file.toStdString();
    EXPECT_TRUE(compiledIn == QImage(resource).convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << file.toStdString();
  }
  // Compares the files found with the number compiled in, which catches a compiled-in picture that
  // has no file of its own size; the loop alone would not.
  EXPECT_EQ(atItsSize, kEmbeddedPictureCount);
  EXPECT_TRUE(EmbeddedPicture(QStringLiteral(":/images/nothing.png")).isNull());
}

// A repaint of part of the window gives the pixels the whole paint gave there, wherever the part
// starts (the spin buttons, the contact link, a corner), and every row of the gradient is one row.
TEST(WindowGradient, APartRepaintedGivesThePixelsOfTheWholePaint) {
  const QColor start = ColorToQColor(clDarkOlive), end = ColorToQColor(clLightOlive);
  QImage whole(704, 529, QImage::Format_RGB32);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read.
    QPainter painter(&whole);
    PaintHorizontalGradient(painter, whole.rect(), start, end);
  }
  for (int y = 1; y < whole.height(); ++y) ASSERT_EQ(whole.copy(0, y, 704, 1), whole.copy(0, 0, 704, 1)) << y;
  for (const QRect& part : {QRect(313, 275, 20, 45), QRect(230, 488, 245, 25), QRect(0, 0, 7, 300)}) {
    QImage repainted(whole.size(), QImage::Format_RGB32);
    // Black is not what the gradient paints, so a pixel the clipped paint missed would differ from
    // the whole one.
    repainted.fill(Qt::black);
    {
      QPainter painter(&repainted);
      painter.setClipRect(part);
      // Still given the full rectangle; only the clip is narrowed. The colour of a column must
      // depend on its place in the window and not on where the repainted part begins.
      PaintHorizontalGradient(painter, repainted.rect(), start, end);
    }
    EXPECT_TRUE(repainted.copy(part) == whole.copy(part)) << part.x() << "," << part.y();
  }
}

// |a - b| per channel is at most `tolerance`.
bool Near(QRgb a, QColor b, int tolerance = 3) {
  // A tolerance of 0 asks for the exact colour. The alpha channel isn't looked at.
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

TEST_F(Form1Test, ScreenshotShowsRoundedCornersGradientAndOutline) {
  Start();
  // What the screen shows: the window's pixels inside its region, nothing outside it.
  const QRegion region = FForm->mask();
  QImage shot(FForm->size(), QImage::Format_ARGB32);
  shot.fill(Qt::black);
  {
    QPainter painter(&shot);
    // Clipping to the window's mask keeps everything outside it black, so the rounded corners show
    // in the picture as they do on the screen.
    painter.setClipRegion(region);
    painter.drawPixmap(0, 0, FForm->grab());
  }
  // Written beside the test program; no check reads it back.
  shot.save(QCoreApplication::applicationDirPath() + QStringLiteral("/window-screenshot.png"));

  for (const QPoint& cut : {QPoint(0, 264), QPoint(1, 1), QPoint(3, 3), QPoint(10, 10), QPoint(700, 3),
                            QPoint(3, 525), QPoint(700, 525), QPoint(352, 0)}) {
    EXPECT_FALSE(region.contains(cut)) << cut.x() << "," << cut.y();
  }
  for (const QPoint& kept :
       {QPoint(2, 264), QPoint(703, 264), QPoint(352, 2), QPoint(352, 528), QPoint(21, 21)}) {
    EXPECT_TRUE(region.contains(kept)) << kept.x() << "," << kept.y();
  }
  // The gradient runs from (55, 55, 0) at the left edge to (185, 185, 0) at the right edge.
  EXPECT_TRUE(Near(shot.pixel(6, 264), QColor(56, 56, 0)));
  // Each channel rises by 130 over the 703 steps between the first and last column. At x = 697: 55
  // + 130 × 697 / 703 is about 184; at x = 352 it is about 120.
  EXPECT_TRUE(Near(shot.pixel(697, 264), QColor(184, 184, 0)));
  EXPECT_TRUE(Near(shot.pixel(352, 140), QColor(120, 120, 0)));
  // The white outline just inside the edges.
  EXPECT_TRUE(Near(shot.pixel(2, 264), Qt::white, 40));
  // A tolerance of 40 accepts an outline blended with its surroundings down to 215 per channel.
  // The gradient itself, with no blue at all, can't pass for it.
  EXPECT_TRUE(Near(shot.pixel(701, 264), Qt::white, 40));
  EXPECT_TRUE(Near(shot.pixel(352, 526), Qt::white, 40));
  // The result fields' yellow, the chart panel's white (beside the chart) with its corners showing
  // the gradient.
  EXPECT_TRUE(Near(shot.pixel(300, 360), QColor(255, 255, 183), 0));
  EXPECT_TRUE(Near(shot.pixel(340, 300), Qt::white, 0));
  // The panel starts at (336, 150), so this point lies one pixel inside its corner, where a square
  // panel would be white.
  EXPECT_FALSE(Near(shot.pixel(337, 151), Qt::white, 30));
}

TEST_F(Form1Test, TheFocusShowsAsARingAroundItsControlAndNowhereElse) {
  Start();
  // The window starts with the focus on the chart panel, so it is taken away first; the picture at
  // rest would otherwise contain a ring.
  QApplication::focusWidget()->clearFocus();
  QApplication::processEvents();
  const QImage rest = FForm->grab().toImage();
  const QColor ring = ColorToQColor(clDarkOlive);
  QWidget* const chain[] = {FForm->EditDIFFERENCE, FForm->EditMAXIMAL,   FForm->EditMINIMAL, FForm->EditIDEAL,
                            FForm->EditEXAMEN,     FForm->EditNAISSANCE, FForm->EditPRENOM,  FForm->EditNOM,
                            FForm->EDITIMC,        FForm->MMJPanel1,     FForm->EditSEXE};
  for (QWidget* control : chain) {
    const std::string name = control->objectName().toStdString();
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), control) << name;
    const QImage focused = FForm->grab().toImage();
    // The control's rectangle in window coordinates, the ones the grabbed picture uses, even if
    // the control sits inside another widget.
    const QRect around(control->mapTo(FForm, QPoint(0, 0)), control->size());
    int outside = 0;
    for (int y = 0; y < rest.height(); ++y) {
      for (int x = 0; x < rest.width(); ++x) {
        // Counted instead of checked pixel by pixel, so a fault gives one message and not
        // thousands.
        if (rest.pixel(x, y) != focused.pixel(x, y) && !around.contains(x, y)) ++outside;
      }
    }
    EXPECT_EQ(outside, 0) << name << ": pixels changed beyond the control";
    // The ring runs along the four edges, in the middle of each, two pixels deep.
    const QPoint c = around.center();
    // QRect's right() and bottom() are the last pixels inside, so the second pixel of the ring is
    // one less there and one more at the left and top.
    for (const QPoint& edge :
         {QPoint(around.left(), c.y()), QPoint(around.left() + 1, c.y()), QPoint(around.right(), c.y()),
          QPoint(around.right() - 1, c.y()), QPoint(c.x(), around.top()), QPoint(c.x(), around.top() + 1),
          QPoint(c.x(), around.bottom()), QPoint(c.x(), around.bottom() - 1)}) {
      EXPECT_EQ(focused.pixelColor(edge), ring) << name << " at " << edge.x() << "," << edge.y();
    }
    // Without this the checks above would also pass on a control that has the ring's colour at its
    // edges all the time.
    EXPECT_NE(rest.pixelColor(around.left() + 1, c.y()), ring) << name << ": the ring shows at rest already";
  }
  // The panel's ring follows its rounded corners: the corner itself still shows the window behind.
  FForm->MMJPanel1->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  const QImage onPanel = FForm->grab().toImage();
  const QPoint corner = FForm->MMJPanel1->mapTo(FForm, QPoint(1, 1));
  EXPECT_EQ(onPanel.pixel(corner), rest.pixel(corner));
  // Without the focus the window is again exactly as at rest.
  QApplication::focusWidget()->clearFocus();
  QApplication::processEvents();
  EXPECT_TRUE(FForm->grab().toImage() == rest);
}

// Last of this file: answering Yes ends the event loop, as the program's main loop would end, both
// after a right click and after a close from outside, with every window already off the screen.
TEST_F(Form1Test, ZQuitAnsweredYesEndsTheProgram) {
  // The two ways of asking to quit: a right click, and a close arriving through the platform
  // window.
  const std::function<void(TForm1*)> asks[] = {[](TForm1* form) {
                                                 QContextMenuEvent menu(QContextMenuEvent::Mouse,
                                                                        QPoint(100, 140),
                                                                        form->mapToGlobal(QPoint(100, 140)));
                                                 QApplication::sendEvent(form, &menu);
                                               },
                                               [](TForm1* form) { form->windowHandle()->close(); }};
  for (const auto& ask : asks) {
    Start();
    TModalAnswer answer([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    // Queued, so that it runs once exec() has started. Asked before that, a quit would find no
    // running loop to end. Passing FForm as the context drops the call if the window is destroyed
    // first.
    QTimer::singleShot(0, FForm, [this, &ask] { ask(FForm); });
    QTimer safetyNet;  // the loop must end before
    // If the loop doesn't end within 8 seconds it is left with code 3, so the check for 0 fails
    // instead of the test hanging.
    safetyNet.callOnTimeout([] { QCoreApplication::exit(3); });
    safetyNet.start(8000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(answer.Answered());
    // Every window is off the screen once the loop has ended, before the program winds down: a
    // relaunch right after meets nothing of this one.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
    }
    // Destroys this round's windows before the next Start(), so the second round doesn't build its
    // own beside them.
    FForms = {};
  }
}

}  // namespace

// The worksheet's controls on their own: the date field, the measurement boxes, the upper-case edit,
// the read-only fields' refused drag, the confirmation dialog and the error box.

#include <string>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/AboutForm.h"
#include "app/CorpulixApplication.h"
#include "app/HelpWindow.h"
#include "app/controls/AutomaticDrag.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/MessageDialog.h"
#include "app/controls/SpinEdit.h"
#include "app/controls/UrlLabel.h"
#include "platform/Exception.h"
#include "tests/app/TestApplication.h"
#include "tests/support/ExpectThrow.h"

namespace {

// Drives real widgets with simulated keys, clicks and clipboard contents, then checks their text,
// focus, caret and signals. Most tests create their controls as children of FHost and then call
// ShowHost, because children that exist beforehand are shown with their parent and focus needs an
// active window. FHost owns those children and deletes them. Dialogs run their own event loop, so
// a TModalAnswer is set up before the call that opens one. The cases for the help window's place,
// the help pages' links and the error text need no window and do without the fixture.
class ControlsTest : public testing::Test, private TWithApplication {
protected:
  // A shown, active window holding the controls under test.
  void ShowHost() {
    FHost.resize(300, 120);
    FHost.show();
    FHost.activateWindow();
    // Focus and key handling depend on the window being active, which the window system grants
    // some time after show(), so the tests wait for it here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FHost));
  }

  // A member is built after the base classes and destroyed before them, so the widget lives
  // entirely within the lifetime of TWithApplication.
  QWidget FHost;
};

TEST_F(ControlsTest, DateFieldTypingGoesThroughTheMask) {
  auto* field = new TMaskEdit('/', &FHost);
  ShowHost();
  field->setFocus();
  // The spy is connected before the first key and counts from there, so the counts below are
  // running totals.
  QSignalSpy refused(field, &TMaskEdit::Refused);

  // Four digits fill two groups without the separators being typed: after "12" the caret passes
  // position 2, and after "09" it passes position 5 and stands at 6.
  TypeText(field, QStringLiteral("1209"));
  EXPECT_EQ(field->Text(), QStringLiteral("12/09/    "));
  // The field has two texts: Text() is the value, with blanks as spaces, while text() is what the
  // line edit displays, with underscores in their place.
  EXPECT_EQ(field->text(), QStringLiteral("12/09/____"));
  EXPECT_EQ(field->cursorPosition(), 6);  // past the second separator
  TypeText(field, QStringLiteral("a"));   // the year takes digits only
  TypeText(field, QStringLiteral(" "));
  EXPECT_EQ(refused.count(), 2);
  EXPECT_EQ(field->Text(), QStringLiteral("12/09/    "));
  TypeText(field, QStringLiteral("1974"));
  EXPECT_EQ(field->Text(), QStringLiteral("12/09/1974"));

  // Erasing blanks a position and never closes the gap, otherwise the digits behind it would slide
  // across the separators.
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(field->Text(), QStringLiteral("12/09/197 "));
  QTest::keyClick(field, Qt::Key_Home);
  // Delete blanks the digit under the caret: the 1 at position 0 goes and the 2 stays at position
  // 1.
  QTest::keyClick(field, Qt::Key_Delete);
  EXPECT_EQ(field->Text(), QStringLiteral(" 2/09/197 "));
  EXPECT_EQ(field->text().size(), 10);
}

TEST_F(ControlsTest, DateFieldPasteIsCheckedWhole) {
  auto* field = new TMaskEdit('.', &FHost);
  ShowHost();
  field->setFocus();
  QSignalSpy refused(field, &TMaskEdit::Refused);
  QApplication::clipboard()->setText(QStringLiteral("31.02.1999"));
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->Text(), QStringLiteral("31.02.1999"));  // kept as typed: no calendar check

  // With all the text selected, an accepted paste would replace it; a refused one must leave the
  // old date in place, not delete the selection first.
  field->selectAll();
  QApplication::clipboard()->setText(QStringLiteral("dupont"));
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  // One refusal for the whole paste, not one for each of the six letters.
  EXPECT_EQ(refused.count(), 1);
  EXPECT_EQ(field->Text(), QStringLiteral("31.02.1999"));

  // Cutting gives the date to the clipboard and leaves the blank mask with its separators, as an
  // edit field of fixed length must.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(field->Text(), QStringLiteral("  .  .    "));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("31.02.1999"));
}

TEST_F(ControlsTest, ReadOnlyDateFieldRefusesEveryEdit) {
  auto* field = new TMaskEdit('/', &FHost);
  field->SetText(QStringLiteral("20/12/2026"));
  field->setReadOnly(true);
  ShowHost();
  field->setFocus();
  QSignalSpy refused(field, &TMaskEdit::Refused);
  TypeText(field, QStringLiteral("1"));
  QTest::keyClick(field, Qt::Key_Backspace);
  QApplication::clipboard()->setText(QStringLiteral("01/01/2000"));
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  // One refusal each for the typed digit, the Backspace and the paste: the field reports the
  // attempt as well as ignoring it.
  EXPECT_EQ(refused.count(), 3);
  EXPECT_EQ(field->Text(), QStringLiteral("20/12/2026"));
}

TEST_F(ControlsTest, SpinBoxesStepClampAndWriteTheirTextForm) {
  auto* height = new TIntSpinEdit(50, 250, 1, &FHost);
  auto* weight = new TFloatSpinEdit(10.0, 250.0, 0.5, CommaSettings(), &FHost);
  height->SetValue(249);
  weight->SetValue(64.5);
  EXPECT_EQ(weight->Text(), QStringLiteral("64,5"));
  ShowHost();

  // The text form drops a zero fraction: from 64,5 one step of 0.5 gives "65", the next "65,5".
  QTest::mouseClick(weight->UpButton(), Qt::LeftButton);
  EXPECT_EQ(weight->Text(), QStringLiteral("65"));
  QTest::mouseClick(weight->UpButton(), Qt::LeftButton);
  EXPECT_EQ(weight->Text(), QStringLiteral("65,5"));
  // From 249 the first click reaches 250 and the second is held there.
  for (int i = 0; i < 2; ++i) QTest::mouseClick(height->UpButton(), Qt::LeftButton);
  EXPECT_EQ(height->Text(), QStringLiteral("250"));

  weight->SetValue(10.5);
  // The same at the lower end: 10,5 goes down to 10 and stays.
  for (int i = 0; i < 2; ++i) QTest::mouseClick(weight->DownButton(), Qt::LeftButton);
  EXPECT_EQ(weight->Text(), QStringLiteral("10"));
  // Values set from code are clamped like those reached by the buttons.
  weight->SetValue(300);
  EXPECT_EQ(weight->Text(), QStringLiteral("250"));

  // A text that does not read as a number counts as the minimum.
  height->SetText(QStringLiteral("abc"));
  // The step is added to the minimum that stands in for "abc", so 50 + 1 gives 51.
  QTest::mouseClick(height->UpButton(), Qt::LeftButton);
  EXPECT_EQ(height->Text(), QStringLiteral("51"));
}

TEST_F(ControlsTest, HoldingASpinButtonRepeatsItsStep) {
  auto* height = new TIntSpinEdit(50, 250, 1, &FHost);
  height->SetValue(170);
  ShowHost();
  TSpinButton* up = height->UpButton();
  QTest::mousePress(up, Qt::LeftButton);
  EXPECT_EQ(height->Text(), QStringLiteral("171"));  // at once on the press
  ASSERT_TRUE(up->RepeatTimer().isActive());
  EXPECT_EQ(up->RepeatTimer().interval(), TSpinButton::kFirstRepeatMs);
  // The timer's signal is emitted by name through the meta-object, so the test does not have to
  // wait for real time to pass.
  QMetaObject::invokeMethod(&up->RepeatTimer(), "timeout");  // as if the repeat delay had passed
  QMetaObject::invokeMethod(&up->RepeatTimer(), "timeout");  // as if the repeat delay had passed
  EXPECT_EQ(height->Text(), QStringLiteral("173"));
  // The longer first delay applies once; after the first repeat the timer runs at the shorter
  // interval. The press and the two repeats took the value from 170 to 173.
  EXPECT_EQ(up->RepeatTimer().interval(), TSpinButton::kRepeatMs);
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_FALSE(up->RepeatTimer().isActive());
  // The checks above compare with the constants by name, so these two lines are what fixes the
  // actual durations.
  EXPECT_EQ(TSpinButton::kFirstRepeatMs, 400);
  EXPECT_EQ(TSpinButton::kRepeatMs, 100);
}

TEST_F(ControlsTest, SpinBoxesNeverTakeTheFocus) {
  auto* other = new TFlatEdit(&FHost);
  auto* height = new TIntSpinEdit(50, 250, 1, &FHost);
  // Children start at the parent's top-left corner; moving this one keeps it from covering the
  // other edit.
  height->move(0, 40);
  height->SetValue(170);
  ShowHost();
  other->setFocus();
  QTest::mouseClick(height->UpButton(), Qt::LeftButton);
  // The box is a composite whose text is an inner QLineEdit. Clicking that one matters, since a
  // plain line edit would take the focus and could start a selection.
  auto* text = height->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  QTest::mouseClick(text, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), other);
  EXPECT_FALSE(text->hasSelectedText());
  // Were a key to reach the text, it would change nothing.
  TypeText(text, QStringLiteral("9"));
  // The 171 comes from the click on the button above; the typed 9 has left no trace.
  EXPECT_EQ(height->Text(), QStringLiteral("171"));
}

TEST_F(ControlsTest, UpperCaseEditKeepsEveryLetterInUpperCase) {
  auto* surname = new TFlatEdit(&FHost);
  surname->SetUpperCase(true);
  ShowHost();
  surname->setFocus();
  TypeText(surname, QStringLiteral("dupont"));
  EXPECT_EQ(surname->text(), QStringLiteral("DUPONT"));
  QApplication::clipboard()->setText(QStringLiteral("-lefèvre"));
  // Pasting and setText() do not pass through the typing of single keys, so the rule is checked on
  // each of the three ways in.
  QTest::keyClick(surname, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(surname->text(), QStringLiteral("DUPONT-LEFÈVRE"));
  surname->setText(QStringLiteral("éloïse"));
  EXPECT_EQ(surname->text(), QStringLiteral("ÉLOÏSE"));
  // A letter without a single upper-case form stays as it is: the text keeps its length and the
  // next letter lands after it.
  surname->clear();
  TypeText(surname, QStringLiteral("straße"));
  EXPECT_EQ(surname->text(), QStringLiteral("STRAßE"));
  // The full upper case of ß is "SS", which would make the text seven characters long and put the
  // caret out of step; here both the length and the caret are 6.
  EXPECT_EQ(surname->cursorPosition(), 6);
}

TEST_F(ControlsTest, UpperCaseEditUndoesAndRedoesOneTypedCharacterAtATime) {
  auto* surname = new TFlatEdit(&FHost);
  surname->SetUpperCase(true);
  ShowHost();
  surname->setFocus();
  // Undo steps are those of every line edit: a run of typing is one step, and moving the caret
  // ends it. Four characters typed with the caret moved in between give four steps.
  for (const QChar c : QStringLiteral("duPé")) {
    TypeText(surname, QString(c));
    // Left then Right brings the caret back to the end, so the next letter is still appended
    // although the undo run has been closed.
    QTest::keyClick(surname, Qt::Key_Left);
    QTest::keyClick(surname, Qt::Key_Right);
  }
  const struct {
    Qt::KeyboardModifiers Modifiers;
    Qt::Key Key;
    const char* Expected;
  } steps[] = {
      {Qt::ControlModifier, Qt::Key_Z, "DUP"}, {Qt::ControlModifier, Qt::Key_Z, "DU"},
      {Qt::ControlModifier, Qt::Key_Z, "D"},   {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, "DU"},
      {Qt::ControlModifier, Qt::Key_Y, "DUP"}, {Qt::ControlModifier, Qt::Key_Y, "DUPÉ"},
      {Qt::ControlModifier, Qt::Key_Z, "DUP"}};
  ASSERT_EQ(surname->text(), QStringLiteral("DUPÉ"));
  // The steps run on one edit and depend on each other: three undos lead from DUPÉ to D, two kinds
  // of redo lead back to DUPÉ, and a last undo leaves DUP. The typing below needs that final state
  // to arrive at DUPONT.
  for (const auto& step : steps) {
    QTest::keyClick(surname, step.Key, step.Modifiers);
    EXPECT_EQ(surname->text(), QString::fromUtf8(step.Expected));
  }
  TypeText(surname, QStringLiteral("ont"));
  EXPECT_EQ(surname->text(), QStringLiteral("DUPONT")) << "typing after an undo keeps the rule";
}

TEST_F(ControlsTest, ReadOnlyFieldsRefuseTheMouseButNotTab) {
  auto* before = new TFlatEdit(&FHost);
  auto* result = new TFlatEdit(&FHost);
  result->move(0, 40);
  result->setReadOnly(true);
  result->setText(QStringLiteral("62,14"));
  // Read-only alone would still let the mouse focus the field and select its text; the installed
  // drag is what takes the mouse over.
  TAutomaticDrag::Install(result);
  ShowHost();
  before->setFocus();
  QTest::mousePress(result, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // overrideCursor() is null when none is set; the fallback to the arrow then makes the comparison
  // fail instead of dereferencing null.
  EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
            Qt::ForbiddenCursor);
  QTest::mouseRelease(result, Qt::LeftButton, Qt::NoModifier, QPoint(60, 5));
  // The override applies to the whole application, so one left behind after the release would show
  // over every other control.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A double click normally selects a word, a separate path from the single press, so it is tried
  // as well.
  QTest::mouseDClick(result, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseRelease(result, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(QApplication::focusWidget(), before);
  EXPECT_FALSE(result->hasSelectedText());
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), result);
}

TEST_F(ControlsTest, ConfirmationDialogSpeaksFrench) {
  std::unique_ptr<QMessageBox> dialog =
      CreateMessageDialog(QStringLiteral("Sûr ?  "), mtConfirmation, mbYes | mbNo, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Confirmation"));
  EXPECT_EQ(dialog->text(), QStringLiteral("Sûr ?  "));
  EXPECT_EQ(dialog->icon(), QMessageBox::Question);
  QStringList captions;
  for (QAbstractButton* b : dialog->buttons()) captions << b->text();
  // Sorted so that the check does not depend on the order in which the dialog lists its buttons.
  captions.sort();
  EXPECT_EQ(captions, QStringList({QStringLiteral("&Non"), QStringLiteral("&Oui")}));
  ASSERT_NE(dialog->defaultButton(), nullptr);
  EXPECT_EQ(dialog->defaultButton()->text(), QStringLiteral("&Oui"));
  ASSERT_NE(dialog->escapeButton(), nullptr);
  EXPECT_EQ(dialog->escapeButton()->text(), QStringLiteral("&Non"));

  struct {
    Qt::Key Key;
    TModalResult Result;
  } answers[] = {{Qt::Key_Return, mrYes}, {Qt::Key_Escape, mrNo}};
  // Each key gets a fresh dialog. Return goes to the default button and gives mrYes, Escape to the
  // escape button and gives mrNo.
  for (const auto& a : answers) {
    std::unique_ptr<QMessageBox> shown =
        CreateMessageDialog(QStringLiteral("?"), mtConfirmation, mbYes | mbNo, nullptr);
    // Set up before ExecMessageDialog, which does not return until the dialog has been answered.
    TModalAnswer answer([&](QWidget* d) { QTest::keyClick(d, a.Key); });
    EXPECT_EQ(ExecMessageDialog(*shown), a.Result);
    EXPECT_TRUE(answer.Answered());
  }
}

TEST_F(ControlsTest, QtsOwnDialogsSpeakFrench) {
  // translate() returns the source text when it finds no translation, so a catalogue that was not
  // loaded shows up here as "Cancel".
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("Co&ller"));
}

// The help pages as the source tree holds them; the build copies them beside the program.
QDir HelpPages() {
  // The source directory comes from the environment. If CORPULIX_SOURCE_DIR is unset the path
  // becomes "/assets/help", and the tests that open pages fail there.
  return QDir(QString::fromLocal8Bit(qgetenv("CORPULIX_SOURCE_DIR")) + QStringLiteral("/assets/help"));
}

TEST_F(ControlsTest, HelpWindowShowsTheIndexAndCloses) {
  THelpWindowViewer viewer;
  viewer.Execute(HelpPages().absoluteFilePath(QStringLiteral("index.html")), THelpCommand::DisplayIndex, 0);
  ASSERT_NE(viewer.Window(), nullptr);
  EXPECT_TRUE(viewer.Window()->isVisible());
  EXPECT_EQ(viewer.Window()->Browser()->documentTitle(), QStringLiteral("Aide de CORPULIX 4.0 - Sommaire"));
  viewer.Execute(HelpPages().absoluteFilePath(QStringLiteral("index.html")), THelpCommand::HelpContext, 0);
  EXPECT_EQ(viewer.Window()->Browser()->source().fileName(), QStringLiteral("index.html"));
  // CloseAll needs no file, and afterwards Window() is null, unlike a window closed with Escape,
  // which the viewer keeps.
  viewer.Execute(QString(), THelpCommand::CloseAll, 0);
  EXPECT_EQ(viewer.Window(), nullptr);

  const QString missing = HelpPages().absoluteFilePath(QStringLiteral("absent.html"));
  // A page that is not there raises an exception whose message holds the full path, so the user
  // can see which file was looked for.
  EXPECT_THROW_MSG(viewer.Execute(missing, THelpCommand::DisplayIndex, 0), Exception,
                   ("Le fichier d'aide " + missing + " est introuvable").toStdString());
}

TEST_F(ControlsTest, EscapeClosesTheHelpWindowAsItDoesTheAboutBox) {
  THelpWindowViewer viewer;
  const QString index = HelpPages().absoluteFilePath(QStringLiteral("index.html"));
  // Whichever of its controls has the focus: the pages, or a button.
  for (const char* focused : {"pages", "button"}) {
    // On the second pass this also brings back the window that Escape hid on the first.
    viewer.Execute(index, THelpCommand::DisplayIndex, 0);
    THelpWindow* help = viewer.Window();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    // The two branches have different pointer types, so one is cast to QWidget* to give the
    // conditional a common type.
    QWidget* target = std::string(focused) == "pages" ? static_cast<QWidget*>(help->Browser())
                                                      : help->findChild<QPushButton*>();
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible()) << focused;
  }
  // Closed, not gone: the next request shows the same window again.
  viewer.Execute(index, THelpCommand::DisplayIndex, 0);
  EXPECT_TRUE(viewer.Window()->isVisible());
}

TEST(HelpWindowPlace, CentredOnTheMainWindowInsideTheScreensFreeArea) {
  // Larger than the main window's 704 x 529, so centring gives a position to the left of its
  // corner and above it.
  const QSize help(722, 590);           // the window with its frame
  const QRect laptop(0, 0, 1366, 738);  // 1366 x 768 with a 30-px task bar at the bottom
  const struct {
    const char* What;
    QRect Owner;
    QRect Available;
    QPoint Expected;
  } cases[] = {
      {"centred on the main window", QRect(331, 119, 704, 529), laptop, QPoint(322, 89)},
      {"the main window low on the screen", QRect(331, 200, 704, 529), laptop, QPoint(322, 148)},
      {"the main window past the left edge", QRect(-300, 119, 704, 529), laptop, QPoint(0, 89)},
      {"the main window past the right edge", QRect(1000, 0, 704, 529), laptop, QPoint(644, 0)},
      {"a second screen on the right", QRect(1700, 100, 704, 529), QRect(1366, 0, 1920, 1050),
       QPoint(1691, 70)},
      // At a scale factor of 2 the laptop's free area is 683 x 369: too small, so the top-left
      // corner stays on the screen.
      {"larger than the screen", QRect(-10, -80, 704, 529), QRect(0, 0, 683, 369), QPoint(0, 0)},
      {"larger than the screen's height only", QRect(100, 40, 704, 529), QRect(0, 0, 1366, 500),
       QPoint(91, 0)},
  };
  // Worked out for the first case: x = 331 + (704 - 722) / 2 = 322 and y = 119 + (529 - 590) / 2 =
  // 89, the half being cut towards zero. The result is then held inside the free area: with the
  // main window at y = 200 the centre would give 170, but 738 - 590 = 148 is the lowest place that
  // fits. When the window is too large, the left and top edges win over the right and bottom ones.
  for (const auto& c : cases) EXPECT_EQ(HelpWindowPosition(c.Owner, help, c.Available), c.Expected) << c.What;
}

TEST_F(ControlsTest, HelpWindowOpensCentredOnItsOwner) {
  FHost.setFixedSize(704, 529);
  ShowHost();
  // The offset from the corner leaves room for a help window somewhat larger than its owner, so
  // that centring is not disturbed by keeping it on the screen.
  FHost.move(FHost.screen()->availableGeometry().topLeft() + QPoint(40, 30));
  THelpWindowViewer viewer(&FHost);
  viewer.Execute(HelpPages().absoluteFilePath(QStringLiteral("index.html")), THelpCommand::DisplayIndex, 0);
  ASSERT_NE(viewer.Window(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.Window()));
  const QRect help = viewer.Window()->frameGeometry();
  // A tolerance of 2 pixels, because halving odd sizes can move each coordinate by one.
  EXPECT_LE((help.center() - FHost.frameGeometry().center()).manhattanLength(), 2);
  EXPECT_TRUE(FHost.screen()->availableGeometry().contains(help));
}

// Takes the links of one scheme for as long as it lives, as a mail program or a browser would.
class TLinkCatcher : public QObject {
  Q_OBJECT

public:
  explicit TLinkCatcher(const QString& scheme) : FScheme(scheme) {
    // The handler is registered by the name of the slot, which Qt looks up at run time; the class
    // therefore needs Q_OBJECT, and Open must stay a slot of that name.
    QDesktopServices::setUrlHandler(FScheme, this, "Open");
  }
  // The registration is global to the program and holds this object, so it has to go before the
  // object does.
  ~TLinkCatcher() override { QDesktopServices::unsetUrlHandler(FScheme); }
  QList<QUrl> Opened;

public slots:
  void Open(const QUrl& url) { Opened << url; }

private:
  QString FScheme;
};

TEST_F(ControlsTest, ALinkNoProgramOpensGivesItsAddressToCopy) {
  FHost.setFixedSize(404, 239);
  const struct {
    const char* Target;
    const char* Expected;
  } links[] = {
      {"mailto:contact@corpulix-marcillac.fr",
       "Aucun logiciel de messagerie n'a pu ouvrir ce lien.\nÉcrivez à l'adresse\u00a0: "
       "contact@corpulix-marcillac.fr"},
      {"https://www.corpulix-marcillac.fr/",
       "Aucun navigateur n'a pu ouvrir ce lien.\nAdresse du site\u00a0: https://www.corpulix-marcillac.fr/"},
  };
  ShowHost();
  for (const auto& l : links) {
    const QUrl target(QString::fromUtf8(l.Target));
    auto* link = new TUrlLabel(QStringLiteral("lien"), target, &FHost);
    link->setGeometry(100, 100, 200, 20);
    link->show();
    QString caption, text;
    Qt::TextInteractionFlags interaction;
    QPoint centre;
    // The box is read while it is open and its details are copied into locals, since the checks
    // run after it has closed. Return then closes it, which lets the click below come back.
    TModalAnswer answer([&](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      caption = box->windowTitle();
      text = box->text();
      interaction = box->textInteractionFlags();
      centre = box->frameGeometry().center();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));  // the platform opens nothing
    ASSERT_TRUE(answer.Answered()) << l.Target;
    EXPECT_EQ(caption, QStringLiteral("Information"));
    EXPECT_EQ(text, QString::fromUtf8(l.Expected));
    EXPECT_TRUE(interaction & Qt::TextSelectableByMouse) << "the address can be copied";
    // The box is centred on the window that holds the link, within the rounding of odd sizes.
    EXPECT_LE((centre - FHost.frameGeometry().center()).manhattanLength(), 2);

    // With a program for the link, the link opens in it and nothing is said.
    TLinkCatcher program(target.scheme());
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(program.Opened, QList<QUrl>{target});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The next link is given the same rectangle, so this one is removed and not left until FHost
    // goes.
    delete link;
  }
}

TEST_F(ControlsTest, TabReachesALinkWhichEnterOrSpaceOpensButAClickDoesNotFocus) {
  ShowHost();
  auto* before = new QLineEdit(&FHost);
  auto* link = new TUrlLabel(QStringLiteral("lien"), QUrl(QStringLiteral("mailto:a@b.fr")), &FHost);
  link->setGeometry(100, 100, 200, 20);
  before->show();
  link->show();
  // Without a handler each activation would open the modal message box and the test would stop in
  // it.
  TLinkCatcher program(QStringLiteral("mailto"));
  QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  before->setFocus();
  // Clicked again now that another control holds the focus, to show that the focus stays there.
  QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(QApplication::focusWidget(), before) << "a click opens the link without taking the focus";
  EXPECT_FALSE(link->font().underline());
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), link);
  EXPECT_TRUE(link->font().underline()) << "the focused link looks as under the mouse";
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 255, 128));
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(link, key);
  // Two clicks and three keys: Return, the keypad's Enter and Space each open the link once.
  EXPECT_EQ(program.Opened.size(), 5);
  QTest::keyClick(link, Qt::Key_Tab);
  // Losing the focus takes the underline away again, so the look does not outlast the focus.
  EXPECT_FALSE(link->font().underline());
}

TEST_F(ControlsTest, TheAboutBoxOpensWithoutAFocusedLinkAndTabGoesFromOneLinkToTheOther) {
  ShowHost();
  TAboutForm box(&FHost);
  TLinkCatcher mail(QStringLiteral("mailto"));
  TLinkCatcher web(QStringLiteral("https"));
  // The same box is shown twice, so a link that had the focus when it closed must not have it when
  // it opens again.
  for (int showing = 0; showing < 2; ++showing) {
    QWidget* openedOn = nullptr;
    QList<QWidget*> tabs;
    // Queued before the box is shown, because ShowCenteredOn runs the box's own loop; the timer
    // fires inside that loop, once the box is up.
    QTimer::singleShot(0, &box, [&] {
      EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
      openedOn = QApplication::focusWidget();
      // Three Tabs are enough to show the cycle: web, mail, then web again. The fourth, below,
      // therefore lands on the mail link.
      for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabs << QApplication::focusWidget();
      }
      // Enter on the mail link opens it, and leaves the box open; Escape closes it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      // If Escape did not close the box, ShowCenteredOn would not return; closing it here turns a
      // hang into an ordinary end of the pass.
      if (box.isVisible()) box.reject();
    });
    box.ShowCenteredOn(&FHost);
    SCOPED_TRACE(showing);
    // The focus is on the box itself and not on a link, otherwise Enter would open that link.
    EXPECT_EQ(openedOn, &box) << "Enter still closes the box when it opens";
    EXPECT_EQ(tabs, (QList<QWidget*>{box.WebLink(), box.MailLink(), box.WebLink()}));
    // The catchers live across both showings, so the count goes from 1 to 2.
    EXPECT_EQ(mail.Opened.size(), showing + 1);
    EXPECT_TRUE(web.Opened.isEmpty());
  }
}

TEST(HelpPages, EveryLinkLeadsToAPage) {
  const QDir pages = HelpPages();
  const QStringList files = pages.entryList({QStringLiteral("*.html")});
  ASSERT_TRUE(files.contains(QStringLiteral("index.html")));
  // A value holding '#' or ':' does not match at all, which leaves out anchors and addresses with
  // a scheme; what remains are plain relative file names, stylesheets and images included.
  const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
  int links = 0;
  for (const QString& file : files) {
    QFile page(pages.absoluteFilePath(file));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
      ++links;
      // exists() resolves the captured name against the help directory, so a link is read relative
      // to the folder of the pages.
      EXPECT_TRUE(pages.exists(m.captured(1)))
          << file.toStdString() << " links to " << m.captured(1).toStdString();
    }
  }
  EXPECT_GT(links, 0);  // the pattern does find the pages' links
}

TEST(ErrorBox, AddsAFullStopAfterLaterCharacters) {
  struct {
    const char* Message;
    const char* Shown;
  } cases[] = {
      {"'abc' n'est pas une valeur entière correcte", "'abc' n'est pas une valeur entière correcte."},
      {"AddPage --current pages null.", "AddPage --current pages null."},
      {"Fin !", "Fin !"},  // "!" sorts before "."
      {"ok 5", "ok 5."},
      {"", ""}};
  for (const auto& c : cases) {
    // The rule compares the last character with '.': letters and digits sort after it and get a
    // full stop, while '.' itself and '!' do not. An empty message stays empty.
    EXPECT_EQ(TCorpulixApplication::ErrorBoxText(QString::fromUtf8(c.Message)), QString::fromUtf8(c.Shown));
  }
}

// An object whose handler fails, as a command handler would.
class TFailingHandler : public QObject {
public:
  // Thrown from a handler called by the event loop, so no caller in the test can catch it; it has
  // to be dealt with where the application delivers events.
  void Fail() { throw EConvertError("'x' n'est pas une valeur entière correcte"); }
  bool Continued = false;
};

TEST_F(ControlsTest, AnErrorInAHandlerReachesTheErrorBoxAndTheProgramGoesOn) {
  ShowHost();
  TFailingHandler handler;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  // Collects what the error box shows while it is open, then presses Return so that the program
  // can go on.
  TModalAnswer answer([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    // A fatal assertion inside the lambda leaves the lambda only; it keeps the lines below from
    // using a null box.
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  // Queued, so nothing is thrown at this line: the call waits until the event loop runs in
  // qWaitFor below.
  QMetaObject::invokeMethod(&handler, &TFailingHandler::Fail, Qt::QueuedConnection);
  // Posted to the same object after Fail, so it is delivered after it. Continued becoming true
  // proves that the loop still hands out events once a handler has thrown.
  QMetaObject::invokeMethod(
      &handler, [&] { handler.Continued = true; }, Qt::QueuedConnection);
  // This wait is what runs the two queued calls and the error box; the 5000 ms limit makes a lost
  // event a failure and not an endless wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return handler.Continued; }, 5000));
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(title, QStringLiteral(" CORPULIX 4.0"));
  // The thrown message has no full stop; the one expected here is the stop that ErrorBoxText adds
  // after a letter.
  EXPECT_EQ(text, QStringLiteral("'x' n'est pas une valeur entière correcte."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QStringList({QStringLiteral("OK")}));
}

}  // namespace

#include "ControlsTest.moc"

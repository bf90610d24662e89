/*
 * Builds the application object on demand and drives widgets with synthetic events. The
 * application is held in a file-level pointer that the test environment empties after the last
 * test. Modal dialogs are answered by a timer parented to that application, since the statement
 * that opens the dialog blocks its caller until it closes.
 */
#include "tests/app/TestApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app/Principal.h"
#include "app/Startup.h"
#include "app/controls/FlatEdit.h"

namespace {

// QApplication keeps referring to argc and argv after construction, so both have static storage
// and outlive it.
int argc = 1;
char programName[] = "app_window_tests";
char* argv[] = {programName, nullptr};
std::unique_ptr<TCorpulixApplication> application;

// Ends the application after the last test, while Qt's own globals still exist: destroying it
// among the program's static objects at exit would crash.
class TApplicationEnvironment : public testing::Environment {
public:
  void TearDown() override { application.reset(); }
};

// GoogleTest takes ownership of the environment; registering it from a static initializer puts it
// in place before the tests run.
const testing::Environment* const registered = testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

}  // namespace

TCorpulixApplication& TestApplication() {
  if (!application) application = std::make_unique<TCorpulixApplication>(argc, argv);
  return *application;
}

TFormatSettings PointSettings() { return TFormatSettings{}; }

TFormatSettings CommaSettings() {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  // UTF-8 for U+202F, the narrow no-break space.
  settings.ThousandSeparator = "\xe2\x80\xaf";
  return settings;
}

TModalAnswer::TModalAnswer(std::function<void(QWidget*)> answer) : FDone(std::make_shared<bool>(false)) {
  auto* poll = new QTimer(&TestApplication());
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  // The callback shares the flag's ownership, so it never writes through a destroyed TModalAnswer.
  QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, answer, done = FDone] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog != nullptr && dialog->isVisible()) {
      // Stopped before the answer runs, because an answer that spins an event loop would otherwise
      // let this timer fire again.
      poll->stop();
      poll->deleteLater();
      *done = true;
      answer(dialog);
    } else if (clock->elapsed() > 5000) {
      poll->stop();
      poll->deleteLater();
      if (dialog != nullptr) dialog->close();  // never leave a test hanging in a modal loop
    }
  });
  poll->start(10);
  FPoll = poll;
}

// Gone, it answers nothing more: a dialog that a later statement opens is another answer's.
TModalAnswer::~TModalAnswer() {
  if (FPoll != nullptr) FPoll->deleteLater();
}

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // Qt's letter key codes are those of the capitals: "a" gives 65 (Qt::Key_A), while the event's
    // text stays "a".
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

bool ShowAndWaitForStartup(TForm1& form) {
  ShowMainForm(form);
  return QTest::qWaitForWindowActive(&form) &&
         QTest::qWaitFor([&form] { return !form.EditIDEAL->text().isEmpty(); }, 5000);
}

void ClickCommand(QWidget* picture) {
  QTest::mouseClick(picture, Qt::LeftButton);
  QCoreApplication::processEvents();
}

#pragma once
// What the window tests share: the program's own application object (with its error box), the two
// number formats the tests run under, a help viewer that records what it is asked, and a way to
// answer a modal dialog from inside its modal loop.

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>
#include <QTimer>

#include "app/CorpulixApplication.h"
#include "app/HelpComponent.h"
#include "platform/FormatSettings.h"

class QKeyEvent;
class QWidget;
class TForm1;

// The one application object of the test program, created on first use.
TCorpulixApplication& TestApplication();

// A base for test fixtures that hold widgets: the application exists before any member is built.
struct TWithApplication {
  TWithApplication() { TestApplication(); }
};

// The formats of an English-speaking system ("." and "/") and of a French one ("," and "/").
TFormatSettings PointSettings();
TFormatSettings CommaSettings();

// A help viewer that only records its calls, in a log that outlives it.
struct THelpCall {
  QString FilePath;
  THelpCommand Command;
  int Data;
};
using THelpLog = std::shared_ptr<std::vector<THelpCall>>;

class TRecordingHelpViewer : public THelpViewer {
public:
  explicit TRecordingHelpViewer(THelpLog log) : FLog(std::move(log)) {}
  void Execute(const QString& filePath, THelpCommand command, int data) override {
    FLog->push_back({filePath, command, data});
  }

private:
  THelpLog FLog;
};

// Runs `answer` on the modal dialog that the next statement opens, from inside its modal loop, as
// long as the object lives. Answered() stays false when no dialog came within five seconds.
class TModalAnswer {
public:
  explicit TModalAnswer(std::function<void(QWidget* dialog)> answer);
  ~TModalAnswer();
  bool Answered() const { return *FDone; }

private:
  std::shared_ptr<bool> FDone;
  QPointer<QTimer> FPoll;
};

// Shows the main window as the program does at start and waits until it is active and the start-up
// computation has filled the results. False when that did not happen within five seconds.
bool ShowAndWaitForStartup(TForm1& form);

// Clicks a picture of the command row and lets its handler run (commands run from a queued call).
void ClickCommand(QWidget* picture);

// Types `text` into `widget` one key press per character, as a keyboard would (accented letters too).
void TypeText(QWidget* widget, const QString& text);

#pragma once
// The application object of Corpulix: it carries the application title, speaks French in Qt's
// standard dialogs, and shows every error that escapes an event handler in the error box.
//
// Error box: an Exception (or any std::exception) that reaches the event loop is shown in a message
// box with the message, followed by "." when the message's last character sorts after ".", titled
// with the application title, with the error icon and an OK button; the program then goes on in the
// state the handler had reached. This is the one place that catches errors of the user interface.

#include <QApplication>
#include <QString>
#include <QTranslator>

#include "worksheet/ProgramTexts.h"

class TCorpulixApplication : public QApplication {
  Q_OBJECT

public:
  // Initialises the application: its names and Qt's French translations (the window icon is set
  // once the main window shows). `argc` and `argv` must outlive the object, as for QApplication.
  TCorpulixApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The application title as a QString.
  static QString Title();
  // The text the error box shows for `message`: "." added when its last character sorts after ".".
  static QString ErrorBoxText(const QString& message);
  // Shows the error box for `message` modally.
  static void ShowException(const QString& message);

private:
  QTranslator FQtTranslations;
};

#include "report/PrintMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QtGlobal>

namespace {

TPrintMessageHandler& InstalledHandler() {
  static TPrintMessageHandler handler;
  return handler;
}

QString& MessageTitle() {
  static QString title;
  return title;
}

// The message also goes to the program's log (standard error), where support can find it.
void ShowMessageBox(const QString& message) {
  qWarning("%s", qUtf8Printable(message));
  const QString title = MessageTitle().isEmpty() ? QApplication::applicationDisplayName() : MessageTitle();
  QMessageBox::warning(QApplication::activeWindow(), title, message);
}

}  // namespace

TPrintMessageHandler SetPrintMessageHandler(TPrintMessageHandler handler) {
  TPrintMessageHandler previous = std::move(InstalledHandler());
  InstalledHandler() = std::move(handler);
  return previous;
}

void SetPrintMessageTitle(const QString& title) { MessageTitle() = title; }

void ShowPrintMessage(const QString& message) {
  if (InstalledHandler())
    InstalledHandler()(message);
  else
    ShowMessageBox(message);
}

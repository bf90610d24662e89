#include "report/PrintMessage.h"

#include <QApplication>
#include <QMessageBox>

namespace {

TPrintMessageHandler& InstalledHandler() {
  static TPrintMessageHandler handler;
  return handler;
}

void ShowMessageBox(const QString& message) {
  QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationDisplayName(), message);
}

}  // namespace

TPrintMessageHandler SetPrintMessageHandler(TPrintMessageHandler handler) {
  TPrintMessageHandler previous = std::move(InstalledHandler());
  InstalledHandler() = std::move(handler);
  return previous;
}

void ShowPrintMessage(const QString& message) {
  if (InstalledHandler())
    InstalledHandler()(message);
  else
    ShowMessageBox(message);
}

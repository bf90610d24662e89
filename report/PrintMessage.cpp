#include "report/PrintMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QtGlobal>

namespace {

QString& MessageTitle() {
  static QString title;
  return title;
}

}  // namespace

void SetPrintMessageTitle(const QString& title) { MessageTitle() = title; }

// The message also goes to the program's log (standard error), where support can find it.
void ShowPrintMessage(const QString& message) {
  qWarning("%s", qUtf8Printable(message));
  const QString title = MessageTitle().isEmpty() ? QApplication::applicationDisplayName() : MessageTitle();
  QMessageBox::warning(QApplication::activeWindow(), title, message);
}

#include "report/PrintMessage.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QtGlobal>

namespace {

QString& MessageTitle() {
  static QString title;
  return title;
}

QPointer<QWidget>& MessageOwner() {
  static QPointer<QWidget> owner;
  return owner;
}

// Keeps a message box centred on its owner while it is shown: the box settles its size only as it
// appears, so it is placed again at every resize.
class TKeepCentred : public QObject {
public:
  TKeepCentred(QWidget& box, const QWidget* owner) : FBox(box), FOwner(owner) {
    if (FOwner != nullptr) FBox.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
      const QRect around = FOwner->frameGeometry();
      const QSize size = FBox.frameGeometry().size();
      FBox.move(around.x() + (around.width() - size.width()) / 2,
                around.y() + (around.height() - size.height()) / 2);
    }
    return false;
  }

private:
  QWidget& FBox;
  const QWidget* FOwner;
};

}  // namespace

// The message also goes to the program's log (standard error), where support can find it.
void ShowPrintMessage(const QString& message) {
  qWarning("%s", qUtf8Printable(message));
  const QString title = MessageTitle().isEmpty() ? QApplication::applicationDisplayName() : MessageTitle();
  // Right after the print question has closed no window is active yet, and a box without a parent
  // would stand in the middle of the screen.
  QWidget* owner = MessageOwner() ? MessageOwner().data() : QApplication::activeWindow();
  QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  TKeepCentred centring(box, owner);
  box.exec();
}

void SetPrintMessageTitle(const QString& title) { MessageTitle() = title; }

void SetPrintMessageOwner(QWidget* owner) { MessageOwner() = owner; }

namespace {

// French typography: a non-breaking space inside the guillemets and before a colon.
const QString kNoBreak = QStringLiteral("\u00a0");

QString Quoted(const QString& name) {
  return QStringLiteral("«") + kNoBreak + name + kNoBreak + QStringLiteral("»");
}

// What follows a colon starts in lower case, unless its first word is an acronym ("IPP").
QString AfterColon(QString text) {
  if (text.size() >= 2 && text[0].isUpper() && text[1].isLower()) text[0] = text[0].toLower();
  return text;
}

}  // namespace

QString NoPrinterText() { return QStringLiteral("Aucune imprimante n'est installée."); }

QString PrintServiceSilentText() {
  return QStringLiteral("Le service d'impression ne répond pas") + kNoBreak +
         QStringLiteral(": vérifiez qu'il est démarré, puis réessayez.");
}

QString JobNotStartedText(const QString& deviceName) {
  return QStringLiteral("L'impression n'a pas pu commencer sur %1.").arg(Quoted(deviceName));
}

QString JobFailedText(const QString& deviceName) {
  return QStringLiteral("L'impression sur %1 a échoué.").arg(Quoted(deviceName));
}

QString JobRefusedText(const QString& printerName, const QString& reason) {
  const QString refused =
      QStringLiteral("L'imprimante %1 a refusé le travail d'impression").arg(Quoted(printerName));
  if (reason.isEmpty()) return refused + QLatin1Char('.');
  return refused + kNoBreak + QStringLiteral(": ") + AfterColon(reason);
}

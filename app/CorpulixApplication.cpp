/*
 * Sets up the application's names and French texts, then stands between Qt and the event handlers.
 * Events delivered through Qt pass through notify, which turns a std::exception thrown by a
 * handler into a modal error box and lets the event loop go on.
 */
#include "app/CorpulixApplication.h"

#include <exception>

#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Exception.h"

TCorpulixApplication::TCorpulixApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("corpulix"));
  setApplicationVersion(QString::fromUtf8(kProgramVersion));
  // The desktop entry's name without ".desktop": desktops match the window to its entry and icon.
  setDesktopFileName(QStringLiteral(CORPULIX_APP_ID));
  // The program speaks French whatever the user's locale: so do Qt's own dialogs.
  if (FQtTranslations.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&FQtTranslations);
  }
}

QString TCorpulixApplication::Title() { return QString::fromUtf8(kApplicationTitle); }

// The comparison is by character code: "Erreur" becomes "Erreur.", while "Erreur." and "Erreur !"
// stay as they are, since "!" sorts before ".". The empty test must come first, as back() needs a
// character.
QString TCorpulixApplication::ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void TCorpulixApplication::ShowException(const QString& message) {
  QMessageBox box(QMessageBox::Critical, Title(), ErrorBoxText(message), QMessageBox::NoButton,
                  activeWindow());
  // Without this, a message that looks like HTML would be shown as rich text.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
  box.exec();
}

// The box runs its own event loop, so this method is entered again while an error is on screen.
// Exceptions not derived from std::exception pass through.
bool TCorpulixApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    // Reads what() as UTF-8, so messages must be thrown in that encoding to keep their accents.
    ShowException(QString::fromUtf8(error.what()));
  }
  return false;
}

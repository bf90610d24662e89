#include "app/Startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include "app/CorpulixApplication.h"
#include "app/EmbeddedPictures.h"
#include "app/Principal.h"
#include "app/commandline/CommandLine.h"
#include "app/registerwindow/RegisterWindowLink.h"
#include "report/PrintMessage.h"

namespace {

QString Environment(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// Qt's messages while the application object is being built. A fatal one means the platform did
// not start: the program then ends with its own line. The others wait until the start-up is over.
QStringList& StartupMessages() {
  static QStringList messages;
  return messages;
}

void WatchStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", UnreachableDisplayLine().toUtf8().constData());
    std::fflush(stderr);
    _exit(2);  // nothing of the half-built application may run its clean-up
  }
  StartupMessages() << qFormatLogMessage(type, context, message);
}

// On a Wayland session Qt tries its Wayland plugin first and, when that recommended package is
// missing, says so before it opens the window through XWayland. The window works: the line would
// only alarm the user, so it is dropped once the application runs on another platform.
bool IsWaylandFallback(const QString& message) {
  return message.contains(QStringLiteral("Could not find the Qt platform plugin \"wayland\"")) &&
         QGuiApplication::platformName() != QStringLiteral("wayland");
}

}  // namespace

bool HasDisplay() {
  return !Environment("QT_QPA_PLATFORM").isEmpty() || !Environment("DISPLAY").isEmpty() ||
         !Environment("WAYLAND_DISPLAY").isEmpty();
}

QString NoDisplayLine() {
  return CommandLineMessage(
      QStringLiteral("aucun affichage pour la fenêtre (ni DISPLAY ni WAYLAND_DISPLAY n'est défini)."));
}

QString UnreachableDisplayLine() {
  const QString platform = Environment("QT_QPA_PLATFORM");
  const QString display =
      !Environment("DISPLAY").isEmpty() ? Environment("DISPLAY") : Environment("WAYLAND_DISPLAY");
  if (!platform.isEmpty()) {
    return CommandLineMessage(
        QStringLiteral("impossible d'ouvrir l'affichage\u00a0: la plate-forme graphique %1 ne démarre pas.")
            .arg(FrenchQuoted(platform)));
  }
  return CommandLineMessage(QStringLiteral("impossible d'ouvrir l'affichage %1.").arg(FrenchQuoted(display)));
}

std::unique_ptr<TCorpulixApplication> StartApplication(int& argc, char** argv, bool quietStart) {
  StartupMessages().clear();
  const QtMessageHandler previous = qInstallMessageHandler(WatchStartupMessage);
  auto application = std::make_unique<TCorpulixApplication>(argc, argv);
  qInstallMessageHandler(previous);
  if (!quietStart) {
    for (const QString& message : StartupMessages()) {
      if (IsWaylandFallback(message)) continue;
      std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
  }
  StartupMessages().clear();
  return application;
}

TProgramForms CreateProgramForms(const TFormatSettings& settings) {
  TProgramForms forms;
  forms.Form1 = std::make_unique<TForm1>(settings);
  LinkRegisterWindow(*forms.Form1);
  SetPrintMessageTitle(TCorpulixApplication::Title());
  SetPrintMessageOwner(forms.Form1.get());
  return forms;
}

void ShowMainForm(TForm1& form) {
  form.CenterOnScreen();
  form.show();
  form.activateWindow();
  // Set once the window is on screen rather than before it: the frame, the task bar and the window
  // switcher take the icon up when it comes. On a screen of scale 1 it comes from the pixels
  // compiled in (no PNG to decode: 2.8 million instructions before the first frame); above that
  // QIcon also finds the "@2x" file, as it always did.
  const QImage compiledIn = EmbeddedPicture(QStringLiteral(":/images/icon.png"));
  QApplication::setWindowIcon(qApp->devicePixelRatio() <= 1 && !compiledIn.isNull()
                                  ? QIcon(QPixmap::fromImage(compiledIn))
                                  : QIcon(QStringLiteral(":/images/icon.png")));
}

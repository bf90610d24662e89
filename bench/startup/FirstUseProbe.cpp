// What the first export and the first print cost the user once the window is up, in a fresh
// process: the things they need may be built on their first use, and that must not make the
// first one slower than a later one by more than it was.
//
// One run: start the program's windows, wait for the sample patient's results, then
//  - "Exporter": from the click to the save dialog on screen, and from the click to the file
//    written (the dialog is answered with a file name as soon as it shows);
//  - the print: from asking for the report form to the page spooled at the printer's 1200 dpi
//    into an in-memory PDF (the spooler itself is left out: it is the printer's time).
// With --hover the pointer first comes over the "Exporter" and "Imprimer" pictures, untimed, as
// it does on its way to a click (the window builds a command's window then).
// It prints one line of milliseconds: dialog, export, print. bench/startup/run.sh runs it in
// fresh processes and takes the medians.

#include <chrono>
#include <cstdio>

#include <QBuffer>
#include <QDir>
#include <QEnterEvent>
#include <QFileDialog>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>

#include "app/CommandPicture.h"
#include "app/CorpulixApplication.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/controls/FlatEdit.h"
#include "outputs/QuickReportImage.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void WaitFor(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char* argv[]) {
  TCorpulixApplication application(argc, argv);
  TProgramForms forms = CreateProgramForms(TFormatSettings::FromLocale());
  TForm1& form = *forms.Form1;
  ShowMainForm(form);
  WaitFor([&] { return !form.EditIDEAL->text().isEmpty(); });

  if (application.arguments().contains(QStringLiteral("--hover"))) {
    for (QWidget* picture : {static_cast<QWidget*>(form.Image12), static_cast<QWidget*>(form.Image11)}) {
      QEnterEvent enter(QPointF(16, 16), picture->mapTo(&form, QPointF(16, 16)),
                        picture->mapToGlobal(QPointF(16, 16)));
      QApplication::sendEvent(picture, &enter);
    }
    QCoreApplication::processEvents();
  }

  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("sheet.pdf"));
  double dialogMs = 0;
  const Clock::time_point exportStart = Clock::now();
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    answer.stop();
    dialogMs = MsSince(exportStart);
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  answer.start(0);
  form.Image12Click();
  const double exportMs = MsSince(exportStart);

  const Clock::time_point printStart = Clock::now();
  TQuickReportImage& report = form.ReportForm();
  report.CopyRecord(form.Record());
  QBuffer spool;
  spool.open(QIODevice::WriteOnly);
  QPdfWriter writer(&spool);
  writer.setResolution(1200);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF());
  report.QuickRep1.PrintOn(writer, QStringLiteral("spool"));
  const double printMs = MsSince(printStart);

  std::printf("%.2f %.2f %.2f\n", dialogMs, exportMs, printMs);
  return QFileInfo::exists(path) ? 0 : 1;
}

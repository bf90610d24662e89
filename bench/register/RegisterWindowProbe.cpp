// "Registre" to the register window's first complete paint, in a fresh process: the worksheet
// started as the program starts it (its register named as `--registre` names it), its start-up
// results waited for, then the command run as its key and its picture run it. The first time, the
// command opens the register (its check included) and makes the window; the window is then closed
// and the command run again, which shows the same window over the open register.
//
// "Painted" is every part of the window a user reads at once (the search field, the patient list,
// the visits, the trend chart, the buttons) having had its paint event and the event loop having
// finished the pass that flushed them to the screen.
//
//   register_window_probe sqlite|postgres     (the registers of bench/register/BenchRegisters.h,
//                                              filled by register_bench --fill)
// It prints one line of milliseconds: first "Registre", "Registre" again. bench/register/run.sh
// runs it in fresh processes on a virtual X server and takes the medians.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "app/CorpulixApplication.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/controls/FlatEdit.h"
#include "app/registerwindow/RegisterWindow.h"
#include "app/registerwindow/WeightTrendView.h"
#include "bench/register/BenchRegisters.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Notes every widget of a register window that receives a paint event.
class TPaintWatch : public QObject {
public:
  std::set<QObject*> Painted;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) Painted.insert(watched);
    return false;
  }
};

TRegisterWindow* RegisterWindowOf(TForm1& form) {
  return form.findChild<TRegisterWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

// Runs "Registre" and returns the milliseconds until the window is painted whole.
double RegistreToPainted(TForm1& form, TPaintWatch& watch) {
  watch.Painted.clear();
  const Clock::time_point start = Clock::now();
  form.Image14Click();
  TRegisterWindow* window = RegisterWindowOf(form);
  if (window == nullptr) return -1;
  const std::vector<QObject*> parts{window->SearchEdit, window->PatientList->viewport(),
                                    window->VisitList->viewport(), window->TrendView, window->CloseButton};
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    bool whole = true;
    for (QObject* part : parts) whole = whole && watch.Painted.count(part) > 0;
    if (whole) break;
    if (MsSince(start) > 10000) return -1;
  }
  return MsSince(start);
}

}  // namespace

int main(int argc, char* argv[]) {
  TCorpulixApplication application(argc, argv);
  const int engine = argc > 1 && std::strcmp(argv[1], "postgres") == 0 ? 1 : 0;
  // The registers exist already: only their addresses are read here.
  const TRegisterAddress* address = Registers().Of(engine);
  if (address == nullptr) {
    std::fprintf(stderr, "register_window_probe: no register for this engine\n");
    return 1;
  }
  TProgramForms forms = CreateProgramForms(TFormatSettings::FromLocale());
  TForm1& form = *forms.Form1;
  form.SetRegisterAddress(address->Text);
  ShowMainForm(form);
  while (form.EditIDEAL->text().isEmpty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

  TPaintWatch watch;
  // Every widget's paint events pass the application's filters first.
  application.installEventFilter(&watch);
  const double first = RegistreToPainted(form, watch);
  TRegisterWindow* window = RegisterWindowOf(form);
  if (window == nullptr || first < 0) return 1;
  window->close();
  while (window->isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double again = RegistreToPainted(form, watch);
  if (again < 0) return 1;
  std::printf("%.2f %.2f\n", first, again);
  return 0;
}

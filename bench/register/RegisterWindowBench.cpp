// The register window at a practice's size (bench/register/BenchRegisters.h: 10 000 patients,
// 100 000 visits, SQLite and PostgreSQL), on the offscreen platform: a keystroke in the search
// field until the patient list holds its new rows and has painted them, a keystroke that empties
// the search (every patient again: the count and the first page), and a page of the list fetched
// as it scrolls, with the view taking the new rows.
//
//   bench/register/run.sh [build folder]     both engines, medians of 9 repetitions
#include <chrono>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <benchmark/benchmark.h>

#include "app/registerwindow/PatientListModel.h"
#include "app/registerwindow/RegisterWindow.h"
#include "bench/register/BenchRegisters.h"

namespace {

void Key(QWidget* widget, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

struct TShownWindow {
  std::unique_ptr<TPatientRegister> Register;
  std::unique_ptr<TRegisterWindow> Window;
  explicit TShownWindow(const TRegisterAddress& address)
      : Register(TPatientRegister::Open(address)), Window(std::make_unique<TRegisterWindow>(*Register)) {
    Window->SetFormatSettings(TFormatSettings{});
    Window->show();
    QApplication::processEvents();
  }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// "ga" typed, then "r": the list of "gar" filled and painted.
void BM_KeystrokeToListPainted(benchmark::State& state) {
  const TRegisterAddress* address = AddressOr(state);
  if (address == nullptr) return;
  TShownWindow shown(*address);
  TRegisterWindow& window = *shown.Window;
  for (auto _ : state) {
    window.SearchEdit->setText(QStringLiteral("ga"));
    const auto start = std::chrono::steady_clock::now();
    Key(window.SearchEdit, Qt::Key_R, QStringLiteral("r"));
    window.PatientList->viewport()->repaint();
    state.SetIterationTime(Seconds(start));
  }
  state.counters["rows"] = window.PatientModel().rowCount();
  state.counters["found"] = window.PatientModel().Total();
}

// "g" typed, then Backspace: every patient again, counted, the first page filled and painted.
void BM_KeystrokeToEveryPatient(benchmark::State& state) {
  const TRegisterAddress* address = AddressOr(state);
  if (address == nullptr) return;
  TShownWindow shown(*address);
  TRegisterWindow& window = *shown.Window;
  for (auto _ : state) {
    window.SearchEdit->setText(QStringLiteral("g"));
    const auto start = std::chrono::steady_clock::now();
    Key(window.SearchEdit, Qt::Key_Backspace, QString());
    window.PatientList->viewport()->repaint();
    state.SetIterationTime(Seconds(start));
  }
  state.counters["found"] = window.PatientModel().Total();
}

// One more page of every patient, as the list scrolls to its end.
void BM_FetchPageAsItScrolls(benchmark::State& state) {
  const TRegisterAddress* address = AddressOr(state);
  if (address == nullptr) return;
  TShownWindow shown(*address);
  TRegisterWindow& window = *shown.Window;
  TPatientListModel& model = window.PatientModel();
  for (auto _ : state) {
    if (!model.canFetchMore({}) || model.rowCount() > 3000) model.Refresh(TPatientListModel::kPageSize);
    const auto start = std::chrono::steady_clock::now();
    model.fetchMore({});
    state.SetIterationTime(Seconds(start));
  }
  state.counters["rows"] = model.rowCount();
}

#define WINDOW_BENCH(name) \
  BENCHMARK(name)->ArgName("postgres")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()
WINDOW_BENCH(BM_KeystrokeToListPainted);
WINDOW_BENCH(BM_KeystrokeToEveryPatient);
WINDOW_BENCH(BM_FetchPageAsItScrolls);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  Registers();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// "Exporter" from the click to the file, without the time the save dialog waits for the user: the
// whole path on the real window, and its stages one by one (snapshot, JPEG, sheet written).
// Run with QT_QPA_PLATFORM=offscreen when no display is at hand.

#include <memory>

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/BitmapFromImage.h"
#include "app/CorpulixApplication.h"
#include "app/ExportSheet.h"
#include "app/ExportSnapshot.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "platform/Bitmap.h"

namespace {

// The program's windows, made once and kept to the end of the process, with the sample patient's
// results computed as at start-up.
TForm1& Window() {
  static int argc = 1;
  static char name[] = "export_bench";
  static char* argv[] = {name, nullptr};
  static auto* application = new TCorpulixApplication(argc, argv);
  static auto* forms = new TProgramForms(CreateProgramForms(TFormatSettings{}));
  (void)application;
  forms->Form1->Image10Click();
  return *forms->Form1;
}

QString OutputPath() {
  static QTemporaryDir folder;
  return QDir(folder.path()).filePath(QStringLiteral("VEZIVODIDE Véronique_15 12 2026.pdf"));
}

void BM_ExportFromClickToFile(benchmark::State& state) {
  TForm1& form = Window();
  const QString path = OutputPath();
  for (auto _ : state) {
    benchmark::DoNotOptimize(form.PrepareExport());
    form.WriteExport(path);
  }
}
BENCHMARK(BM_ExportFromClickToFile)->Unit(benchmark::kMillisecond);

// The snapshot chart takes the window chart's look and series and is drawn into a 24-bit bitmap.
void BM_SnapshotToBitmap(benchmark::State& state) {
  TForm1& form = Window();
  for (auto _ : state) {
    const TBitmap bitmap = BitmapFromImage(RenderSnapshot(*form.Chart2, *form.Chart1));
    benchmark::DoNotOptimize(bitmap.Bits().data());
  }
}
BENCHMARK(BM_SnapshotToBitmap)->Unit(benchmark::kMillisecond);

void BM_SnapshotJpeg(benchmark::State& state) {
  TForm1& form = Window();
  const TBitmap bitmap = BitmapFromImage(RenderSnapshot(*form.Chart2, *form.Chart1));
  for (auto _ : state) form.ExportSheet->SetSnapshot(bitmap);
}
BENCHMARK(BM_SnapshotJpeg)->Unit(benchmark::kMillisecond);

// The document built from the filled template and saved (start, render, finish).
void BM_SheetWritten(benchmark::State& state) {
  TForm1& form = Window();
  form.PrepareExport();
  const std::string path = OutputPath().toStdString();
  for (auto _ : state) form.ExportSheet->Write(path);
}
BENCHMARK(BM_SheetWritten)->Unit(benchmark::kMillisecond);

}  // namespace

// "Exporter" from the click to the file, without the time the save dialog waits for the user: the
// whole path on the real window, and its stages one by one (snapshot, JPEG, sheet written).
// Run with QT_QPA_PLATFORM=offscreen when no display is at hand.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "app/CorpulixApplication.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "outputs/BitmapFromImage.h"
#include "outputs/ExportSheet.h"
#include "outputs/ExportSnapshot.h"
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

// The snapshot encoded and handed to the sheet's picture item. The program hands over a bitmap
// it just made; the copy that stands for it here is made off the clock.
void BM_SnapshotJpeg(benchmark::State& state) {
  TForm1& form = Window();
  const TBitmap bitmap = BitmapFromImage(RenderSnapshot(*form.Chart2, *form.Chart1));
  for (auto _ : state) {
    state.PauseTiming();
    TBitmap fresh = bitmap;
    state.ResumeTiming();
    form.ExportSheet->SetSnapshot(std::move(fresh));
  }
}
BENCHMARK(BM_SnapshotJpeg)->Unit(benchmark::kMillisecond);

// The floor of the stage above: libjpeg alone encoding the same bitmap into memory, colour,
// quality 80, as any program would call it.
void BM_PlainLibjpeg(benchmark::State& state) {
  TForm1& form = Window();
  const TBitmap bitmap = BitmapFromImage(RenderSnapshot(*form.Chart2, *form.Chart1));
  std::vector<unsigned char> row(static_cast<std::size_t>(bitmap.Width()) * 3);
  for (auto _ : state) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(bitmap.Width());
    info.image_height = static_cast<JDIMENSION>(bitmap.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      const std::uint8_t* pixel = bitmap.ScanLine(static_cast<int>(info.next_scanline));
      for (std::size_t x = 0; x < row.size(); x += 3) {  // the bitmap keeps blue, green, red
        row[x] = pixel[x + 2];
        row[x + 1] = pixel[x + 1];
        row[x + 2] = pixel[x];
      }
      JSAMPROW rows[] = {row.data()};
      jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    benchmark::DoNotOptimize(buffer);
    std::free(buffer);
  }
}
BENCHMARK(BM_PlainLibjpeg)->Unit(benchmark::kMillisecond);

// The document built from the filled template and saved (start, render, finish).
void BM_SheetWritten(benchmark::State& state) {
  TForm1& form = Window();
  form.PrepareExport();
  const std::string path = OutputPath().toStdString();
  for (auto _ : state) form.ExportSheet->Write(path);
}
BENCHMARK(BM_SheetWritten)->Unit(benchmark::kMillisecond);

}  // namespace

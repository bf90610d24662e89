// Drawing the weight chart: at the window's size, and the snapshot copy at the export's size.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "chart/WeightChart.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "chart_bench";
  static char* argv[] = {name, nullptr};
  static auto* application = new QApplication(argc, argv);  // kept to the end of the process
  (void)application;
}

void FillSample(TChart& chart) {
  TBarSeries* bars = ConfigureWeightChart(chart, QLatin1Char(','), QChar(0x202F));
  RefillWeightChart(*bars, 52.02, 62.14, 64.5, 72.25);
  SetWeightChartTitle(chart, QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"));
}

// One paint of the window's chart into an image that is reused.
void BM_PaintWindowChart(benchmark::State& state) {
  EnsureApplication();
  TChart chart;
  chart.resize(329, 280);
  FillSample(chart);
  QImage image(329, 280, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    chart.Paint(painter, image.rect());
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintWindowChart)->Unit(benchmark::kMicrosecond);

// The export's snapshot: settings and cloned series into a 457 x 337 chart, then its bitmap.
void BM_SnapshotCopy(benchmark::State& state) {
  EnsureApplication();
  TChart source;
  source.resize(329, 280);
  FillSample(source);
  TChart snapshot;
  snapshot.resize(457, 337);
  for (auto _ : state) {
    snapshot.FreeAllSeries();
    snapshot.Assign(source);
    for (int i = 0; i < source.SeriesCount(); ++i) SetParentChart(source.Series(i)->Clone(), snapshot);
    const QImage bitmap = snapshot.CopyAsBitmap();
    benchmark::DoNotOptimize(bitmap.constBits());
  }
}
BENCHMARK(BM_SnapshotCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

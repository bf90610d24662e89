// Drawing the weight trend chart of a patient with 500 visits into a 600 x 300 image, as the
// register window paints it; and working out the trend those visits give.

#include <cmath>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "chart/WeightTrendChart.h"
#include "outputs/WeightTrendData.h"
#include "worksheet/WeightTrend.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "weight_trend_bench";
  static char* argv[] = {name, nullptr};
  static auto* application = new QApplication(argc, argv);  // kept to the end of the process
  (void)application;
}

TFormatSettings French() {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = "\u202F";
  return settings;
}

// 500 visits one to three weeks apart (about fifteen years), the weight wandering by a few kg.
std::vector<TWeightVisit> LongFollowUp() {
  std::vector<TWeightVisit> visits;
  int32_t day = ExamDayFromIsoDate("2012-01-09");
  for (int i = 0; i < 500; ++i) {
    visits.push_back({day, 168, std::round((70 + 4 * std::sin(i * 0.05) + std::sin(i * 1.3)) * 10) / 10});
    day += 7 + (i * 5) % 15;
  }
  return visits;
}

void BM_PaintTrend500(benchmark::State& state) {
  EnsureApplication();
  const TWeightTrendChart chart(WeightTrendData(ComputeWeightTrend(LongFollowUp(), French()), French()));
  QImage image(600, 300, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    chart.Paint(painter, image.rect());
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintTrend500)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_TrendOf500Visits(benchmark::State& state) {
  const std::vector<TWeightVisit> visits = LongFollowUp();
  for (auto _ : state) {
    TWeightTrendChartData data = WeightTrendData(ComputeWeightTrend(visits, French()), French());
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_TrendOf500Visits)->Unit(benchmark::kMicrosecond);

}  // namespace

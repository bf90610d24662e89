// What one print of the patient report costs: the data requests with the chart copy, the layout
// of every label and the painting of the page, at the 96 dpi of the screen checks and at the
// 1200 dpi the printer gets (into an in-memory PDF, as Qt's print engine spools it).

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include "chart/WeightChart.h"
#include "outputs/QuickReportImage.h"

namespace {

QApplication& Application() {
  static int argc = 1;
  static char name[] = "report_bench";
  static char* argv[] = {name, nullptr};
  static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
  (void)offscreen;
  static QApplication application(argc, argv);
  return application;
}

// The application exists before the report's widgets are built.
struct TWithApplication {
  TWithApplication() { Application(); }
};

struct TSampleReport : TWithApplication {
  TSampleReport() : report(&chart) {
    chart.resize(329, 280);
    TBarSeries* bars = ConfigureWeightChart(chart, QLatin1Char('.'), QLatin1Char(','));
    RefillWeightChart(*bars, 52.02, 62.14, 64.5, 72.25);
    SetWeightChartTitle(chart, QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"));
    report.QRLabel2->Caption = QStringLiteral("VEZIVODIDE");
    report.QRLabel3->Caption = QStringLiteral("Véronique");
    report.QRLabel4->Caption = QStringLiteral("12/09/1974");
  }
  TChart chart;
  TQuickReportImage report;
};

void RenderPageAt96Dpi(benchmark::State& state) {
  TSampleReport sample;
  for (auto _ : state) benchmark::DoNotOptimize(sample.report.QuickRep1.RenderToImages());
}
BENCHMARK(RenderPageAt96Dpi)->Unit(benchmark::kMillisecond);

void PrintPageAt1200DpiToPdf(benchmark::State& state) {
  TSampleReport sample;
  for (auto _ : state) {
    QBuffer spool;
    spool.open(QIODevice::WriteOnly);
    QPdfWriter writer(&spool);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    benchmark::DoNotOptimize(sample.report.QuickRep1.PrintOn(writer, QStringLiteral("spool")));
    state.counters["bytes"] = static_cast<double>(spool.size());
  }
}
BENCHMARK(PrintPageAt1200DpiToPdf)->Unit(benchmark::kMillisecond);

// A surname as long as the field takes (32 767 characters) and a 1 MB caption in a one-line label:
// the label lays out only the lines it can show.
void RenderPageWithALongCaption(benchmark::State& state) {
  TSampleReport sample;
  sample.report.QRLabel2->Caption = QString(static_cast<qsizetype>(state.range(0)), QLatin1Char('W'));
  for (auto _ : state) benchmark::DoNotOptimize(sample.report.QuickRep1.RenderToImages());
  state.counters["characters"] = static_cast<double>(state.range(0));
}
BENCHMARK(RenderPageWithALongCaption)->Arg(32767)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

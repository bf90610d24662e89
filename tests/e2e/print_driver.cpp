// Fills the printed report with the sample patient, as the worksheet shows it right after
// start-up, and prints it on the default printer; with --image, writes the page as a 96-dpi PNG
// instead. Exit status 0 when the page was printed (or written), 1 when printing said it could
// not print (the message goes to standard error), 2 on bad usage.
//
// Usage: print_driver [--image <page.png>]

#include <QApplication>
#include <QDate>

#include <cstdio>
#include <cstring>

#include "chart/WeightChart.h"
#include "report/PrintMessage.h"
#include "report/QuickReportImage.h"

namespace {

void FillSamplePatient(TQuickReportImage& report) {
  report.QRLabel2->Caption = QStringLiteral("VEZIVODIDE");
  report.QRLabel3->Caption = QStringLiteral("Véronique");
  report.QRLabel4->Caption = QStringLiteral("12/09/1974");
  report.QRLabel5->Caption = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  report.QRLabel6->Caption = QStringLiteral("170");
  report.QRLabel7->Caption = QStringLiteral("62.14");
  report.QRLabel25->Caption = QStringLiteral("Féminin");
  report.QRLabel8->Caption = QStringLiteral("64.5");
  report.QRLabel10->Caption = QStringLiteral("52.02");
  report.QRLabel12->Caption = QStringLiteral("72.25");
  report.QRLabel18->Caption = QStringLiteral("2.36");
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool toImage = argc == 3 && std::strcmp(argv[1], "--image") == 0;
  if (argc != 1 && !toImage) {
    std::fprintf(stderr, "usage: print_driver [--image <page.png>]\n");
    return 2;
  }
  QApplication app(argc, argv);
  bool told = false;
  SetPrintMessageHandler([&](const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    told = true;
  });

  TChart chart;
  chart.resize(329, 280);
  TBarSeries* bars = ConfigureWeightChart(chart, QLatin1Char('.'), QLatin1Char(','));
  RefillWeightChart(*bars, 52.02, 62.14, 64.5, 72.25);
  SetWeightChartTitle(chart, QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"));

  TQuickReportImage report(&chart);
  FillSamplePatient(report);
  if (toImage) return report.QuickRep1.RenderToImages().at(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  const bool printed = report.Print();
  return printed && !told ? 0 : 1;
}

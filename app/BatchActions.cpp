#include "app/BatchActions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include <QFile>
#include <QPixmap>
#include <QPrinterInfo>

#include "app/BitmapFromImage.h"
#include "app/CommandLineRecord.h"
#include "app/CorpulixApplication.h"
#include "app/ExportSheet.h"
#include "app/ExportSnapshot.h"
#include "app/Startup.h"
#include "app/WeightComputation.h"
#include "chart/Chart.h"
#include "chart/WeightChart.h"
#include "layout/PRPage.h"
#include "layout/PReport.h"
#include "pdf/PdfDoc.h"
#include "platform/DateTime.h"
#include "platform/NumberFormat.h"
#include "report/PrintMessage.h"
#include "report/QuickReportImage.h"

namespace {

void Say(const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

// The record as the window holds it once the patient is typed in and "Calculer" clicked: the
// field texts and the weights the chart draws.
struct TComputedRecord {
  TCommandLinePatient Patient;
  QString ExamDate;
  QString BodyMassIndex, IdealWeight, MinimalWeight, MaximalWeight, DifferentialWeight;
  double PoidsIdeal = 0, PoidsMinimal = 0, PoidsMaximal = 0;
};

TComputedRecord Compute(const TCommandLinePatient& patient, const TFormatSettings& settings) {
  auto display = [&settings](long double value) {
    return QString::fromStdString(FormatFloat("0.00", value, settings));
  };
  auto read = [&settings](const QString& text) {
    return static_cast<double>(StrToFloat(text.toStdString(), settings));
  };
  TComputedRecord record;
  record.Patient = patient;
  record.ExamDate = QString::fromStdString(FormatShortDate(NowParts(), settings));
  const int32_t s = SquaredHeight(patient.Height);
  record.IdealWeight = display(IdealWeight(s));
  record.MinimalWeight = display(MinimalWeight(s));
  record.MaximalWeight = display(MaximalWeight(s));
  record.BodyMassIndex = display(BodyMassIndex(patient.Weight, s));
  record.PoidsIdeal = read(record.IdealWeight);
  record.PoidsMinimal = read(record.MinimalWeight);
  record.PoidsMaximal = read(record.MaximalWeight);
  record.DifferentialWeight = display(DifferentialWeight(patient.Weight, record.PoidsIdeal));
  return record;
}

// --calculer: the five results as the result fields show them, or as JSON numbers.
void WriteResults(const TComputedRecord& record, bool json, char decimalSeparator) {
  const struct {
    const char* Key;
    const QString& Value;
  } results[] = {{"imc", record.BodyMassIndex},
                 {"poids_ideal", record.IdealWeight},
                 {"poids_minimal", record.MinimalWeight},
                 {"poids_maximal", record.MaximalWeight},
                 {"poids_differentiel", record.DifferentialWeight}};
  QString out;
  for (const auto& result : results) {
    if (json) {
      // The displayed text is "-?d+<separator>dd", a JSON number once the separator is ".".
      QString number = result.Value;
      number.replace(QLatin1Char(decimalSeparator), QLatin1Char('.'));
      out += (out.isEmpty() ? QStringLiteral("{") : QStringLiteral(", ")) +
             QStringLiteral("\"%1\": %2").arg(QLatin1String(result.Key), number);
    } else {
      out += QStringLiteral("%1=%2\n").arg(QLatin1String(result.Key), result.Value);
    }
  }
  if (json) out += QStringLiteral("}\n");
  const QByteArray bytes = out.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
  std::fflush(stdout);
}

// The window's chart, Chart1, as it stands after "Calculer": its look, the patient's name as its
// title, the four weights.
struct TBatchChart {
  explicit TBatchChart(const TComputedRecord& record, const TFormatSettings& settings) {
    Chart1.setGeometry(8, 8, 329, 280);
    TBarSeries* series = ConfigureWeightChart(Chart1, settings);
    SetWeightChartTitle(Chart1, record.Patient.Surname, record.Patient.FirstName);
    RefillWeightChart(*series, record.PoidsMinimal, record.PoidsIdeal, record.Patient.Weight,
                      record.PoidsMaximal);
  }
  TChart Chart1;
};

// Writes `bytes` whole to standard output; false with errno set when it cannot.
bool WriteToStandardOutput(const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// --exporter: the sheet as "Exporter" writes it, filled and given its snapshot as the window does.
int ExportSheet(const TComputedRecord& record, const TBatchChart& chart, const QString& path) {
  const TCommandLinePatient& patient = record.Patient;
  TExportSheet sheet;
  TChart chart2;
  chart2.setGeometry(928, 24, 457, 337);
  chart2.setEnabled(false);
  chart2.AddSeries(std::make_unique<TBarSeries>());
  // The window keeps the snapshot in a picture control before the sheet takes it: the same
  // pixmap round trip here gives the same pixels in the same format.
  const QPixmap snapshot = QPixmap::fromImage(RenderSnapshot(chart2, chart.Chart1));
  sheet.CopyFieldTexts({.Surname = patient.Surname.toStdString(),
                        .FirstName = patient.FirstName.toStdString(),
                        .BirthDate = patient.BirthDate.toStdString(),
                        .ExamDate = record.ExamDate.toStdString(),
                        .Sex = patient.Sex.toStdString(),
                        .Height = patient.HeightText.toStdString(),
                        .IdealWeight = record.IdealWeight.toStdString(),
                        .CurrentWeight = patient.WeightText.toStdString(),
                        .MinimalWeight = record.MinimalWeight.toStdString(),
                        .MaximalWeight = record.MaximalWeight.toStdString(),
                        .DifferentialWeight = record.DifferentialWeight.toStdString()});
  sheet.SetSnapshot(BitmapFromImage(snapshot.toImage()));
  const bool toStandardOutput = path == QStringLiteral("-");
  std::ostringstream bytes;
  try {
    if (!toStandardOutput) {
      sheet.Write(QFile::encodeName(path).toStdString());
      return 0;
    }
    // Standard output cannot be put back afterwards: the whole file is made first, then written
    // in one go, so a failure while making it writes nothing.
    sheet.PReport1->StartDocument();
    sheet.PReport1->RenderPage(*sheet.PRPage1);
    sheet.PReport1->Document()->SaveToStream(bytes);
    sheet.PReport1->DiscardDocument();
  } catch (const std::exception& error) {
    const QString target =
        toStandardOutput ? QStringLiteral("la sortie standard") : QStringLiteral("« %1 »").arg(path);
    Say(QStringLiteral("corpulix : impossible d'enregistrer la fiche dans %1 : %2")
            .arg(target, QString::fromUtf8(error.what())));
    return 1;
  }
  std::signal(SIGPIPE, SIG_IGN);  // a reader that went away is a failure to report, not a kill
  if (!WriteToStandardOutput(bytes.str())) {
    Say(QStringLiteral("corpulix : impossible d'écrire la fiche sur la sortie standard : %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return 1;
  }
  return 0;
}

// --imprimer: the report as "Imprimer" and "Oui" print it, on the default printer or the one named.
int PrintReport(const TComputedRecord& record, const TBatchChart& chart,
                const std::optional<QString>& printerName) {
  const TCommandLinePatient& patient = record.Patient;
  TQuickReportImage report(&chart.Chart1);
  report.QRLabel2->Caption = patient.Surname;
  report.QRLabel3->Caption = patient.FirstName;
  report.QRLabel4->Caption = patient.BirthDate;
  report.QRLabel5->Caption = record.ExamDate;
  report.QRLabel6->Caption = patient.HeightText;
  report.QRLabel7->Caption = record.IdealWeight;
  report.QRLabel25->Caption = patient.Sex;
  report.QRLabel8->Caption = patient.WeightText;
  report.QRLabel10->Caption = record.MinimalWeight;
  report.QRLabel12->Caption = record.MaximalWeight;
  report.QRLabel18->Caption = record.DifferentialWeight;

  // The window tells the user in a message box why nothing was printed; here that is one line.
  QString failure;
  const TPrintMessageHandler previous =
      SetPrintMessageHandler([&failure](const QString& message) { failure = message; });
  bool printed = false;
  if (!printerName) {
    printed = report.Print();
  } else {
    const QPrinterInfo printer = QPrinterInfo::printerInfo(*printerName);
    if (printer.isNull()) {
      failure = QStringLiteral("L'imprimante « %1 » est introuvable.").arg(*printerName);
    } else {
      printed = report.QuickRep1.Print(printer);
    }
  }
  SetPrintMessageHandler(previous);
  if (printed) return 0;
  Say(QStringLiteral("corpulix : ") +
      (failure.isEmpty() ? QStringLiteral("l'impression a échoué.") : failure));
  return 1;
}

}  // namespace

int RunBatchActions(const TCommandLine& commandLine, const TFormatSettings& settings, int, char** argv) {
  const TPatientReading reading = ReadPatient(commandLine.Record, settings);
  if (!reading.Ok()) {
    Say(reading.Error);
    return 2;
  }
  // Once the toolkit runs, a closed standard output may be reused for one of its own descriptors:
  // the sheet must never go there.
  if (commandLine.ExportPath == QStringLiteral("-") && ::fcntl(STDOUT_FILENO, F_GETFL) == -1) {
    Say(QStringLiteral("corpulix : impossible d'écrire la fiche sur la sortie standard : elle est fermée."));
    return 1;
  }
  const TComputedRecord record = Compute(reading.Patient, settings);
  if (commandLine.Compute) WriteResults(record, commandLine.Json, settings.DecimalSeparator);
  if (!commandLine.ExportPath && !commandLine.Print) return 0;

  // The toolkit draws the chart and prints; offscreen, it needs no display. Only the program's
  // name reaches it, so that no record value is taken for one of Qt's own options.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  std::unique_ptr<TCorpulixApplication> application = StartApplication(qtArgc, qtArgv, true);
  const TBatchChart chart(record, settings);
  if (commandLine.ExportPath) {
    if (const int status = ExportSheet(record, chart, *commandLine.ExportPath); status != 0) return status;
  }
  if (commandLine.Print) return PrintReport(record, chart, commandLine.PrinterName);
  return 0;
}

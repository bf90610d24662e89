#include "app/commandline/BatchActions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include <QPixmap>
#include <QPrinterInfo>

#include "app/CorpulixApplication.h"
#include "app/Startup.h"
#include "app/commandline/CommandLineRecord.h"
#include "app/commandline/RegisterCommandLine.h"
#include "chart/Chart.h"
#include "chart/WeightChart.h"
#include "layout/PRPage.h"
#include "layout/PReport.h"
#include "outputs/BitmapFromImage.h"
#include "outputs/ExportSheet.h"
#include "outputs/ExportSnapshot.h"
#include "outputs/QuickReportImage.h"
#include "pdf/PdfDoc.h"
#include "platform/DateTime.h"
#include "platform/NumberFormat.h"
#include "platform/SafeFileWrite.h"
#include "report/PrintMessage.h"
#include "worksheet/FieldCatalogue.h"
#include "worksheet/PatientRecord.h"
#include "worksheet/SavingFailureText.h"
#include "worksheet/WeightComputation.h"

namespace {

// One line on standard error, after the program's name: "corpulix : <text>".
void Say(const QString& text) { WriteUtf8(stderr, CommandLineMessage(text) + QLatin1Char('\n')); }

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The window once the patient is typed in and "Calculer" clicked: the record its fields show and
// the weights its chart draws.
struct TComputedRecord {
  TPatientRecord Record;
  double PoidsActuel = 0;
  TWeightResults Results;
};

TComputedRecord Compute(const TPatientRecord& entered, const TFormatSettings& settings) {
  TComputedRecord computed;
  computed.Record = entered;
  // "Calculer" reads the measurements from the texts of their boxes.
  computed.PoidsActuel = static_cast<double>(StrToFloat(entered.CurrentWeight, settings));
  computed.Results = ComputeWeightResults(StrToInt(entered.Height), computed.PoidsActuel, settings);
  StoreResults(computed.Results, computed.Record);
  return computed;
}

// --calculer: the five results as the result fields show them, or as JSON numbers. False, errno
// set, when standard output did not take them all.
bool WriteResults(const TPatientRecord& record, bool json, char decimalSeparator) {
  QString out;
  for (const TWorksheetField& field : WorksheetFields()) {
    if (field.Kind != fkResult) continue;
    const QString key = QString::fromUtf8(field.Option);
    const QString value = Q(record.*field.Member);
    if (json) {
      // The displayed text is "-?d+<separator>dd", a JSON number once the separator is ".".
      QString number = value;
      number.replace(QLatin1Char(decimalSeparator), QLatin1Char('.'));
      out += (out.isEmpty() ? QStringLiteral("{") : QStringLiteral(", ")) +
             QStringLiteral("\"%1\": %2").arg(key, number);
    } else {
      out += QStringLiteral("%1=%2\n").arg(key, value);
    }
  }
  if (json) out += QStringLiteral("}\n");
  return WriteUtf8(stdout, out);
}

// On the command line the user reads the program's own French lines only: what the toolkit says
// for itself on standard error (font and plugin notes, in English) is not for them. A fatal
// message, which ends the program, still says why.
void DropToolkitMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) Say(message);
}

// The window's chart, Chart1, as it stands after "Calculer": its look, the patient's name as its
// title, the four weights.
struct TBatchChart {
  explicit TBatchChart(const TComputedRecord& computed, const TFormatSettings& settings) {
    Chart1.setGeometry(kWeightChartBounds);
    TBarSeries* series = ConfigureWeightChart(Chart1, settings);
    SetWeightChartTitle(Chart1, Q(computed.Record.Surname), Q(computed.Record.FirstName));
    const TWeightResults& r = computed.Results;
    RefillWeightChart(*series, r.PoidsMinimal, r.PoidsIdeal, computed.PoidsActuel, r.PoidsMaximal);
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

// The sheet as "Exporter" fills it: the record's texts and the chart's snapshot, taken as the
// window takes them.
void FillSheet(TExportSheet& sheet, const TComputedRecord& computed, const TBatchChart& chart) {
  TChart chart2;
  DesignSnapshotChart(chart2);
  // The window keeps the snapshot in a picture control before the sheet takes it: the same
  // pixmap round trip here gives the same pixels in the same format.
  const QPixmap snapshot = QPixmap::fromImage(RenderSnapshot(chart2, chart.Chart1));
  sheet.CopyRecord(computed.Record);
  sheet.SetSnapshot(BitmapFromImage(snapshot.toImage()));
}

// --exporter: the sheet written as "Exporter" writes it, through the same safe saving.
int WriteSheet(const TComputedRecord& computed, const TBatchChart& chart, const QString& path) {
  const bool toStandardOutput = path == QStringLiteral("-");
  // The path's own bytes, whether or not they are UTF-8; the lines show it escaped.
  const std::string fileName = ArgumentBytes(path);
  const std::string shownPath = ShownArgument(path).toStdString();
  std::ostringstream bytes;
  try {
    TExportSheet sheet;
    FillSheet(sheet, computed, chart);
    if (!toStandardOutput) {
      if (sheet.Write(fileName).RepairedInterruptedSave) {
        // After the program's name, as the failure lines: "corpulix : un enregistrement interrompu…"
        QString sentence = QString::fromStdString(RepairedSaveSentence(shownPath));
        sentence[0] = sentence[0].toLower();
        Say(sentence);
      }
      return 0;
    }
    // Standard output cannot be put back afterwards: the whole file is made first, then written
    // in one go, so a failure while making it writes nothing.
    sheet.PReport1->StartDocument();
    sheet.PReport1->RenderPage(*sheet.PRPage1);
    sheet.PReport1->Document()->SaveToStream(bytes);
    sheet.PReport1->DiscardDocument();
  } catch (const ESaveError& failure) {
    // The sentence the window's error box shows, after the program's name: "corpulix : impossible
    // d'enregistrer le fichier « … » : le disque est plein."
    QString sentence = QString::fromStdString(SavingFailureSentence(shownPath, failure));
    sentence[0] = sentence[0].toLower();
    Say(sentence);
    return 1;
  } catch (const std::exception& error) {
    // Saving failures are ESaveError, above: what reaches here failed while the sheet was made.
    const QString target =
        toStandardOutput ? QStringLiteral("la sortie standard") : FrenchQuoted(Q(shownPath));
    Say(QStringLiteral("impossible d'enregistrer la fiche dans %1\u00a0: %2")
            .arg(target, QString::fromStdString(error.what())));
    return 1;
  }
  std::signal(SIGPIPE, SIG_IGN);  // a reader that went away is a failure to report, not a kill
  if (!WriteToStandardOutput(bytes.str())) {
    Say(QStringLiteral("impossible d'écrire la fiche sur la sortie standard\u00a0: %1.")
            .arg(Q(WriteFailureReason(errno))));
    return 1;
  }
  return 0;
}

// --imprimer: the report as "Imprimer" and "Oui" print it, on the default printer or the one named.
int PrintReport(const TComputedRecord& computed, const TBatchChart& chart,
                const std::optional<QString>& printerName) {
  TQuickReportImage report(&chart.Chart1);
  report.CopyRecord(computed.Record);

  // The window tells the user in a message box why nothing was printed; here that is one line.
  QString failure;
  report.QuickRep1.SetMessageHandler([&failure](const QString& message) { failure = message; });
  bool printed = false;
  if (!printerName) {
    printed = report.Print();
  } else {
    const QPrinterInfo printer = QPrinterInfo::printerInfo(*printerName);
    if (printer.isNull()) {
      failure =
          QStringLiteral("L'imprimante %1 est introuvable.").arg(FrenchQuoted(ShownArgument(*printerName)));
    } else {
      printed = report.QuickRep1.Print(printer);
    }
  }
  if (printed) return 0;
  Say(failure.isEmpty() ? QStringLiteral("l'impression a échoué.") : failure);
  return 1;
}

}  // namespace

int RunBatchActions(const TCommandLine& commandLine, const TFormatSettings& settings, int argc, char** argv) {
  qInstallMessageHandler(DropToolkitMessages);
  const TRegisterArguments& registerArguments = commandLine.Register;
  const bool registerAction = registerArguments.ActionCount() > 0;
  QString error;
  if (registerAction && !ArgumentsAreText(argc, argv, error)) {
    WriteUtf8(stderr, error + QLatin1Char('\n'));
    return 2;
  }
  const TPatientReading reading =
      ReadPatient(commandLine.Record, settings, FormatShortDate(NowParts(), settings));
  if (!reading.Ok()) {
    WriteUtf8(stderr, reading.Error + QLatin1Char('\n'));
    return 2;
  }
  if (const QString refusal = RegisterRecordError(registerArguments, commandLine.Record, reading.Record);
      !refusal.isEmpty()) {
    WriteUtf8(stderr, refusal + QLatin1Char('\n'));
    return 2;
  }
  // Once the toolkit runs, a closed standard output may be reused for one of its own descriptors:
  // the sheet must never go there.
  if (commandLine.ExportPath == QStringLiteral("-") && ::fcntl(STDOUT_FILENO, F_GETFL) == -1) {
    Say(QStringLiteral("impossible d'écrire la fiche sur la sortie standard\u00a0: elle est fermée."));
    return 1;
  }
  if (commandLine.Compute && ::fcntl(STDOUT_FILENO, F_GETFL) == -1) {
    Say(QStringLiteral("impossible d'écrire les résultats sur la sortie standard\u00a0: elle est fermée."));
    return 1;
  }
  const TComputedRecord computed = Compute(reading.Record, settings);
  if (commandLine.Compute && !WriteResults(computed.Record, commandLine.Json, settings.DecimalSeparator)) {
    Say(QStringLiteral("impossible d'écrire les résultats sur la sortie standard\u00a0: %1.")
            .arg(Q(WriteFailureReason(errno))));
    return 1;
  }
  if (registerAction) {
    const bool json = commandLine.Json && !commandLine.Compute;
    if (const int status = RunRegisterAction(registerArguments, computed.Record, json, settings);
        status != 0) {
      return status;
    }
  }
  if (!commandLine.ExportPath && !commandLine.Print) return 0;

  // The toolkit draws the chart and prints; offscreen, it needs no display. Only the program's
  // name reaches it, so that no record value is taken for one of Qt's own options.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  std::unique_ptr<TCorpulixApplication> application = StartApplication(qtArgc, qtArgv, true);
  const TBatchChart chart(computed, settings);
  if (commandLine.ExportPath) {
    if (const int status = WriteSheet(computed, chart, *commandLine.ExportPath); status != 0) return status;
  }
  if (commandLine.Print) return PrintReport(computed, chart, commandLine.PrinterName);
  return 0;
}

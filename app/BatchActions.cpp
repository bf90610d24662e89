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
#include "app/RegisterCommandLine.h"
#include "app/SavingFailureText.h"
#include "app/Startup.h"
#include "app/WeightComputation.h"
#include "chart/Chart.h"
#include "chart/WeightChart.h"
#include "layout/PRPage.h"
#include "layout/PReport.h"
#include "pdf/PdfDoc.h"
#include "platform/DateTime.h"
#include "platform/NumberFormat.h"
#include "platform/PatientRecord.h"
#include "platform/SafeFileWrite.h"
#include "report/PrintMessage.h"
#include "report/QuickReportImage.h"

namespace {

void Say(const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The window once the patient is typed in and "Calculer" clicked: the record its fields show and
// the weights its chart draws.
struct TComputedRecord {
  TPatientRecord Record;
  double PoidsActuel = 0;
  TWeightResults Results;
};

TComputedRecord Compute(const TCommandLinePatient& patient, const QString& examDate,
                        const TFormatSettings& settings) {
  TComputedRecord computed;
  TPatientRecord& record = computed.Record;
  record.Surname = patient.Surname.toStdString();
  record.FirstName = patient.FirstName.toStdString();
  record.BirthDate = patient.BirthDate.toStdString();
  record.ExamDate = examDate.toStdString();
  record.Sex = patient.Sex.toStdString();
  record.Height = patient.HeightText.toStdString();
  record.CurrentWeight = patient.WeightText.toStdString();
  // "Calculer" reads the measurements from the texts of their boxes.
  computed.PoidsActuel = static_cast<double>(StrToFloat(record.CurrentWeight, settings));
  computed.Results = ComputeWeightResults(StrToInt(record.Height), computed.PoidsActuel, settings);
  record.IdealWeight = computed.Results.IdealWeight;
  record.MinimalWeight = computed.Results.MinimalWeight;
  record.MaximalWeight = computed.Results.MaximalWeight;
  record.BodyMassIndex = computed.Results.BodyMassIndex;
  record.DifferentialWeight = computed.Results.DifferentialWeight;
  return computed;
}

// --calculer: the five results as the result fields show them, or as JSON numbers.
void WriteResults(const TPatientRecord& record, bool json, char decimalSeparator) {
  const struct {
    const char* Key;
    const std::string& Value;
  } results[] = {{"imc", record.BodyMassIndex},
                 {"poids_ideal", record.IdealWeight},
                 {"poids_minimal", record.MinimalWeight},
                 {"poids_maximal", record.MaximalWeight},
                 {"poids_differentiel", record.DifferentialWeight}};
  QString out;
  for (const auto& result : results) {
    if (json) {
      // The displayed text is "-?d+<separator>dd", a JSON number once the separator is ".".
      QString number = Q(result.Value);
      number.replace(QLatin1Char(decimalSeparator), QLatin1Char('.'));
      out += (out.isEmpty() ? QStringLiteral("{") : QStringLiteral(", ")) +
             QStringLiteral("\"%1\": %2").arg(QLatin1String(result.Key), number);
    } else {
      out += QStringLiteral("%1=%2\n").arg(QLatin1String(result.Key), Q(result.Value));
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
  explicit TBatchChart(const TComputedRecord& computed, const TFormatSettings& settings) {
    Chart1.setGeometry(8, 8, 329, 280);
    TBarSeries* series = ConfigureWeightChart(Chart1, settings);
    SetWeightChartTitle(Chart1, Q(computed.Record.Surname), Q(computed.Record.FirstName));
    const TWeightResults& r = computed.Results;
    RefillWeightChart(*series, r.PoidsMinimal, r.PoidsIdeal, computed.PoidsActuel, r.PoidsMaximal);
  }
  TChart Chart1;
};

// Why the sheet could not be saved, for the one line that says so. The saver names the file again
// before the system's reason ("Cannot create file "<path>". <reason>"): the line names it already,
// so only the reason is kept.
QString SavingReason(const std::exception& error, const std::string& path) {
  const std::string message = error.what();
  const std::string prefix = "Cannot create file \"" + path + "\". ";
  return QString::fromStdString(message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message);
}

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
  const std::string fileName = QFile::encodeName(path).toStdString();
  std::ostringstream bytes;
  try {
    TExportSheet sheet;
    FillSheet(sheet, computed, chart);
    if (!toStandardOutput) {
      sheet.Write(fileName);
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
    QString sentence =
        QString::fromStdString(SavingFailureSentence(path.toStdString(), failure.ErrorNumber()));
    sentence[0] = sentence[0].toLower();
    Say(QStringLiteral("corpulix : ") + sentence);
    return 1;
  } catch (const std::exception& error) {
    const QString target =
        toStandardOutput ? QStringLiteral("la sortie standard") : QStringLiteral("« %1 »").arg(path);
    Say(QStringLiteral("corpulix : impossible d'enregistrer la fiche dans %1 : %2")
            .arg(target, SavingReason(error, fileName)));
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
      failure = QStringLiteral("L'imprimante « %1 » est introuvable.").arg(*printerName);
    } else {
      printed = report.QuickRep1.Print(printer);
    }
  }
  if (printed) return 0;
  Say(QStringLiteral("corpulix : ") +
      (failure.isEmpty() ? QStringLiteral("l'impression a échoué.") : failure));
  return 1;
}

}  // namespace

int RunBatchActions(const TCommandLine& commandLine, const TFormatSettings& settings, int argc, char** argv) {
  const TRegisterArguments& registerArguments = commandLine.Register;
  const bool registerAction = registerArguments.ActionCount() > 0;
  QString error;
  if (registerAction && !ArgumentsAreText(argc, argv, error)) {
    Say(error);
    return 2;
  }
  const TPatientReading reading = ReadPatient(commandLine.Record, settings);
  if (!reading.Ok()) {
    Say(reading.Error);
    return 2;
  }
  const QString examDate = ExamDateField(registerArguments.ExamDate, settings, error);
  if (!error.isEmpty()) {
    Say(error);
    return 2;
  }
  if (registerArguments.NeedsPatient() && reading.Patient.Surname.isEmpty() &&
      reading.Patient.FirstName.isEmpty()) {
    Say(QStringLiteral(
        "corpulix : le registre range les visites sous le nom du patient : donnez --nom ou --prenom."));
    return 2;
  }
  if (registerArguments.File && (!commandLine.Record.Height || !commandLine.Record.Weight)) {
    Say(QStringLiteral(
        "corpulix : --enregistrer demande --taille et --poids : le registre garde ce qui a été mesuré."));
    return 2;
  }
  // Once the toolkit runs, a closed standard output may be reused for one of its own descriptors:
  // the sheet must never go there.
  if (commandLine.ExportPath == QStringLiteral("-") && ::fcntl(STDOUT_FILENO, F_GETFL) == -1) {
    Say(QStringLiteral("corpulix : impossible d'écrire la fiche sur la sortie standard : elle est fermée."));
    return 1;
  }
  const TComputedRecord computed = Compute(reading.Patient, examDate, settings);
  if (commandLine.Compute) WriteResults(computed.Record, commandLine.Json, settings.DecimalSeparator);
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

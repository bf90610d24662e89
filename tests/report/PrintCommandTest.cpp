// The "Imprimer" command of the worksheet window: the question, the field texts copied into the
// report as they are shown, then the print, whose chart copy follows the window's chart.

#include <memory>

#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/CommandPicture.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "chart/Chart.h"
#include "outputs/QuickReportImage.h"
#include "tests/app/TestApplication.h"

namespace {

const QString kPrintQuestion = QStringLiteral("Imprimer le contenu de la fiche en cours ?         ");

// No test may reach a real printer: printing is pointed at a server that does not exist, so it
// finds no print service and says so.
struct TNoPrintServer {
  TNoPrintServer() { qputenv("CUPS_SERVER", "/nonexistent/corpulix-print-command-tests.sock"); }
};

class PrintCommand : public testing::Test, private TNoPrintServer, private TWithApplication {
protected:
  void Start() {
    FForms = CreateProgramForms(PointSettings());
    FForm = FForms.Form1.get();
    FReport = &FForm->ReportForm();
    FReport->QuickRep1.SetMessageHandler([this](const QString& message) { FMessages << message; });
    ASSERT_TRUE(ShowAndWaitForStartup(*FForm));
  }

  // Clicks "Imprimer" and answers the question with `key` (Return: the default "Oui"; Escape:
  // "Non"); returns the question's caption and text.
  QStringList PrintAnswering(Qt::Key key) {
    QStringList asked;
    TModalAnswer answer([&](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      ASSERT_NE(box, nullptr);
      asked << box->windowTitle() << box->text();
      QTest::keyClick(box, key);
    });
    ClickCommand(FForm->Image11);
    EXPECT_TRUE(answer.Answered());
    return asked;
  }

  // The report's value labels in the order the command fills them.
  QStringList ReportValues() const {
    return {FReport->QRLabel2->Caption,  FReport->QRLabel3->Caption, FReport->QRLabel4->Caption,
            FReport->QRLabel5->Caption,  FReport->QRLabel6->Caption, FReport->QRLabel7->Caption,
            FReport->QRLabel25->Caption, FReport->QRLabel8->Caption, FReport->QRLabel10->Caption,
            FReport->QRLabel12->Caption, FReport->QRLabel18->Caption};
  }

  TProgramForms FForms;
  TForm1* FForm = nullptr;
  TQuickReportImage* FReport = nullptr;
  QStringList FMessages;
};

TEST_F(PrintCommand, AfterStartUpCopiesTheSamplePatientAndPrints) {
  Start();
  const QString today = FForm->EditEXAMEN->Text();
  EXPECT_EQ(PrintAnswering(Qt::Key_Return), (QStringList{QStringLiteral("Confirmation"), kPrintQuestion}));
  EXPECT_EQ(ReportValues(), (QStringList{"VEZIVODIDE", "Véronique", "12/09/1974", today, "170", "62.14",
                                         "Féminin", "64.5", "52.02", "72.25", "2.36"}));
  EXPECT_EQ(FMessages, QStringList{PrintServiceSilentText()}) << "the print was tried";

  // What the page would show: the window's chart, copied at each print, never accumulating.
  for (int print = 0; print < 2; ++print) FReport->QuickRep1.RenderToImages();
  const TChart& copy = FReport->QRDBChart1();
  ASSERT_EQ(copy.SeriesCount(), 1);
  EXPECT_EQ(copy.Settings().Title.Text, QStringList{QStringLiteral("VEZIVODIDE Véronique")});
  ASSERT_EQ(copy.Series(0)->Count(), 4);
  EXPECT_EQ(copy.Series(0)->Point(2).Y, 64.5);
  EXPECT_EQ(FForm->Chart1->SeriesCount(), 1) << "the window's chart is left alone";
}

TEST_F(PrintCommand, AfterNouveauCopiesEmptyLinesWithoutComputing) {
  Start();
  const QString today = FForm->EditEXAMEN->Text();
  ClickCommand(FForm->Image1);
  PrintAnswering(Qt::Key_Return);
  EXPECT_EQ(ReportValues(), (QStringList{"", "", "  /  /    ", today, "160", "", "", "60", "", "", ""}));
  EXPECT_TRUE(FForm->EditIDEAL->text().isEmpty()) << "printing computes nothing";
  FReport->QuickRep1.RenderToImages();
  EXPECT_EQ(FReport->QRDBChart1().Settings().Title.Text, QStringList{QStringLiteral(" ")});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FReport->QRDBChart1().Series(0)->Point(i).Y, 0.0);
}

// A height or weight changed without "Calculer": the page shows results of the measurements it
// shows, and so do the window and the printed chart.
TEST_F(PrintCommand, AMeasurementChangedSinceTheComputationIsComputedFirst) {
  Start();
  const struct {
    int Taille;
    double Poids;
    const char *Height, *Ideal, *Current, *Minimal, *Maximal, *Difference, *Imc;
  } cases[] = {{170, 80, "170", "62.14", "80", "52.02", "72.25", "17.86", "27.68"},  // the weight only
               {160, 80, "160", "55.04", "80", "46.08", "64.00", "24.96", "31.25"},  // the height only
               {180, 70, "180", "69.66", "70", "58.32", "81.00", "0.34", "21.60"}};  // both
  for (const auto& c : cases) {
    FForm->EditTAILLE->SetValue(c.Taille);
    FForm->EditACTUEL->SetValue(c.Poids);
    PrintAnswering(Qt::Key_Return);
    const QStringList values = ReportValues();
    const QStringList shown{values[4], values[5], values[7], values[8], values[9], values[10]};
    EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(),
              QStringList({c.Height, c.Ideal, c.Current, c.Minimal, c.Maximal, c.Difference})
                  .join(QLatin1Char(' '))
                  .toStdString())
        << c.Taille << " cm, " << c.Poids << " kg";
    EXPECT_EQ(FForm->EDITIMC->text().toStdString(), c.Imc);
    FReport->QuickRep1.RenderToImages();
    const TChartSeries& bars = *FReport->QRDBChart1().Series(0);
    EXPECT_EQ(bars.Point(1).Y, QString::fromUtf8(c.Ideal).toDouble());
    EXPECT_EQ(bars.Point(2).Y, c.Poids);
  }
}

TEST_F(PrintCommand, TheMessageBoxIsCentredOnTheMainWindow) {
  Start();
  FReport->QuickRep1.SetMessageHandler({});  // the program's own box
  FForm->move(FForm->screen()->availableGeometry().topLeft() + QPoint(30, 20));
  QString caption, text;
  QPoint centre;
  std::unique_ptr<TModalAnswer> message;
  TModalAnswer question([&](QWidget* dialog) {
    message = std::make_unique<TModalAnswer>([&](QWidget* box) {
      caption = box->windowTitle();
      text = qobject_cast<QMessageBox*>(box)->text();
      centre = box->frameGeometry().center();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  ClickCommand(FForm->Image11);
  ASSERT_TRUE(question.Answered());
  ASSERT_TRUE(message && message->Answered());
  EXPECT_EQ(caption, QStringLiteral(" CORPULIX 4.0"));
  EXPECT_EQ(text, PrintServiceSilentText());
  EXPECT_LE((centre - FForm->frameGeometry().center()).manhattanLength(), 2)
      << centre.x() << "," << centre.y() << " window " << FForm->frameGeometry().center().x() << ","
      << FForm->frameGeometry().center().y();
}

TEST_F(PrintCommand, AnsweredNoCopiesAndPrintsNothing) {
  Start();
  PrintAnswering(Qt::Key_Escape);
  EXPECT_EQ(ReportValues(), QStringList(11, QStringLiteral("Nom")));
  EXPECT_TRUE(FMessages.isEmpty());
}

}  // namespace

// The "Imprimer" command of the worksheet window: the question, the field texts copied into the
// report as they are shown, then the print, whose chart copy follows the window's chart.

#include <memory>

#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/CommandPicture.h"
#include "app/FlatEdit.h"
#include "app/MaskEdit.h"
#include "app/Principal.h"
#include "app/SpinEdit.h"
#include "app/Startup.h"
#include "chart/Chart.h"
#include "report/PrintMessage.h"
#include "report/QuickReportImage.h"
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
  PrintCommand() {
    PreviousHandler = SetPrintMessageHandler([this](const QString& message) { Messages << message; });
  }
  ~PrintCommand() override { SetPrintMessageHandler(std::move(PreviousHandler)); }

  void Start() {
    Forms = CreateProgramForms(PointSettings());
    Form = Forms.Form1.get();
    Report = Forms.QuickReportImage.get();
    ASSERT_NE(Report, nullptr);
    ASSERT_TRUE(ShowAndWaitForStartup(*Form));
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
    ClickCommand(Form->Image11);
    EXPECT_TRUE(answer.Answered());
    return asked;
  }

  // The report's value labels in the order the command fills them.
  QStringList ReportValues() const {
    return {Report->QRLabel2->Caption,  Report->QRLabel3->Caption, Report->QRLabel4->Caption,
            Report->QRLabel5->Caption,  Report->QRLabel6->Caption, Report->QRLabel7->Caption,
            Report->QRLabel25->Caption, Report->QRLabel8->Caption, Report->QRLabel10->Caption,
            Report->QRLabel12->Caption, Report->QRLabel18->Caption};
  }

  TProgramForms Forms;
  TForm1* Form = nullptr;
  TQuickReportImage* Report = nullptr;
  QStringList Messages;
  TPrintMessageHandler PreviousHandler;
};

TEST_F(PrintCommand, AfterStartUpCopiesTheSamplePatientAndPrints) {
  Start();
  const QString today = Form->EditEXAMEN->Text();
  EXPECT_EQ(PrintAnswering(Qt::Key_Return), (QStringList{QStringLiteral("Confirmation"), kPrintQuestion}));
  EXPECT_EQ(ReportValues(), (QStringList{"VEZIVODIDE", "Véronique", "12/09/1974", today, "170", "62.14",
                                         "Féminin", "64.5", "52.02", "72.25", "2.36"}));
  EXPECT_EQ(Messages, QStringList{PrintServiceSilentText()}) << "the print was tried";

  // What the page would show: the window's chart, copied at each print, never accumulating.
  for (int print = 0; print < 2; ++print) Report->QuickRep1.RenderToImages();
  const TChart& copy = Report->QRDBChart1();
  ASSERT_EQ(copy.SeriesCount(), 1);
  EXPECT_EQ(copy.Settings().Title.Text, QStringList{QStringLiteral("VEZIVODIDE Véronique")});
  ASSERT_EQ(copy.Series(0)->Count(), 4);
  EXPECT_EQ(copy.Series(0)->Point(2).Y, 64.5);
  EXPECT_EQ(Form->Chart1->SeriesCount(), 1) << "the window's chart is left alone";
}

TEST_F(PrintCommand, AfterNouveauCopiesEmptyLinesWithoutComputing) {
  Start();
  const QString today = Form->EditEXAMEN->Text();
  ClickCommand(Form->Image1);
  PrintAnswering(Qt::Key_Return);
  EXPECT_EQ(ReportValues(), (QStringList{"", "", "  /  /    ", today, "160", "", "", "60", "", "", ""}));
  EXPECT_TRUE(Form->EditIDEAL->text().isEmpty()) << "printing computes nothing";
  Report->QuickRep1.RenderToImages();
  EXPECT_EQ(Report->QRDBChart1().Settings().Title.Text, QStringList{QStringLiteral(" ")});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Report->QRDBChart1().Series(0)->Point(i).Y, 0.0);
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
    Form->EditTAILLE->SetValue(c.Taille);
    Form->EditACTUEL->SetValue(c.Poids);
    PrintAnswering(Qt::Key_Return);
    const QStringList values = ReportValues();
    const QStringList shown{values[4], values[5], values[7], values[8], values[9], values[10]};
    EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(),
              QStringList({c.Height, c.Ideal, c.Current, c.Minimal, c.Maximal, c.Difference})
                  .join(QLatin1Char(' '))
                  .toStdString())
        << c.Taille << " cm, " << c.Poids << " kg";
    EXPECT_EQ(Form->EDITIMC->text().toStdString(), c.Imc);
    Report->QuickRep1.RenderToImages();
    const TChartSeries& bars = *Report->QRDBChart1().Series(0);
    EXPECT_EQ(bars.Point(1).Y, QString::fromUtf8(c.Ideal).toDouble());
    EXPECT_EQ(bars.Point(2).Y, c.Poids);
  }
}

TEST_F(PrintCommand, TheMessageBoxIsCentredOnTheMainWindow) {
  Start();
  SetPrintMessageHandler({});  // the program's own box
  Form->move(Form->screen()->availableGeometry().topLeft() + QPoint(30, 20));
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
  ClickCommand(Form->Image11);
  ASSERT_TRUE(question.Answered());
  ASSERT_TRUE(message && message->Answered());
  EXPECT_EQ(caption, QStringLiteral(" CORPULIX 4.0"));
  EXPECT_EQ(text, PrintServiceSilentText());
  EXPECT_LE((centre - Form->frameGeometry().center()).manhattanLength(), 2)
      << centre.x() << "," << centre.y() << " window " << Form->frameGeometry().center().x() << ","
      << Form->frameGeometry().center().y();
}

TEST_F(PrintCommand, AnsweredNoCopiesAndPrintsNothing) {
  Start();
  PrintAnswering(Qt::Key_Escape);
  EXPECT_EQ(ReportValues(), QStringList(11, QStringLiteral("Nom")));
  EXPECT_TRUE(Messages.isEmpty());
}

}  // namespace

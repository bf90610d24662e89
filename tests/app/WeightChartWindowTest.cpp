// The weight chart in the worksheet window: filled at start-up, emptied by "Nouveau", refilled by
// "Calculer", titled with the patient's name, deaf to the mouse; and the about box closed by a
// right click without a computation.

#include <cstdlib>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AboutForm.h"
#include "app/CommandPicture.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/controls/FlatEdit.h"
#include "chart/Chart.h"
#include "tests/app/TestApplication.h"

namespace {

// Each test runs twice: the bool parameter picks comma settings when true, point settings when
// false.
class WeightChartWindowTest : public testing::TestWithParam<bool>, private TWithApplication {
protected:
  TFormatSettings Settings() const { return GetParam() ? CommaSettings() : PointSettings(); }

  void SetUp() override {
    FForms = CreateProgramForms(Settings());
    // FForms keeps ownership; FForm is a plain alias, valid only while FForms holds the form.
    FForm = FForms.Form1.get();
    FForm->SetHelpViewer(std::make_unique<TRecordingHelpViewer>(FHelp));
    // A fatal failure here makes the test framework skip the test body, so no test works on a form
    // that never finished starting.
    ASSERT_TRUE(ShowAndWaitForStartup(*FForm));
  }

  // The marks of the chart's one series, with "." in the expectation read as the separator.
  QStringList Marks() const {
    QStringList marks;
    const TChartSeries* series = FForm->Chart1->Series(0);
    for (int i = 0; i < series->Count(); ++i) marks << series->MarkText(i);
    return marks;
  }
  QStringList Expected(QStringList marks) const {
    for (QString& mark : marks) mark.replace(QLatin1Char('.'), QLatin1Char(Settings().DecimalSeparator));
    return marks;
  }
  // Joining with a bar makes a title split over several lines differ from every expected one-line
  // text.
  QString Title() const { return FForm->Chart1->Settings().Title.Text.join(QLatin1Char('|')); }

  THelpLog FHelp = std::make_shared<std::vector<THelpCall>>();
  TProgramForms FForms;
  TForm1* FForm = nullptr;
};

TEST_P(WeightChartWindowTest, StartUpShowsTheSamplePatientsFourBars) {
  // reinterpret_cast adjusts no address, so this comparison relies on the QWidget part lying at
  // the very start of the panel object.
  EXPECT_EQ(FForm->Chart1->parentWidget(), reinterpret_cast<QWidget*>(FForm->MMJPanel1));
  EXPECT_EQ(FForm->Chart1->geometry(), QRect(8, 8, 329, 280));
  ASSERT_EQ(FForm->Chart1->SeriesCount(), 1);
  EXPECT_EQ(FForm->Chart1->Series(0), FForm->BarSeries1);
  // Apart from the weight 64.5, these are 18, 21.5 and 25 times 2.89 (1.70 squared), rounded to
  // two decimals.
  EXPECT_EQ(Marks(), Expected({"52.02", "62.14", "64.5", "72.25"}));
  EXPECT_EQ(FForm->BarSeries1->Point(2).Label, QStringLiteral("ACTUEL"));
  // 168 equals RgbColor(168, 0, 0): red sits in the lowest byte.
  EXPECT_EQ(FForm->BarSeries1->Point(2).Color, 168);
  EXPECT_EQ(Title(), QStringLiteral("VEZIVODIDE Véronique"));
  if (const char* dir = std::getenv("CORPULIX_CHART_PNG_DIR"))
    FForm->grab().save(QString::fromLocal8Bit(dir) +
                       (GetParam() ? "/window-comma.png" : "/window-point.png"));
}

TEST_P(WeightChartWindowTest, NouveauEmptiesTheBarsAndTitleAndCalculerRefills) {
  ClickCommand(FForm->Image1);
  // The four points stay and drop to zero; "0" has no decimal part, so Expected() is not needed.
  EXPECT_EQ(Marks(), QStringList({"0", "0", "0", "0"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FForm->BarSeries1->Point(i).Y, 0);
  EXPECT_EQ(Title(), QStringLiteral(" "));

  ClickCommand(FForm->Image10);  // the reset's 160 cm and 60 kg
  ASSERT_EQ(FForm->BarSeries1->Count(), 4);
  // 1.60 squared is 2.56, and 18, 21.5 and 25 times that give 46.08, 55.04 and 64; 60 is the
  // weight itself.
  EXPECT_EQ(Marks(), Expected({"46.08", "55.04", "60", "64"}));
  EXPECT_EQ(Title(), QStringLiteral(" "));
}

TEST_P(WeightChartWindowTest, TitleFollowsBothNameFields) {
  FForm->EditNOM->setText(QStringLiteral("DUPONT"));
  EXPECT_EQ(Title(), QStringLiteral("DUPONT Véronique"));
  FForm->EditPRENOM->setText(QStringLiteral("Jean"));
  EXPECT_EQ(Title(), QStringLiteral("DUPONT Jean"));
  FForm->EditNOM->clear();
  // The blank between the names remains even when the surname is empty.
  EXPECT_EQ(Title(), QStringLiteral(" Jean"));
}

TEST_P(WeightChartWindowTest, MouseOverTheChartChangesNothingAndDragsNothing) {
  const QPoint windowAt = FForm->pos();
  const QImage before = FForm->Chart1->CopyAsBitmap();
  QWidget* chart = FForm->Chart1;
  QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(160, 150));
  QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(chart, QPoint(220, 200));
  QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(220, 200));
  // Lets queued events run first, so a delayed move or repaint would show in the checks below.
  QCoreApplication::processEvents();
  EXPECT_EQ(FForm->pos(), windowAt);
  EXPECT_EQ(Marks(), Expected({"52.02", "62.14", "64.5", "72.25"}));
  EXPECT_EQ(FForm->Chart1->CopyAsBitmap(), before);
}

TEST_P(WeightChartWindowTest, RightClickClosesTheAboutBoxWithoutAComputation) {
  // Starting from zeroed marks makes a computation visible, since it would refill them.
  ClickCommand(FForm->Image1);
  bool closed = false;
  // Must exist before the click on Image3, because it acts on the dialog while that is open.
  TModalAnswer answer([&](QWidget* dialog) {
    // Sent to the native window, so Qt itself picks the widget under the point.
    QTest::mouseClick(dialog->windowHandle(), Qt::RightButton, {}, QPoint(200, 120));
    closed = !dialog->isVisible();
    // Closes a box that ignored the click so the test can go on; the failure is already recorded
    // in closed.
    if (!closed) dialog->close();
  });
  ClickCommand(FForm->Image3);
  ASSERT_TRUE(answer.Answered());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(FForm->EditIDEAL->text().isEmpty());
  EXPECT_EQ(Marks(), QStringList({"0", "0", "0", "0"}));
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, WeightChartWindowTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Comma" : "Point";
                         });

}  // namespace

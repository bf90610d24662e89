// The worksheet's weight chart: its four bars, their marks and colours, read back from renderings.

#include "chart/WeightChart.h"

#include <cstdlib>

#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "tests/chart/ChartImageProbe.h"
#include "tests/chart/ChartTestApp.h"
#include "tests/support/LongNames.h"

namespace {

// Renderings can be kept for looking at: CORPULIX_CHART_PNG_DIR=/some/folder.
void Keep(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("CORPULIX_CHART_PNG_DIR"))
    image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + ".png");
}

const QColor kMarkColor(255, 255, 183);
const QColor kBarColors[] = {QColor(100, 100, 0), QColor(255, 128, 0), QColor(168, 0, 0),
                             QColor(100, 100, 0)};

// One bar as the pixels show it.
struct TBarSeen {
  TPixelRun Foot;  // front and side faces, two rows above the axis line
  QColor FootColor;
  int ProbeX = 0;     // a column through the front face, clear of the bar's left edge
  int FrontTop = 0;   // the top row of the front face in that column
  QColor TopColor;    // the front face's colour there
  QColor AboveColor;  // just above it: the bar's top face
  QRect Mark;         // the mark's background above the bar
};

// What a rendering of the weight chart shows, found by scanning its pixels.
struct TChartSeen {
  int AxisRow = -1;
  TPixelRun Axis;
  QRect Title;
  std::vector<TBarSeen> FBars;
};

TChartSeen Read(const QImage& image) {
  TChartSeen seen;
  const std::optional<int> axisRow = FindAxisRow(image, image.width() / 2);
  if (!axisRow) return seen;
  seen.AxisRow = *axisRow;
  seen.Axis = BlackExtent(image, seen.AxisRow);
  const int foot = seen.AxisRow - 2;
  for (const TPixelRun& run : NonWhiteRuns(image, foot)) {
    TBarSeen bar;
    bar.Foot = run;
    bar.FootColor = image.pixelColor(run.Left + 2, foot);
    bar.ProbeX = run.Left + run.Width() / 3;
    bar.FrontTop = FrontFaceTop(image, bar.ProbeX, foot);
    bar.TopColor = image.pixelColor(bar.ProbeX, bar.FrontTop);
    bar.AboveColor = image.pixelColor(bar.ProbeX, std::max(0, bar.FrontTop - 1));
    bar.Mark = BoxOfColor(image, QRect(run.Left, 0, run.Width(), bar.FrontTop), kMarkColor);
    seen.FBars.push_back(bar);
  }
  int highestMark = seen.AxisRow;
  for (const TBarSeen& bar : seen.FBars)
    if (!bar.Mark.isEmpty()) highestMark = std::min(highestMark, bar.Mark.top());
  seen.Title = DarkBox(image, QRect(0, 0, image.width(), highestMark - 1));
  return seen;
}

// Notes whether any mouse or wheel event reached the object it watches.
class TMouseSpy : public QObject {
public:
  bool Seen = false;
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        Seen = true;
        break;
      default:
        break;
    }
    return false;
  }
};

class WeightChartTest : public TWidgetTest {
protected:
  void SetUp() override {
    FChart.resize(329, 280);
    FBars = ConfigureWeightChart(FChart, QLatin1Char(','), QChar(0x00A0));
    SetWeightChartTitle(FChart, QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"));
  }

  void FillSample() { RefillWeightChart(*FBars, 52.02, 62.14, 64.5, 72.25); }

  QStringList Marks() const {
    QStringList marks;
    for (int i = 0; i < FBars->Count(); ++i) marks << FBars->MarkText(i);
    return marks;
  }

  TChart FChart;
  TBarSeries* FBars = nullptr;
};

TEST_F(WeightChartTest, FourPointsInOrderWithTheirLabelsAndColours) {
  FillSample();
  FillSample();  // a second refill replaces, never appends
  ASSERT_EQ(FBars->Count(), 4);
  const QStringList labels{"MINIMAL", "IDEAL", "ACTUEL", "MAXIMAL"};
  const TColor colors[] = {RgbColor(100, 100, 0), RgbColor(255, 128, 0), RgbColor(168, 0, 0),
                           RgbColor(100, 100, 0)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(FBars->Point(i).X, i);
    EXPECT_EQ(FBars->Point(i).Label, labels[i]);
    EXPECT_EQ(FBars->Point(i).Color, colors[i]);
  }
  EXPECT_EQ(Marks(), (QStringList{"52,02", "62,14", "64,5", "72,25"}));
  EXPECT_EQ(FChart.SeriesCount(), 1);
}

TEST_F(WeightChartTest, MarksUseTheSystemSeparators) {
  struct {
    QChar Decimal, Thousand;
    double Value;
    const char* Expected;
  } const cases[] = {{'.', ',', 52.02, "52.02"},
                     {',', ' ', 52.02, "52,02"},
                     {',', ' ', 1064.5, "1 064,5"},
                     {'.', ',', 1064.5, "1,064.5"},
                     {'.', ',', 0, "0"}};
  for (const auto& c : cases) {
    TChart chart;
    TBarSeries* bars = ConfigureWeightChart(chart, c.Decimal, c.Thousand);
    RefillWeightChart(*bars, c.Value, 0, 0, 0);
    EXPECT_EQ(bars->MarkText(0), QString::fromLatin1(c.Expected));
  }
  // The program hands in its format settings: the French ones group with a narrow no-break space.
  TFormatSettings french;
  french.DecimalSeparator = ',';
  french.ThousandSeparator = "\xe2\x80\xaf";
  TChart chart;
  RefillWeightChart(*ConfigureWeightChart(chart, french), 1064.5, 0, 0, 0);
  EXPECT_EQ(chart.Series(0)->MarkText(0), QStringLiteral("1\u202F064,5"));
}

TEST_F(WeightChartTest, TitleIsSurnameBlankFirstName) {
  SetWeightChartTitle(FChart, QString(), QString());
  EXPECT_EQ(FChart.Settings().Title.Text, QStringList{QStringLiteral(" ")});
  SetWeightChartTitle(FChart, QStringLiteral("DUPONT"), QStringLiteral("Jean"));
  EXPECT_EQ(FChart.Settings().Title.Text, QStringList{QStringLiteral("DUPONT Jean")});
}

// Names of every length in the title: the title keeps clear of the chart's edges (a title cut at
// both ends by the clip touches them), the bars and marks keep their place below it, and what the
// title does not show whole ends with "…". A name that fits is drawn as it always was.
TEST_F(WeightChartTest, LongNamesInTheTitleStayInsideTheChart) {
  FillSample();
  for (const TLongName& name : LongNameTable()) {
    SCOPED_TRACE(name.Surname);
    SetWeightChartTitle(FChart, QString::fromStdString(name.Surname), QString::fromStdString(name.FirstName));
    const QImage image = FChart.CopyAsBitmap();
    if (name.Surname.size() == 53) Keep(image, "long-name-chart");
    const TChartSeen seen = Read(image);
    ASSERT_EQ(seen.FBars.size(), 4u);
    ASSERT_FALSE(seen.Title.isEmpty());
    constexpr int kInset = 4;  // the chart's margin round its contents
    EXPECT_GT(seen.Title.left(), kInset) << "the start of the title is not cut";
    EXPECT_LT(seen.Title.right(), image.width() - 1 - kInset) << "the end of the title is not cut";
    for (const TBarSeen& bar : seen.FBars) EXPECT_GT(bar.Mark.top(), seen.Title.bottom());
    const std::string full = name.Surname + " " + name.FirstName;
    EXPECT_TRUE(ShownWholeOrCut(FChart.ShownTitleLines().join(QLatin1Char(' ')).toStdString(), full));
    if (name.Fits) {
      EXPECT_EQ(FChart.ShownTitleLines(), FChart.Settings().Title.Text);
      TChartSettings unfitted = FChart.Settings();
      unfitted.Title.FitFloor = 0;
      TChart plain;
      plain.resize(FChart.size());
      plain.SetSettings(unfitted);
      SetParentChart(FBars->Clone(), plain);
      EXPECT_TRUE(plain.CopyAsBitmap() == image) << "pixel for pixel as before";
    }
  }
}

TEST_F(WeightChartTest, RenderingShowsGradientBarsMarksAndNoLeftAxis) {
  FillSample();
  const QImage image = FChart.CopyAsBitmap();
  Keep(image, "weight-chart");
  const TChartSeen seen = Read(image);
  ASSERT_GT(seen.AxisRow, 200);
  ASSERT_EQ(seen.FBars.size(), 4u);
  const double values[] = {52.02, 62.14, 64.5, 72.25};
  const double pixelsPerKg = (seen.AxisRow - seen.FBars[3].FrontTop) / values[3];
  for (int i = 0; i < 4; ++i) {
    const TBarSeen& bar = seen.FBars[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_TRUE(IsNear(bar.FootColor, kBarColors[i], 12)) << bar.FootColor.name().toStdString();
    EXPECT_TRUE(IsNear(bar.TopColor, Qt::white, 8)) << bar.TopColor.name().toStdString();
    EXPECT_TRUE(IsNear(bar.AboveColor, kBarColors[i], 12)) << bar.AboveColor.name().toStdString();
    EXPECT_FALSE(bar.Mark.isEmpty());
    EXPECT_LT(bar.Mark.bottom(), bar.FrontTop - 10);  // above the bar, past its arrow
    // The scale starts at 0: heights are in proportion to the weights.
    EXPECT_NEAR(seen.AxisRow - bar.FrontTop, values[i] * pixelsPerKg, 2);
  }
  // Nothing where the hidden left axis would put its line, ticks or labels.
  EXPECT_TRUE(AllWhite(image, QRect(0, 0, seen.Axis.Left, image.height())));
  EXPECT_TRUE(DarkBox(image, QRect(0, seen.Title.bottom() + 1, seen.Axis.Left + 1,
                                   seen.AxisRow - seen.Title.bottom() - 1))
                  .isEmpty());

  // The same probe sees a left axis once one is shown.
  TChartSettings withAxis = FChart.Settings();
  withAxis.LeftAxis = TChartAxis();
  FChart.SetSettings(withAxis);
  const QImage shown = FChart.CopyAsBitmap();
  const TChartSeen seenWithAxis = Read(shown);
  EXPECT_FALSE(DarkBox(shown, QRect(0, seen.Title.bottom() + 1, seenWithAxis.Axis.Left + 1,
                                    seenWithAxis.AxisRow - seen.Title.bottom() - 1))
                   .isEmpty());
}

TEST_F(WeightChartTest, ZeroWeightsHaveMarksOfZeroAndNoBars) {
  FillSample();
  const QImage sample = FChart.CopyAsBitmap();
  RefillWeightChart(*FBars, 0, 0, 0, 0);
  SetWeightChartTitle(FChart, QString(), QString());
  EXPECT_EQ(Marks(), (QStringList{"0", "0", "0", "0"}));
  const QImage zeros = FChart.CopyAsBitmap();
  Keep(zeros, "weight-chart-zeros");
  const TChartSeen seen = Read(zeros);
  ASSERT_GT(seen.AxisRow, 200);
  // Above the axis, only the four marks and their arrows: no bar colour anywhere.
  for (const QColor& color : kBarColors)
    EXPECT_TRUE(BoxOfColor(zeros, QRect(0, 0, zeros.width(), seen.AxisRow), color, 30).isEmpty());
  EXPECT_EQ(NonWhiteRuns(zeros, seen.AxisRow - 2).size(), 0u);
  // Four marks in a row just above the axis, clear of one another.
  const QRect marks = BoxOfColor(zeros, QRect(0, 0, zeros.width(), seen.AxisRow), kMarkColor);
  ASSERT_FALSE(marks.isEmpty());
  EXPECT_GT(marks.top(), seen.AxisRow - 60);
  EXPECT_EQ(RunsOfColor(zeros, marks.top() + 1, kMarkColor, 0).size(), 4u);
  // The labels stay where they were.
  const QRect labels(0, seen.AxisRow + 1, zeros.width(), zeros.height() - seen.AxisRow - 1);
  EXPECT_EQ(zeros.copy(labels), sample.copy(labels));
}

TEST_F(WeightChartTest, ClicksWheelDragsAndKeysChangeNothing) {
  // Placed as in the window: inside a shown panel, which owns it.
  QWidget panel;
  panel.resize(345, 298);
  auto* chart = new TChart(&panel);
  chart->setGeometry(8, 8, 329, 280);
  TBarSeries* bars = ConfigureWeightChart(*chart, QLatin1Char(','), QChar(0x00A0));
  RefillWeightChart(*bars, 52.02, 62.14, 64.5, 72.25);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  const QImage before = chart->CopyAsBitmap();
  // Nothing falls through to the panel either: a window dragged by its background stays put.
  TMouseSpy behind;
  panel.installEventFilter(&behind);

  const QPoint middle(160, 150);
  QTest::mouseClick(chart, Qt::LeftButton, {}, middle);
  QTest::mouseDClick(chart, Qt::LeftButton, {}, middle);
  QTest::mouseClick(chart, Qt::RightButton, {}, middle);
  QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseMove(chart, QPoint(250, 220));
  QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(250, 220));
  QWheelEvent wheel(QPointF(middle), QPointF(chart->mapToGlobal(middle)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart, &wheel);
  QTest::keyClick(chart, Qt::Key_Plus);
  QTest::keyClick(chart, Qt::Key_Left);
  QApplication::processEvents();

  EXPECT_EQ(chart->geometry(), QRect(8, 8, 329, 280));
  ASSERT_EQ(bars->Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bars->Point(i).X, i);
  EXPECT_EQ(bars->MarkText(3), QStringLiteral("72,25"));
  EXPECT_EQ(chart->CopyAsBitmap(), before);
  EXPECT_FALSE(chart->hasFocus());
  EXPECT_FALSE(behind.Seen);
}

TEST_F(WeightChartTest, CopyIntoALargerChartShowsTheSameTitleBarsAndMarks) {
  FillSample();
  // The second chart starts as the report's does: a placeholder series and its own look.
  TChart copy;
  copy.setGeometry(928, 24, 457, 337);
  auto* placeholder = static_cast<TBarSeries*>(copy.AddSeries(std::make_unique<TBarSeries>()));
  placeholder->SetTitle(QStringLiteral("Corpulix"));
  placeholder->Add(5, QStringLiteral("X"), clNone);

  copy.FreeAllSeries();
  copy.Assign(FChart);
  for (int i = 0; i < FChart.SeriesCount(); ++i) SetParentChart(FChart.Series(i)->Clone(), copy);

  ASSERT_EQ(copy.SeriesCount(), 1);
  EXPECT_EQ(copy.size(), QSize(457, 337));
  EXPECT_EQ(FChart.SeriesCount(), 1);  // the source keeps its own series
  EXPECT_EQ(FChart.Series(0), FBars);

  const QImage small = FChart.CopyAsBitmap();
  const QImage large = copy.CopyAsBitmap();
  Keep(large, "weight-chart-copy");
  ASSERT_EQ(large.size(), QSize(457, 337));
  const TChartSeen a = Read(small), b = Read(large);
  ASSERT_EQ(a.FBars.size(), 4u);
  ASSERT_EQ(b.FBars.size(), 4u);
  // The title: the same text in the same font, centred in each.
  EXPECT_NEAR(a.Title.width(), b.Title.width(), 1);
  EXPECT_NEAR(a.Title.height(), b.Title.height(), 1);
  EXPECT_NEAR(a.Title.center().x(), small.width() / 2.0, 2);
  EXPECT_NEAR(b.Title.center().x(), large.width() / 2.0, 2);
  const double widthRatio = 457.0 / 329.0;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(IsNear(a.FBars[i].FootColor, b.FBars[i].FootColor, 8));
    EXPECT_TRUE(IsNear(b.FBars[i].TopColor, Qt::white, 8));
    EXPECT_NEAR(b.FBars[i].Foot.Width(), a.FBars[i].Foot.Width() * widthRatio, 0.1 * b.FBars[i].Foot.Width());
    // Heights keep their proportions to the tallest bar.
    const double relativeA = double(a.AxisRow - a.FBars[i].FrontTop) / (a.AxisRow - a.FBars[3].FrontTop);
    const double relativeB = double(b.AxisRow - b.FBars[i].FrontTop) / (b.AxisRow - b.FBars[3].FrontTop);
    EXPECT_NEAR(relativeA, relativeB, 0.03);
    // The same mark text in the same font: marks of the same size.
    ASSERT_FALSE(b.FBars[i].Mark.isEmpty());
    EXPECT_EQ(a.FBars[i].Mark.size(), b.FBars[i].Mark.size());
  }
}

}  // namespace

// The chart component's operations: points, title, series ownership, assign and clone, and the
// bitmap copy, checked through the chart's own state and its renderings.

#include "chart/Chart.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/chart/ChartImageProbe.h"
#include "tests/chart/ChartTestApp.h"
#include "tests/support/ExpectThrow.h"

namespace {

// Each test gets its own FChart, empty at the start. Tests that need a second chart build it
// themselves and fill it through the same helper.
class ChartTest : public TWidgetTest {
protected:
  // A chart with one bar series of `values`, labelled P0, P1...
  TBarSeries* AddBars(TChart& chart, std::initializer_list<double> values) {
    // The chart takes over the series and hands back a base pointer. The cast is right because the
    // object was made as a TBarSeries in the same statement; the pointer may be used only while
    // the chart keeps the series.
    auto* bars = static_cast<TBarSeries*>(chart.AddSeries(std::make_unique<TBarSeries>()));
    int i = 0;
    for (double v : values) bars->Add(v, QStringLiteral("P%1").arg(i++), RgbColor(200, 0, 0));
    return bars;
  }

  TChart FChart;
};

// A point's X is the count before it was added, so X equals the index, whatever the value's sign.
// Clear starts the numbering again, and Add returns the new point's index.
TEST_F(ChartTest, PointsStandAtTheNumberOfPointsBeforeThem) {
  TBarSeries* bars = AddBars(FChart, {5.5, -2, 0});
  ASSERT_EQ(bars->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bars->Point(i).X, i);
  EXPECT_EQ(bars->Point(1), (TChartValue{1, -2, QStringLiteral("P1"), RgbColor(200, 0, 0)}));

  bars->Clear();
  EXPECT_EQ(bars->Count(), 0);
  EXPECT_EQ(bars->Add(7, QStringLiteral("again"), clNone), 0);
  EXPECT_EQ(bars->Point(0).X, 0);
}

TEST_F(ChartTest, IndexesOutsideTheListsAreRefused) {
  TBarSeries* bars = AddBars(FChart, {1, 2});
  // The calls are wrapped in functions so that they run, and throw, inside the checking macro and
  // not while the table is built. The message must carry the index that was asked for, negative
  // ones included.
  const std::vector<std::pair<std::function<void()>, const char*>> cases = {
      {[&] { bars->Point(2); }, "List index out of bounds (2)"},
      {[&] { bars->Point(-1); }, "List index out of bounds (-1)"},
      {[&] { bars->MarkText(5); }, "List index out of bounds (5)"},
      {[&] { FChart.Series(1); }, "List index out of bounds (1)"},
      {[&] { FChart.SetTitleLine(2, QStringLiteral("x")); }, "List index out of bounds (2)"},
      {[&] { FChart.SetTitleLine(-1, QStringLiteral("x")); }, "List index out of bounds (-1)"},
  };
  for (const auto& [call, message] : cases) EXPECT_THROW_MSG(call(), EListError, message);
}

TEST_F(ChartTest, TitleLineZeroIsReplacedAndTheTitleKeepsOneLine) {
  EXPECT_EQ(FChart.Settings().Title.Text, QStringList{QString()});
  FChart.SetTitleLine(0, QStringLiteral("DUPONT Jean"));
  FChart.SetTitleLine(0, QStringLiteral(" "));
  EXPECT_EQ(FChart.Settings().Title.Text, QStringList{QStringLiteral(" ")});
  // Settings without lines still leave the title its line 0.
  TChartSettings noLines;
  noLines.Title.Text.clear();
  FChart.SetSettings(noLines);
  FChart.SetTitleLine(0, QStringLiteral("A"));
  EXPECT_EQ(FChart.Settings().Title.Text, QStringList{QStringLiteral("A")});
}

// Each chart keeps its series in the order they were added, and a series names the chart that
// holds it. Adding to one chart must leave the other's count alone.
TEST_F(ChartTest, SeriesBelongToOneChartAtATime) {
  TChart other;
  TBarSeries* first = AddBars(FChart, {1});
  TBarSeries* second = AddBars(FChart, {2});
  EXPECT_EQ(FChart.SeriesCount(), 2);
  EXPECT_EQ(FChart.Series(0), first);
  EXPECT_EQ(FChart.Series(1), second);
  EXPECT_EQ(first->ParentChart(), &FChart);

  // A series set to another chart is drawn after that chart's own.
  AddBars(other, {3});
  TBarSeries* third = AddBars(other, {4});
  EXPECT_EQ(third->ParentChart(), &other);
  EXPECT_EQ(other.Series(1), third);
  EXPECT_EQ(FChart.SeriesCount(), 2);

  // Null is accepted and handed back, so a caller has to check the result before using it.
  EXPECT_EQ(FChart.AddSeries(nullptr), nullptr);
  other.FreeAllSeries();
  EXPECT_EQ(other.SeriesCount(), 0);
}

TEST_F(ChartTest, AssignTakesTheAppearanceButNotSeriesPositionOrSize) {
  TChart source;
  // The settings are later compared as a whole, so values are set in several nested parts: title
  // font, legend, axis, view and picture. A part that Assign left out would then show as a
  // difference.
  TChartSettings look;
  look.Color = RgbColor(1, 2, 3);
  look.Title.Text = QStringList{QStringLiteral("Titre")};
  look.Title.Font = TChartFont{QStringLiteral("Arial"), 16, true, clBlack};
  look.Legend.Visible = false;
  look.LeftAxis.Visible = false;
  look.View3D.Chart3DPercent = 12;
  look.View3D.Walls = false;
  look.BackImage = QImage(4, 4, QImage::Format_RGB32);
  look.BackImage.fill(Qt::red);
  source.SetSettings(look);
  source.setGeometry(10, 20, 329, 280);
  AddBars(source, {1, 2, 3});

  FChart.setGeometry(928, 24, 457, 337);
  // Both charts hold series before the assignment, so a copied, moved or dropped series would
  // change one of the counts or the pointer checked below.
  TBarSeries* own = AddBars(FChart, {9});
  FChart.Assign(source);

  EXPECT_EQ(FChart.Settings(), look);
  // Position and size belong to the place where a chart stands, so the target keeps its own even
  // though the source has others.
  EXPECT_EQ(FChart.geometry(), QRect(928, 24, 457, 337));
  ASSERT_EQ(FChart.SeriesCount(), 1);
  EXPECT_EQ(FChart.Series(0), own);
  EXPECT_EQ(source.SeriesCount(), 1);
  FChart.Assign(FChart);  // from itself: nothing changes
  EXPECT_EQ(FChart.Settings(), look);
}

// Properties are set one by one on the source and read back one by one from the copy, so a
// property added to TBarSeries needs a line in both halves to be covered here. The points include
// a zero and a negative value.
TEST_F(ChartTest, CloneIsTheSameKindWithTheSameSettingsAndPointsAndNoChart) {
  TBarSeries* bars = AddBars(FChart, {52.02, 0, -3});
  bars->SetTitle(QStringLiteral("CORPULIX"));
  bars->SetShowInLegend(false);
  bars->SetSeriesColor(33023);
  bars->SetBarStyle(bsRectGradient);
  bars->SetBarWidthPercent(75);
  bars->SetBarPen(false, clGray);
  bars->SetDark3D(false);
  TSeriesMarks marks;
  marks.Visible = true;
  marks.ArrowLength = 20;
  marks.DecimalSeparator = QLatin1Char(',');
  bars->SetMarks(marks);

  std::unique_ptr<TChartSeries> clone = bars->Clone();
  // Clone returns the base type, so the dynamic_cast is what proves that the copy is a bar series.
  auto* cloneBars = dynamic_cast<TBarSeries*>(clone.get());
  ASSERT_NE(cloneBars, nullptr);
  // The copy belongs to the caller until it is added to a chart.
  EXPECT_EQ(cloneBars->ParentChart(), nullptr);
  EXPECT_EQ(cloneBars->Title(), QStringLiteral("CORPULIX"));
  EXPECT_FALSE(cloneBars->ShowInLegend());
  EXPECT_EQ(cloneBars->SeriesColor(), 33023);
  EXPECT_EQ(cloneBars->BarStyle(), bsRectGradient);
  EXPECT_EQ(cloneBars->BarWidthPercent(), 75);
  EXPECT_FALSE(cloneBars->BarPenVisible());
  EXPECT_EQ(cloneBars->BarPenColor(), clGray);
  EXPECT_FALSE(cloneBars->Dark3D());
  EXPECT_EQ(cloneBars->Marks(), marks);
  ASSERT_EQ(cloneBars->Count(), 3);
  // Whole points are compared, so position, label and colour must match as well as the value.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cloneBars->Point(i), bars->Point(i));

  // The copy stands on its own: clearing it leaves the source's points.
  cloneBars->Clear();
  EXPECT_EQ(bars->Count(), 3);
}

TEST_F(ChartTest, DepthOfTheThreeDimensionalViewIsItsPercentageOfThePlotsSmallerSide) {
  // With no title, legend, axes or frame the plot is the chart less its 4-px margin: 200 x 150
  // or 150 x 200. A bar's side face, in its own darker colour, is as wide as the depth.
  struct {
    QSize ChartSize;
    bool View3D;
    int Percent;
    // Expected depth in pixels: 12 percent of 150 is 18, whichever side is the shorter one, and 20
    // percent is 30. With the view switched off the percentage has no effect.
    int Depth;
  } const cases[] = {{{208, 158}, true, 12, 18},
                     {{158, 208}, true, 12, 18},
                     {{208, 158}, true, 20, 30},
                     {{208, 158}, true, 0, 0},
                     {{208, 158}, false, 12, 0}};
  const QColor front(200, 0, 0);
  // A factor of 130 divides the brightness by 1.3, so the red of 200 becomes about 154. That is
  // far enough from the front's colour for the tolerance of 8 to keep the two faces apart.
  const QColor side = front.darker(130);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ChartSize.width() << "x" << c.ChartSize.height() << " " << c.View3D
                                    << " " << c.Percent);
    TChart chart;
    chart.resize(c.ChartSize);
    TChartSettings look;
    look.Color = clWhite;
    // The frame, title, legend and axes would each take room from the plot and change its smaller
    // side, and with it the expected depth.
    look.BevelWidth = 0;
    look.Title.Visible = false;
    look.Legend.Visible = false;
    look.LeftAxis.Visible = false;
    look.BottomAxis.Visible = false;
    look.View3D.View3D = c.View3D;
    look.View3D.Chart3DPercent = c.Percent;
    look.View3D.Walls = false;
    chart.SetSettings(look);
    TBarSeries* bars = AddBars(chart, {1});
    // An outline would cover the edges of the side face and make it measure too narrow.
    bars->SetBarPen(false, clBlack);
    const QImage image = chart.CopyAsBitmap();
    // The row halfway down the front face, which begins below the margin and the depth. For a
    // height of 158 and a depth of 18 it is (4 + 18 + 158 - 4) / 2 = 88.
    const int middleRow = (4 + c.Depth + c.ChartSize.height() - 4) / 2;
    int sidePixels = 0;
    for (const TPixelRun& run : RunsOfColor(image, middleRow, side, 8)) sidePixels += run.Width();
    // One pixel of play allows for rounding at the slanted edge.
    EXPECT_NEAR(sidePixels, c.Depth, 1);
  }
}

TEST_F(ChartTest, BitmapCopyIsTheChartAtItsSizeOnWhite) {
  FChart.resize(200, 150);
  TChartSettings look;
  // With a transparent chart the white in the corners can only come from the bitmap beneath it.
  // Two opposite corners are probed, which also shows that the fill reaches the full size.
  look.Color = clNone;  // nothing of its own behind the chart
  look.BevelWidth = 0;
  look.Legend.Visible = false;
  FChart.SetSettings(look);
  const QImage image = FChart.CopyAsBitmap();
  EXPECT_EQ(image.size(), QSize(200, 150));
  EXPECT_TRUE(IsWhite(image.pixelColor(0, 0)));
  EXPECT_TRUE(IsWhite(image.pixelColor(199, 149)));
}

TEST_F(ChartTest, WidgetShowsThePaintedChartAlsoWhenDisabled) {
  FChart.resize(240, 180);
  AddBars(FChart, {3, 1, 2});
  FChart.SetTitleLine(0, QStringLiteral("Titre"));
  FChart.setEnabled(false);
  // QImage's comparison also looks at the pixel format, so the grab is converted first. The chart
  // is disabled before the grab because a greyed rendering would then differ from the bitmap copy.
  const QImage onScreen = FChart.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(onScreen, FChart.CopyAsBitmap());
}

TEST_F(ChartTest, BackgroundPictureShowsUntilCleared) {
  FChart.resize(120, 90);
  TChartSettings look;
  look.Color = clWhite;
  look.BevelWidth = 0;
  look.BackImage = QImage(8, 8, QImage::Format_RGB32);
  look.BackImage.fill(QColor(0, 0, 255));
  FChart.SetSettings(look);
  // The probe is one pixel in from the corner, outside the plot, and the frame is switched off so
  // that it cannot cover that pixel. After the picture is cleared the same pixel shows the chart's
  // own colour.
  EXPECT_EQ(FChart.CopyAsBitmap().pixelColor(1, 1), QColor(0, 0, 255));
  FChart.ClearBackImage();
  EXPECT_EQ(FChart.CopyAsBitmap().pixelColor(1, 1), QColor(Qt::white));
}

// Each setter gets a colour of its own, so a hit can come from that setter alone.
TEST_F(ChartTest, ColourSettersRecolourTheRendering) {
  FChart.resize(240, 180);
  AddBars(FChart, {3, 1, 2});
  FChart.SetTitleLine(0, QStringLiteral("TITRE"));
  FChart.SetChartColor(RgbColor(0, 0, 255));
  FChart.SetTitleBackColor(RgbColor(0, 255, 0));
  FChart.SetTitleFontColor(RgbColor(255, 0, 0));
  FChart.SetBottomAxisLabelsColor(RgbColor(255, 0, 255));
  const QImage image = FChart.CopyAsBitmap();
  // Three rows above the bottom edge, below the axis labels, nothing but the background is drawn.
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 3), QColor(0, 0, 255));
  EXPECT_FALSE(BoxOfColor(image, QRect(0, 0, 240, 30), QColor(0, 255, 0)).isEmpty());
  // Smoothed letters blend with what lies behind them, so text colours are searched with a
  // tolerance of 40 while the plain title background must match exactly. The top 30 rows hold the
  // title and the bottom 30 the axis labels.
  EXPECT_FALSE(BoxOfColor(image, QRect(0, 0, 240, 30), QColor(255, 0, 0), 40).isEmpty());
  EXPECT_FALSE(BoxOfColor(image, QRect(0, 150, 240, 30), QColor(255, 0, 255), 40).isEmpty());
}

// A value is red + 256 * green + 65536 * blue. So 25700 is 100 + 256 * 100, 12058623 is 255 + 256
// * 255 + 65536 * 183, and the way back gives 55 + 256 * 55 = 14135. clNone is no colour in this
// scheme and turns into full transparency.
TEST(ChartColour, ProgramValuesHaveRedInTheLowestByte) {
  EXPECT_EQ(ColorToQColor(168), QColor(168, 0, 0));
  EXPECT_EQ(ColorToQColor(25700), QColor(100, 100, 0));
  EXPECT_EQ(ColorToQColor(12058623), QColor(255, 255, 183));
  EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
  EXPECT_EQ(RgbColor(55, 55, 0), 14135);
}

}  // namespace

// The weight trend chart read back from its pixels: the band, the ideal-weight line, the visits in
// date order at distances proportional to the days between them, the flags' colours, the single
// visit and the empty chart; and what assistive technology reads of it.

#include "chart/WeightTrendChart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>

#include "chart/Chart.h"
#include "chart/PainterChartSurface.h"
#include "outputs/PdfChartSurface.h"
#include "outputs/WeightTrendData.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "platform/Color.h"
#include "tests/chart/ChartImageProbe.h"
#include "tests/chart/ChartTestApp.h"
#include "tests/support/PdfReaders.h"
#include "tests/support/TestFiles.h"
#include "worksheet/WeightTrend.h"

namespace {

// Renderings can be kept for looking at: CORPULIX_CHART_PNG_DIR=/some/folder.
void Keep(const QImage& image, const QString& name) {
  if (const char* dir = std::getenv("CORPULIX_CHART_PNG_DIR"))
    image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QColor Colour(TColor color) { return ColorToQColor(color); }

QImage Render(const TWeightTrendChartData& data, QSize size = QSize(600, 300)) {
  EnsureApplication();
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);  // the chart paints its own white background
  QPainter painter(&image);
  TWeightTrendChart(data).Paint(painter, image.rect());
  return image;
}

// The centres of the blobs of pixels near `color` inside `area`, left to right.
std::vector<QPointF> Blobs(const QImage& image, const QRect& area, const QColor& color, int tolerance) {
  std::vector<std::vector<bool>> seen(image.height(), std::vector<bool>(image.width(), false));
  std::vector<QPointF> centres;
  const QRect inside = area & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (seen[y][x] || !IsNear(image.pixelColor(x, y), color, tolerance)) continue;
      double sumX = 0, sumY = 0;
      int count = 0;
      std::vector<QPoint> todo{{x, y}};
      seen[y][x] = true;
      while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        sumX += p.x(), sumY += p.y(), ++count;
        for (const QPoint& d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          const QPoint n = p + d;
          if (!inside.contains(n) || seen[n.y()][n.x()] || !IsNear(image.pixelColor(n), color, tolerance))
            continue;
          seen[n.y()][n.x()] = true;
          todo.push_back(n);
        }
      }
      centres.emplace_back(sumX / count, sumY / count);
    }
  std::sort(centres.begin(), centres.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  return centres;
}

// Four visits 10, 30 and 60 days apart, every weight inside the band 55 to 70 kg.
TWeightTrendChartData FourVisits() {
  TWeightTrendChartData data;
  data.Points = {{46000, 60}, {46010, 66}, {46040, 63}, {46100, 69}};
  data.HasBand = true;
  data.MinimalKg = 55;
  data.IdealKg = 62;
  data.MaximalKg = 70;
  data.Current = QStringLiteral("69,0 kg");
  data.Figures = {{QStringLiteral("1 mois : +6,0 kg"), QString(), false, false}};
  return data;
}

TEST(WeightTrendChart, BandIdealLineAndPointsAtTheirDatesAndWeights) {
  const QImage image = Render(FourVisits());
  Keep(image, QStringLiteral("trend-four-visits"));
  const QRect band = BoxOfColor(image, image.rect(), Colour(clNormalBand), 6);
  ASSERT_FALSE(band.isEmpty());
  EXPECT_GT(band.width(), 300);  // the plot takes most of the width
  EXPECT_LT(band.right(), 450);  // and leaves the figures their column
  // A weight's row, from the band's edges: 70 kg at its top, 55 kg at its bottom.
  auto rowOf = [&](double kg) { return band.bottom() + 0.5 - (kg - 55) / 15 * (band.height()); };

  const QRect idealLine =
      BoxOfColor(image, QRect(band.left() + 2, band.top(), 1, band.height()), Colour(clOrange), 40);
  ASSERT_FALSE(idealLine.isEmpty());
  EXPECT_NEAR(idealLine.center().y() + 0.5, rowOf(62), 1.5);
  EXPECT_LE(idealLine.height(), 3);

  const std::vector<QPointF> points = Blobs(image, band.adjusted(-8, -8, 8, 8), Colour(clDarkRed), 40);
  ASSERT_EQ(points.size(), 4u);
  const double kg[] = {60, 66, 63, 69};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(points[i].y() + 0.5, rowOf(kg[i]), 1.5);  // left to right is the date order
  }
  // 10, 30 and 60 days apart: the gaps are in those proportions.
  const double perDay = (points[3].x() - points[0].x()) / 100;
  EXPECT_NEAR(points[1].x() - points[0].x(), 10 * perDay, 1);
  EXPECT_NEAR(points[2].x() - points[1].x(), 30 * perDay, 1);
  EXPECT_NEAR(points[3].x() - points[2].x(), 60 * perDay, 1);
  // The visits sit inside the plot, clear of its ends.
  EXPECT_GT(points[0].x(), band.left() + 4);
  EXPECT_LT(points[3].x(), band.right() - 4);
}

// The chart written on a PDF page of its own size through the PDF surface, rendered back at one
// pixel a point.
QImage RenderPdf(const TWeightTrendChartData& data, const std::string& name) {
  TPdfDoc doc;
  doc.OpenDocument();
  doc.AddPage();
  TPdfCanvas& canvas = *doc.GetCanvas();
  canvas.SetMediaWidth(600);
  canvas.SetMediaHeight(300);
  TPdfChartSurface surface(canvas, 300);
  TWeightTrendChart(data).Paint(surface, QRectF(0, 0, 600, 300));
  const std::string path = TestFilePath(name + ".pdf");
  WriteFileBytes(path, doc.SaveToString());
  EXPECT_TRUE(PassesPdfReaders(path));
  const std::string png = TestFilePath(name);
  EXPECT_EQ(
      RunCommand("pdftoppm -r 72 -png -singlefile " + ShellQuoted(path) + " " + ShellQuoted(png)).ExitCode,
      0);
  QImage image(QString::fromStdString(png + ".png"));
  Keep(image, QString::fromStdString(name));
  return image;
}

TEST(WeightTrendChart, ThePdfSurfaceDrawsTheScreensPicture) {
  // The same routine through the two surfaces: the band, the ideal line and the visits where the
  // screen has them, within the few pixels their fonts' metrics and their antialiasing differ by.
  const QImage screen = Render(FourVisits());
  const QImage paper = RenderPdf(FourVisits(), "trend-four-visits-pdf");
  ASSERT_EQ(paper.size(), screen.size());
  const QRect bandOnScreen = BoxOfColor(screen, screen.rect(), Colour(clNormalBand), 6);
  const QRect bandOnPaper = BoxOfColor(paper, paper.rect(), Colour(clNormalBand), 6);
  ASSERT_FALSE(bandOnPaper.isEmpty());
  EXPECT_NEAR(bandOnPaper.left(), bandOnScreen.left(), 6);
  EXPECT_NEAR(bandOnPaper.right(), bandOnScreen.right(), 6);
  EXPECT_NEAR(bandOnPaper.top(), bandOnScreen.top(), 3);
  EXPECT_NEAR(bandOnPaper.bottom(), bandOnScreen.bottom(), 3);
  const QRect idealOnScreen =
      BoxOfColor(screen, QRect(bandOnScreen.left() + 2, 0, 1, 300), Colour(clOrange), 40);
  const QRect idealOnPaper =
      BoxOfColor(paper, QRect(bandOnPaper.left() + 2, 0, 1, 300), Colour(clOrange), 40);
  ASSERT_FALSE(idealOnPaper.isEmpty());
  EXPECT_NEAR(idealOnPaper.center().y(), idealOnScreen.center().y(), 2);
  const std::vector<QPointF> onScreen =
      Blobs(screen, bandOnScreen.adjusted(-8, -8, 8, 8), Colour(clDarkRed), 40);
  const std::vector<QPointF> onPaper =
      Blobs(paper, bandOnPaper.adjusted(-8, -8, 8, 8), Colour(clDarkRed), 40);
  ASSERT_EQ(onPaper.size(), onScreen.size());
  for (std::size_t i = 0; i < onPaper.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(onPaper[i].x(), onScreen[i].x(), 6);
    EXPECT_NEAR(onPaper[i].y(), onScreen[i].y(), 3);
  }
}

TEST(WeightTrendChart, SameScaleOnAPrinterSizedRectangle) {
  // Four times the size: the same picture, four times larger (strokes and text scale too).
  const QImage small = Render(FourVisits());
  const QImage large = Render(FourVisits(), QSize(2400, 1200));
  const QRect bandSmall = BoxOfColor(small, small.rect(), Colour(clNormalBand), 6);
  const QRect bandLarge = BoxOfColor(large, large.rect(), Colour(clNormalBand), 6);
  EXPECT_NEAR(bandLarge.left(), 4 * bandSmall.left(), 8);
  EXPECT_NEAR(bandLarge.width(), 4 * bandSmall.width(), 8);
  EXPECT_NEAR(bandLarge.height(), 4 * bandSmall.height(), 8);
}

TEST(WeightTrendChart, OneVisitIsAPointAndNoVisitsAFrenchLine) {
  TWeightTrendChartData one;
  one.Points = {{46000, 64.5}};
  one.Current = QStringLiteral("64,5 kg");
  const QImage single = Render(one);
  Keep(single, QStringLiteral("trend-one-visit"));
  EXPECT_EQ(Blobs(single, single.rect(), Colour(clDarkRed), 40).size(), 1u);
  EXPECT_TRUE(BoxOfColor(single, single.rect(), Colour(clNormalBand), 6).isEmpty());  // no height: no band
  EXPECT_TRUE(BoxOfColor(single, single.rect(), Colour(clOrange), 40).isEmpty());

  // A date past the calendar's end still draws its point, without date labels.
  one.Points = {{3e6, 64.5}};
  EXPECT_EQ(Blobs(Render(one), single.rect(), Colour(clDarkRed), 40).size(), 1u);

  TWeightTrendChartData none;
  none.Empty = QStringLiteral("Aucune visite enregistrée");
  const QImage empty = Render(none);
  Keep(empty, QStringLiteral("trend-no-visit"));
  EXPECT_TRUE(BoxOfColor(empty, empty.rect(), Colour(clDarkRed), 40).isEmpty());
  const QRect middle(150, 100, 300, 100);
  EXPECT_FALSE(DarkBox(empty, middle).isEmpty());  // the line is written across the plot
  none.Empty.clear();
  EXPECT_TRUE(DarkBox(Render(none), middle).isEmpty());
}

TEST(WeightTrendChart, FiguresInTheirColours) {
  struct {
    const char* Name;
    TWeightTrendFigure Figure;
    bool Red;
    bool Green;
  } cases[] = {
      {"a raised flag is red",
       {QStringLiteral("1 mois : -5,0 kg"), QStringLiteral("perte"), true, false},
       true,
       false},
      {"a figure without a flag is black",
       {QStringLiteral("1 mois : -1,0 kg"), QString(), false, false},
       false,
       false},
      {"the weight in the band is green",
       {QStringLiteral("Poids dans la normale"), QString(), false, true},
       false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TWeightTrendChartData data = FourVisits();
    data.Figures = {c.Figure};
    const QImage image = Render(data);
    const QRect column(450, 0, 150, 300);
    EXPECT_EQ(!BoxOfColor(image, column, Colour(clAlertRed), 60).isEmpty(), c.Red);
    EXPECT_EQ(!BoxOfColor(image, column, Colour(clQuietGreen), 60).isEmpty(), c.Green);
    EXPECT_FALSE(DarkBox(image, column).isEmpty());
  }
}

TWeightVisit Visit(const char* iso, int32_t cm, double kg) { return {ExamDayFromIsoDate(iso), cm, kg}; }

TFormatSettings French() {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = "\u202F";
  return settings;
}

TEST(WeightTrendChart, WhatAssistiveTechnologyReads) {
  const TWeightTrend trend = ComputeWeightTrend(
      {Visit("2026-01-05", 170, 56), Visit("2026-07-06", 170, 50.4), Visit("2026-08-05", 170, 47.6)},
      French());
  const TWeightTrendChart chart(WeightTrendData(trend, French()));
  EXPECT_EQ(chart.AccessibleName(), QString::fromUtf8("Évolution du poids, 47,6\u00A0kg le 05/08/2026"));
  EXPECT_EQ(
      chart.AccessibleDescription(),
      QString::fromUtf8("3 visites du 05/01/2026 au 05/08/2026. Normale 52,0 à 72,3\u00A0kg, poids idéal "
                        "62,1\u00A0kg. 1\u00A0mois\u00A0: -2,8\u00A0kg (-5,5\u00A0%), perte de 5\u00A0% ou "
                        "plus en 1\u00A0mois. 6\u00A0mois\u00A0: -8,4\u00A0kg (-15,0\u00A0%), perte de "
                        "10\u00A0% ou plus en 6\u00A0mois. Poids sous la normale (52,0 à 72,3\u00A0kg)."));
  const TWeightTrendChart empty(WeightTrendData(ComputeWeightTrend({}, French()), French()));
  EXPECT_EQ(empty.AccessibleName(), QString::fromUtf8("Évolution du poids"));
  EXPECT_EQ(empty.AccessibleDescription(), QString::fromUtf8("Aucune visite enregistrée."));
}

// A patient followed for `count` visits about five weeks apart, losing weight towards the end.
std::vector<TWeightVisit> Patient(int count) {
  std::vector<TWeightVisit> visits;
  int32_t day = ExamDayFromIsoDate("2023-03-14");
  for (int i = 0; i < count; ++i) {
    const double kg = 71 + 3 * std::sin(i * 0.7) - (i > count - 4 ? 2.5 * (i - count + 4) : 0);
    visits.push_back({day, 168, std::round(kg * 10) / 10});
    day += 28 + (i * 17) % 23;
  }
  return visits;
}

TEST(WeightTrendChart, PatientsOfOneFiveAndFortyVisits) {
  for (int count : {1, 5, 40}) {
    SCOPED_TRACE(count);
    const TWeightTrendChartData data =
        WeightTrendData(ComputeWeightTrend(Patient(count), French()), French());
    const QImage image = Render(data);
    Keep(image, QStringLiteral("trend-%1-visits").arg(count));
    const QRect band = BoxOfColor(image, image.rect(), Colour(clNormalBand), 6);
    ASSERT_FALSE(band.isEmpty());
    // Every visit is drawn; at forty, neighbours may touch and count as one blob.
    const size_t blobs = Blobs(image, QRect(0, 0, band.right() + 8, 300), Colour(clDarkRed), 40).size();
    if (count < 40)
      EXPECT_EQ(blobs, static_cast<size_t>(count));
    else
      EXPECT_GE(blobs, 10u);
  }
}

// Every text the chart writes, with its box and flags, as it goes to the surface underneath.
struct TWrittenText {
  QRectF Box;
  int Flags;
  QString Text;
};

template <class TSurface>
class TRecordingSurface : public TSurface {
public:
  using TSurface::TSurface;
  QRectF Text(const QRectF& box, int flags, const QString& text, TChartFace face, TColor color) override {
    const QRectF taken = TSurface::Text(box, flags, text, face, color);
    Written.push_back({taken, flags, text});
    return taken;
  }
  std::vector<TWrittenText> Written;
};

// The dates under the time axis: the texts written left and top aligned (the weights are right
// aligned, the figures wrapped, the current value centred), the first line's and the years below.
struct TTimeAxisText {
  std::vector<TWrittenText> Dates;
  std::vector<TWrittenText> Years;
  std::vector<TWrittenText> Others;
  static QString Join(const std::vector<TWrittenText>& texts) {
    QStringList words;
    for (const TWrittenText& t : texts) words << t.Text;
    return words.join(QLatin1Char(' '));
  }
};

TTimeAxisText TimeAxisText(const std::vector<TWrittenText>& written) {
  TTimeAxisText axis;
  constexpr int kDateFlags = Qt::AlignLeft | Qt::AlignTop;
  double firstRow = INFINITY;
  for (const TWrittenText& t : written)
    if (t.Flags == kDateFlags) firstRow = std::min(firstRow, t.Box.top());
  for (const TWrittenText& t : written) {
    if (t.Flags != kDateFlags)
      axis.Others.push_back(t);
    else
      (t.Box.top() <= firstRow + 1 ? axis.Dates : axis.Years).push_back(t);
  }
  return axis;
}

// A patient seen `count` times at uneven gaps from `first` to `last` (ISO dates), losing weight.
TWeightTrendChartData VisitsBetween(const char* first, const char* last, int count) {
  const double from = ExamDayFromIsoDate(first), to = ExamDayFromIsoDate(last);
  std::vector<TWeightVisit> visits;
  for (int i = 0; i < count; ++i) {
    const double share = std::pow(static_cast<double>(i) / (count - 1), 1.3);
    visits.push_back({static_cast<int32_t>(std::lround(from + share * (to - from))), 168, 74.0 - i});
  }
  return WeightTrendData(ComputeWeightTrend(visits, French()), French());
}

// The chart's dates written on the screen and on a PDF page, at a size whose plot is about 240
// pixels wide, as the register window's narrowest.
std::vector<TTimeAxisText> TimeAxesOf(const TWeightTrendChartData& data, QSizeF size, const QString& name) {
  EnsureApplication();
  QImage image(size.toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  TRecordingSurface<TPainterChartSurface> screen(painter);
  TWeightTrendChart(data).Paint(screen, QRectF(QPointF(), size));
  painter.end();
  Keep(image, name);
  TPdfDoc doc;
  doc.OpenDocument();
  doc.AddPage();
  TRecordingSurface<TPdfChartSurface> paper(*doc.GetCanvas(), size.height());
  TWeightTrendChart(data).Paint(paper, QRectF(QPointF(), size));
  return {TimeAxisText(screen.Written), TimeAxisText(paper.Written)};
}

TEST(WeightTrendChart, TheTimeAxisNamesItsDatesAtEverySpan) {
  // What a reader is told of when the visits were, from a few days to decades: days, months with
  // their year below the first and each January, quarters, years.
  struct {
    const char* First;
    const char* Last;
    double Width;
    const char* Dates;
    const char* Years;
  } cases[] = {
      {"2026-09-10", "2026-09-14", 430, "07/09 14/09", "2026"},
      {"2026-09-01", "2026-10-20", 430, "07/09 21/09 05/10 19/10", "2026"},
      {"2026-06-10", "2026-10-20", 430, "juil. août sept. oct.", "2026"},
      {"2025-12-01", "2026-03-30", 430, "déc. janv. févr. mars avr.", "2025 2026"},
      {"2025-07-01", "2026-12-28", 430, "juil. oct. janv. avr. juil. oct. janv.", "2025 2026 2027"},
      {"2025-07-01", "2026-12-28", 900,
       "juil. août sept. oct. nov. déc. janv. févr. mars avr. mai juin juil. août sept. oct. nov. déc. janv.",
       "2025 2026 2027"},
      {"2024-01-15", "2026-12-28", 430, "janv. juil. janv. juil. janv. juil. janv.", "2024 2025 2026 2027"},
      {"1996-03-02", "2026-12-28", 430, "1995 2000 2005 2010 2015 2020 2025", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.First) + " to " + c.Last + " at " + std::to_string(c.Width));
    const QSizeF size(c.Width, 300);
    const std::vector<TTimeAxisText> axes =
        TimeAxesOf(VisitsBetween(c.First, c.Last, 6), size,
                   QStringLiteral("trend-axis-%1-%2-%3").arg(c.First, c.Last).arg(c.Width));
    for (const TTimeAxisText& axis : axes) {
      SCOPED_TRACE(&axis == &axes[0] ? "screen" : "PDF");
      EXPECT_EQ(TTimeAxisText::Join(axis.Dates).toStdString(), c.Dates);
      EXPECT_EQ(TTimeAxisText::Join(axis.Years).toStdString(), c.Years);
      // Nothing is cut at the ends, and no text touches another.
      std::vector<TWrittenText> all = axis.Dates;
      all.insert(all.end(), axis.Years.begin(), axis.Years.end());
      for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].Text.toStdString());
        EXPECT_GE(all[i].Box.left(), 0);
        EXPECT_LE(all[i].Box.right(), size.width() - 6);
        for (std::size_t j = i + 1; j < all.size(); ++j)
          EXPECT_FALSE(all[i].Box.adjusted(-2, 0, 2, 0).intersects(all[j].Box)) << all[j].Text.toStdString();
        for (const TWrittenText& other : axis.Others)
          EXPECT_FALSE(all[i].Box.intersects(other.Box)) << other.Text.toStdString();
      }
    }
  }
}

}  // namespace

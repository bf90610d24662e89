#include "chart/WeightTrendChart.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include <QPainter>
#include <QPolygonF>
#include <QStringList>

#include "chart/Chart.h"
#include "chart/PainterChartSurface.h"
#include "platform/DateTime.h"

namespace {

// Sizes at a chart 300 pixels high; the painter scales them with the rectangle's height.
constexpr double kReferenceHeight = 300;
constexpr double kFontPixels = 11;
constexpr double kMargin = 6;
constexpr double kTickLength = 4;
constexpr double kPointRadius = 3;
constexpr double kLastPointRadius = 4.5;
// A chart whose visits span less than this many days is drawn over this many.
constexpr double kShortestSpan = 14;
// 1 January of year 1 and 31 December 9999 as days.
constexpr double kFirstCalendarDay = -693593;
constexpr double kLastCalendarDay = 2958465;

const char* const kMonthNames[] = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                   "juil.", "août",  "sept.", "oct.", "nov.", "déc."};

// A step of the time axis: a number of days, months or years.
enum TTimeUnit { tuDays, tuMonths, tuYears };
struct TTimeStep {
  TTimeUnit Unit;
  int Count;
};
constexpr TTimeStep kTimeSteps[] = {{tuDays, 1},   {tuDays, 2},   {tuDays, 7},   {tuDays, 14},
                                    {tuMonths, 1}, {tuMonths, 2}, {tuMonths, 3}, {tuMonths, 6},
                                    {tuYears, 1},  {tuYears, 2},  {tuYears, 5},  {tuYears, 10},
                                    {tuYears, 20}, {tuYears, 50}, {tuYears, 100}};

// A tick of the time axis and its two lines of text: the day ("12/09") or the month ("sept.") or
// the year, and below it what the first line leaves out, the year, written under the first tick
// and under the first tick of each new year (empty elsewhere and for the year steps).
struct TTick {
  double Day;
  QString Label;
  QString Mark;
  // Where the two lines are written, once placed.
  double LabelLeft = 0;
  double MarkLeft = 0;
};

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString TickLabel(const TTimeStep& step, const TDateTimeParts& d) {
  switch (step.Unit) {
    case tuDays:
      return TwoDigits(d.Day) + QLatin1Char('/') + TwoDigits(d.Month);
    case tuMonths:
      return QString::fromUtf8(kMonthNames[d.Month - 1]);
    case tuYears:
      break;
  }
  return QString::number(d.Year);
}

// The ticks of `step` from day `first` to day `last`: whole days, first days of months, 1 January.
std::vector<TTick> TimeTicks(const TTimeStep& step, double first, double last) {
  std::vector<TTick> ticks;
  int markedYear = 0;
  auto add = [&](double day, const TDateTimeParts& parts) {
    TTick tick{day, TickLabel(step, parts), QString(), 0, 0};
    if (step.Unit != tuYears && parts.Year != markedYear) tick.Mark = QString::number(parts.Year);
    markedYear = parts.Year;
    ticks.push_back(std::move(tick));
  };
  const TDateTimeParts start = DecodeDateTime(std::floor(first));
  if (step.Unit == tuDays) {
    // Steps of a week or more fall on Mondays (day 0, 30 December 1899, was a Saturday).
    const double anchor = step.Count >= 7 ? 2 : 0;
    double day = anchor + std::ceil((first - anchor) / step.Count) * step.Count;
    for (; day <= last; day += step.Count) add(day, DecodeDateTime(day));
    return ticks;
  }
  TDateTimeParts parts;
  parts.Day = 1;
  parts.Year = start.Year;
  parts.Month = step.Unit == tuYears ? 1 : start.Month;
  if (step.Unit == tuYears)
    parts.Year -= parts.Year % step.Count;
  else
    parts.Month -= (parts.Month - 1) % step.Count;
  for (;;) {
    const double day = EncodeDateTime(parts);
    if (day > last) break;
    if (day >= first) add(day, parts);
    if (step.Unit == tuYears) {
      parts.Year += step.Count;
    } else {
      parts.Month += step.Count;
      if (parts.Month > 12) {
        parts.Month -= 12;
        ++parts.Year;
      }
    }
    if (parts.Year > 9999) break;
  }
  return ticks;
}

// A round step for about `count` intervals over `range`: 1, 2 or 5 times a power of ten.
double NiceStep(double range, int count) {
  const double raw = range / std::max(1, count);
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0})
    if (raw <= factor * power) return factor * power;
  return 10 * power;
}

class TTrendPainter {
public:
  TTrendPainter(TChartSurface& surface, const QRectF& rect, const TWeightTrendChartData& data)
      : FSurface(surface),
        FBounds(rect),
        FData(data),
        FScale(std::max(0.5, rect.height() / kReferenceHeight)) {
    FSurface.SetFontSize(std::max(6, static_cast<int>(std::lround(kFontPixels * FScale))));
  }

  void Paint() {
    const double margin = kMargin * FScale;
    QRectF area = FBounds.adjusted(margin, margin, -margin, -margin);
    if (!FData.Points.empty()) area = PaintFigures(area);
    LayoutWeightAxis();
    // Room for the weight labels on the left and the dates below.
    const double lineHeight = FSurface.LineHeight(cfRegular);
    double widest = 0;
    for (double kg = FLowKg; kg <= FHighKg + FStepKg / 2; kg += FStepKg)
      widest = std::max(widest, FSurface.TextWidth(WeightLabel(kg), cfRegular));
    FPlot = area.adjusted(widest + (kTickLength + 3) * FScale, lineHeight / 2,
                          -FSurface.TextWidth(QStringLiteral("00"), cfRegular) / 2,
                          -(2 * lineHeight + DatesBelowAxis() + 1));
    if (FPlot.width() < 10 || FPlot.height() < 10) return;
    FAxisLeft = area.left();
    FAxisRight = area.right();
    LayoutTimeAxis();
    // The second line of the dates is the year's; the plot takes its room when no tick has one.
    if (std::none_of(FTicks.begin(), FTicks.end(), [](const TTick& t) { return !t.Mark.isEmpty(); }))
      FPlot.setBottom(FPlot.bottom() + lineHeight);
    if (!FData.Points.empty()) PaintGrid();
    if (FData.HasBand) PaintBand();
    PaintAxes();
    if (FData.Points.empty()) {
      FSurface.Text(FPlot, Qt::AlignCenter | Qt::TextWordWrap, FData.Empty, cfRegular, clBlack);
      return;
    }
    PaintSeries();
    PaintCurrentLabel();
  }

private:
  double Stroke(double width) const { return width * FScale; }
  // From the time axis to the top of the dates: past the ticks, and clear of the lowest weight's
  // label, which is centred on the axis, so that a date may reach left under the weights.
  double DatesBelowAxis() const {
    return std::max(Stroke(kTickLength) + 1, FSurface.LineHeight(cfRegular) / 2 + 1);
  }

  double X(double day) const {
    return FPlot.left() + (day - FFirstDay) / (FLastDay - FFirstDay) * FPlot.width();
  }
  double Y(double kg) const { return FPlot.bottom() - (kg - FLowKg) / (FHighKg - FLowKg) * FPlot.height(); }

  QString WeightLabel(double kg) const {
    const int decimals = FStepKg < 1 ? 1 : 0;
    QString text = QString::number(kg, 'f', decimals);
    text.replace(QLatin1Char('.'), FData.DecimalSeparator);
    return text;
  }

  // The weights from the lowest to the highest of the visits, band and ideal weight, widened to
  // round ticks; a chart of one weight spans a few kilograms around it.
  void LayoutWeightAxis() {
    double low = INFINITY, high = -INFINITY;
    for (const TWeightTrendPoint& p : FData.Points) {
      low = std::min(low, p.Kg);
      high = std::max(high, p.Kg);
    }
    if (FData.HasBand) {
      low = std::min({low, FData.MinimalKg, FData.IdealKg});
      high = std::max({high, FData.MaximalKg, FData.IdealKg});
    }
    if (!std::isfinite(low)) low = 40, high = 100;
    if (high - low < 4) {
      const double middle = (low + high) / 2;
      low = middle - 2, high = middle + 2;
    }
    const double padding = (high - low) * 0.05;
    low -= padding, high += padding;
    FStepKg = NiceStep(high - low, 5);
    FLowKg = std::floor(low / FStepKg) * FStepKg;
    FHighKg = std::ceil(high / FStepKg) * FStepKg;
  }

  // The days from the first visit to the last with a little room at both ends, and the finest
  // step whose every label can be written, centred on its tick, apart from its neighbours.
  void LayoutTimeAxis() {
    // An empty chart has no dates to show: the axis stays without ticks.
    if (FData.Points.empty()) return;
    double first = FData.Points.front().Day, last = FData.Points.back().Day;
    if (last - first < kShortestSpan) {
      const double middle = (first + last) / 2;
      first = middle - kShortestSpan / 2, last = middle + kShortestSpan / 2;
    }
    const double padding = (last - first) * 0.04;
    FFirstDay = first - padding;
    FLastDay = last + padding;
    // Dates outside the calendar (years 1 to 9999), or not numbers, have no labels.
    if (!(FFirstDay >= kFirstCalendarDay && FLastDay <= kLastCalendarDay)) return;
    const double pixelsPerDay = FPlot.width() / (FLastDay - FFirstDay);
    // A step with a single tick fits trivially: it is taken only when no step gives two.
    std::vector<TTick> single;
    for (const TTimeStep& step : kTimeSteps) {
      const double days = step.Unit == tuDays     ? step.Count
                          : step.Unit == tuMonths ? 28.0 * step.Count
                                                  : 365.0 * step.Count;
      // Steps narrower than the shortest label cannot fit; their ticks are not even made.
      if (days * pixelsPerDay < FSurface.TextWidth(QStringLiteral("00"), cfRegular)) continue;
      std::vector<TTick> ticks = TimeTicks(step, FFirstDay, FLastDay);
      if (ticks.empty() || !PlaceLabels(ticks, false)) continue;
      if (ticks.size() >= 2) {
        FTicks = std::move(ticks);
        return;
      }
      if (single.empty()) single = std::move(ticks);
    }
    if (!single.empty()) {
      FTicks = std::move(single);
      return;
    }
    // A plot too narrow for any step: the coarsest, whose crowded labels are left out.
    FTicks = TimeTicks(kTimeSteps[std::size(kTimeSteps) - 1], FFirstDay, FLastDay);
    PlaceLabels(FTicks, true);
  }

  // Places the ticks' two lines centred on their ticks, moved inwards where they would pass the
  // chart's margins (a tick stays under its label); returns whether every label keeps its distance
  // from the next. A year that would touch the next year is left out (the next one says it); with
  // `drop`, so is a crowded label, and the placing always succeeds.
  bool PlaceLabels(std::vector<TTick>& ticks, bool drop) const {
    const double gap = 6 * FScale;
    auto leftOf = [&](const QString& text, double x) {
      const double width = FSurface.TextWidth(text, cfRegular);
      return std::max(FAxisLeft, std::min(x - width / 2, FAxisRight - width));
    };
    double labelFree = -INFINITY;
    TTick* lastMarked = nullptr;
    double lastMarkEnd = -INFINITY;
    for (TTick& t : ticks) {
      const double x = X(t.Day);
      t.LabelLeft = leftOf(t.Label, x);
      if (t.LabelLeft < labelFree) {
        if (!drop) return false;
        t.Label.clear();
        t.Mark.clear();
        continue;
      }
      labelFree = t.LabelLeft + FSurface.TextWidth(t.Label, cfRegular) + gap;
      if (t.Mark.isEmpty()) continue;
      t.MarkLeft = leftOf(t.Mark, x);
      if (lastMarked && t.MarkLeft < lastMarkEnd) lastMarked->Mark.clear();
      lastMarked = &t;
      lastMarkEnd = t.MarkLeft + FSurface.TextWidth(t.Mark, cfRegular) + gap;
    }
    return true;
  }

  void PaintGrid() {
    const double lineHeight = FSurface.LineHeight(cfRegular);
    for (double kg = FLowKg; kg <= FHighKg + FStepKg / 2; kg += FStepKg)
      FSurface.Line(QPointF(FPlot.left(), Y(kg)), QPointF(FPlot.right(), Y(kg)), clTrendGrid, Stroke(1));
    // The ticks are one unit wide at any size.
    const double tick = Stroke(kTickLength);
    for (double kg = FLowKg; kg <= FHighKg + FStepKg / 2; kg += FStepKg) {
      FSurface.Line(QPointF(FPlot.left() - tick, Y(kg)), QPointF(FPlot.left(), Y(kg)), clBlack, 1);
      FSurface.Text(QRectF(FBounds.left(), Y(kg) - lineHeight / 2,
                           FPlot.left() - tick - 2 * FScale - FBounds.left(), lineHeight),
                    Qt::AlignRight | Qt::AlignVCenter, WeightLabel(kg), cfRegular, clBlack);
    }
    // The dates under their ticks, placed by the time axis' layout; the year below the first
    // tick and each new year's first.
    for (const TTick& t : FTicks) {
      const double x = X(t.Day);
      FSurface.Line(QPointF(x, FPlot.bottom()), QPointF(x, FPlot.bottom() + tick), clBlack, 1);
      const double top = FPlot.bottom() + DatesBelowAxis();
      for (const auto& [text, left, row] :
           {std::tuple{&t.Label, t.LabelLeft, 0}, std::tuple{&t.Mark, t.MarkLeft, 1}}) {
        if (text->isEmpty()) continue;
        FSurface.Text(
            QRectF(left, top + row * lineHeight, FSurface.TextWidth(*text, cfRegular) + 1, lineHeight),
            Qt::AlignLeft | Qt::AlignTop, *text, cfRegular, clBlack);
      }
    }
  }

  void PaintBand() {
    const double top = std::clamp(Y(FData.MaximalKg), FPlot.top(), FPlot.bottom());
    const double bottom = std::clamp(Y(FData.MinimalKg), FPlot.top(), FPlot.bottom());
    FSurface.FillRect(QRectF(FPlot.left(), top, FPlot.width(), bottom - top), clNormalBand);
    FSurface.Line(QPointF(FPlot.left(), Y(FData.IdealKg)), QPointF(FPlot.right(), Y(FData.IdealKg)), clOrange,
                  Stroke(2));
  }

  void PaintAxes() {
    FSurface.Line(FPlot.bottomLeft(), FPlot.bottomRight(), clBlack, Stroke(1));
    FSurface.Line(FPlot.bottomLeft(), FPlot.topLeft(), clBlack, Stroke(1));
  }

  void PaintSeries() {
    QPolygonF line;
    line.reserve(static_cast<int>(FData.Points.size()));
    for (const TWeightTrendPoint& p : FData.Points) line << QPointF(X(p.Day), Y(p.Kg));
    FSurface.ClipTo(
        FPlot.adjusted(-kLastPointRadius * FScale, -kLastPointRadius * FScale, kLastPointRadius * FScale, 0));
    FSurface.Polyline(line, clTrendLine, Stroke(1.5));
    // Dots shrink when the visits crowd, so that the line between them still shows.
    const double spacing = FPlot.width() / static_cast<double>(line.size());
    const double radius = std::clamp(spacing * 0.6, Stroke(1.5), Stroke(kPointRadius));
    for (int i = 0; i + 1 < line.size(); ++i) FSurface.Disc(line[i], radius, clDarkRed);
    FSurface.Disc(line.back(), Stroke(kLastPointRadius), clDarkRed);
    FSurface.Unclip();
  }

  // The current value in a mark above the last point (below it when there is no room), kept
  // inside the plot.
  void PaintCurrentLabel() {
    if (FData.Current.isEmpty()) return;
    const TWeightTrendPoint& last = FData.Points.back();
    const QPointF at(X(last.Day), Y(last.Kg));
    const double padding = 3 * FScale;
    const double width = FSurface.TextWidth(FData.Current, cfBold) + 2 * padding;
    const double height = FSurface.LineHeight(cfBold) + padding;
    const double gap = Stroke(kLastPointRadius) + 4 * FScale;
    const double left = std::clamp(at.x() - width / 2, FPlot.left() + 1, FPlot.right() - width);
    // Above the point or below it, wherever the mark hides fewer visits; above on a tie.
    auto hidden = [&](const QRectF& box) {
      if (box.top() < FPlot.top() || box.bottom() > FPlot.bottom()) return FData.Points.size() + 1;
      const QRectF reach = box.adjusted(-Stroke(kPointRadius), -Stroke(kPointRadius), Stroke(kPointRadius),
                                        Stroke(kPointRadius));
      return static_cast<size_t>(
          std::count_if(FData.Points.begin(), FData.Points.end(),
                        [&](const TWeightTrendPoint& p) { return reach.contains(X(p.Day), Y(p.Kg)); }));
    };
    const QRectF above(left, at.y() - gap - height, width, height);
    const QRectF below(left, at.y() + gap, width, height);
    const QRectF box = hidden(below) < hidden(above) ? below : above;
    FSurface.FramedRect(box, clResultYellow, clGray, Stroke(1));
    FSurface.Text(box, Qt::AlignCenter, FData.Current, cfBold, clBlack);
  }

  // The figures in a column on the right of `area`; returns what is left for the plot.
  QRectF PaintFigures(const QRectF& area) {
    const double width = std::clamp(area.width() * 0.34, 90 * FScale, 230 * FScale);
    const QRectF column(area.right() - width, area.top(), width, area.height());
    double y = column.top();
    const double gap = 6 * FScale;
    auto paragraph = [&](const QString& text, TChartFace face, TColor color) {
      if (text.isEmpty()) return;
      const QRectF room(column.left(), y, column.width(), column.bottom() - y);
      y += FSurface.Text(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, face, color).height();
    };
    paragraph(FData.Current, cfBold, clBlack);
    y += gap;
    for (const TWeightTrendFigure& figure : FData.Figures) {
      const TColor color = figure.Alert ? clAlertRed : figure.Quiet ? clQuietGreen : clBlack;
      paragraph(figure.Text, figure.Alert ? cfBold : cfRegular, color);
      paragraph(figure.Flag, cfBold, color);
      y += gap;
    }
    return area.adjusted(0, 0, -(width + 10 * FScale), 0);
  }

  TChartSurface& FSurface;
  const QRectF FBounds;
  const TWeightTrendChartData& FData;
  const double FScale;
  QRectF FPlot;
  // Where the dates may reach: the chart's margins, under the weights and past the plot's end.
  double FAxisLeft = 0, FAxisRight = 0;
  double FFirstDay = 0, FLastDay = 1;
  double FLowKg = 0, FHighKg = 1, FStepKg = 1;
  std::vector<TTick> FTicks;
};

// `text` ended by a full stop, unless it already ends a sentence.
QString Sentence(const QString& text) {
  if (text.isEmpty() || text.endsWith(QLatin1Char('.'))) return text;
  return text + QLatin1Char('.');
}

}  // namespace

void TWeightTrendChart::Paint(QPainter& painter, const QRect& rect) const {
  painter.save();
  painter.fillRect(rect, Qt::white);
  painter.setRenderHint(QPainter::Antialiasing, true);
  TPainterChartSurface surface(painter);
  Paint(surface, QRectF(rect));
  painter.restore();
}

void TWeightTrendChart::Paint(TChartSurface& surface, const QRectF& rect) const {
  TTrendPainter(surface, rect, FData).Paint();
}

QString TWeightTrendChart::AccessibleName() const {
  if (FData.Points.empty() || FData.Current.isEmpty()) return FData.Title;
  return FData.Title + QStringLiteral(", ") + FData.Current;
}

QString TWeightTrendChart::AccessibleDescription() const {
  if (FData.Points.empty()) return Sentence(FData.Empty);
  QStringList sentences;
  sentences << Sentence(FData.Span) << Sentence(FData.BandLimits);
  for (const TWeightTrendFigure& figure : FData.Figures)
    sentences << Sentence(figure.Flag.isEmpty() ? figure.Text
                                                : figure.Text + QStringLiteral(", ") + figure.Flag);
  sentences.removeAll(QString());
  return sentences.join(QLatin1Char(' '));
}

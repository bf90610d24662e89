#include "chart/WeightTrendChart.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>

#include "chart/Chart.h"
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

struct TTick {
  double Day;
  QString Label;
};

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString TickLabel(const TTimeStep& step, const TDateTimeParts& d) {
  switch (step.Unit) {
    case tuDays:
      return TwoDigits(d.Day) + QLatin1Char('/') + TwoDigits(d.Month) + QLatin1Char('/') +
             TwoDigits(d.Year % 100);
    case tuMonths:
      return QString::fromUtf8(kMonthNames[d.Month - 1]) + QLatin1Char(' ') + QString::number(d.Year);
    case tuYears:
      break;
  }
  return QString::number(d.Year);
}

// The ticks of `step` from day `first` to day `last`: whole days, first days of months, 1 January.
std::vector<TTick> TimeTicks(const TTimeStep& step, double first, double last) {
  std::vector<TTick> ticks;
  const TDateTimeParts start = DecodeDateTime(std::floor(first));
  if (step.Unit == tuDays) {
    // Steps of a week or more fall on Mondays (day 0, 30 December 1899, was a Saturday).
    const double anchor = step.Count >= 7 ? 2 : 0;
    double day = anchor + std::ceil((first - anchor) / step.Count) * step.Count;
    for (; day <= last; day += step.Count) ticks.push_back({day, TickLabel(step, DecodeDateTime(day))});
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
    if (day >= first) ticks.push_back({day, TickLabel(step, parts)});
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
  TTrendPainter(QPainter& painter, const QRect& rect, const TWeightTrendChartData& data)
      : FPainter(painter),
        FBounds(rect),
        FData(data),
        FScale(std::max(0.5, rect.height() / kReferenceHeight)) {
    FFont = QFont(QtFontFamily(QStringLiteral("Arial")));
    FFont.setPixelSize(std::max(6, static_cast<int>(std::lround(kFontPixels * FScale))));
    FBold = FFont;
    FBold.setBold(true);
  }

  void Paint() {
    FPainter.fillRect(FBounds, Qt::white);
    FPainter.setRenderHint(QPainter::Antialiasing, true);
    FPainter.setFont(FFont);
    const QFontMetricsF metrics(FFont, FPainter.device());
    const double margin = kMargin * FScale;
    QRectF area = QRectF(FBounds).adjusted(margin, margin, -margin, -margin);
    if (!FData.Points.empty()) area = PaintFigures(area);
    LayoutWeightAxis();
    // Room for the weight labels on the left and the dates below.
    double widest = 0;
    for (double kg = FLowKg; kg <= FHighKg + FStepKg / 2; kg += FStepKg)
      widest = std::max(widest, metrics.horizontalAdvance(WeightLabel(kg)));
    FPlot = area.adjusted(widest + (kTickLength + 3) * FScale, metrics.height() / 2,
                          -metrics.horizontalAdvance(QStringLiteral("00")) / 2,
                          -(metrics.height() + (kTickLength + 2) * FScale));
    if (FPlot.width() < 10 || FPlot.height() < 10) return;
    LayoutTimeAxis(metrics);
    if (!FData.Points.empty()) PaintGrid(metrics);
    if (FData.HasBand) PaintBand();
    PaintAxes();
    if (FData.Points.empty()) {
      FPainter.setPen(ColorToQColor(clBlack));
      FPainter.drawText(FPlot, Qt::AlignCenter | Qt::TextWordWrap, FData.Empty);
      return;
    }
    PaintSeries();
    PaintCurrentLabel();
  }

private:
  double Stroke(double width) const { return width * FScale; }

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
  // step whose labels do not touch.
  void LayoutTimeAxis(const QFontMetricsF& metrics) {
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
    for (const TTimeStep& step : kTimeSteps) {
      const double days = step.Unit == tuDays     ? step.Count
                          : step.Unit == tuMonths ? 30.44 * step.Count
                                                  : 365.25 * step.Count;
      const QString sample = TickLabel(step, TDateTimeParts{2026, 9, 28});
      if (days * pixelsPerDay >= metrics.horizontalAdvance(sample) + 10 * FScale) {
        FTicks = TimeTicks(step, FFirstDay, FLastDay);
        return;
      }
    }
  }

  void PaintGrid(const QFontMetricsF& metrics) {
    FPainter.setPen(QPen(ColorToQColor(clTrendGrid), Stroke(1)));
    for (double kg = FLowKg; kg <= FHighKg + FStepKg / 2; kg += FStepKg)
      FPainter.drawLine(QPointF(FPlot.left(), Y(kg)), QPointF(FPlot.right(), Y(kg)));
    FPainter.setPen(ColorToQColor(clBlack));
    const double tick = Stroke(kTickLength);
    for (double kg = FLowKg; kg <= FHighKg + FStepKg / 2; kg += FStepKg) {
      FPainter.drawLine(QPointF(FPlot.left() - tick, Y(kg)), QPointF(FPlot.left(), Y(kg)));
      FPainter.drawText(QRectF(FBounds.left(), Y(kg) - metrics.height() / 2,
                               FPlot.left() - tick - 2 * FScale - FBounds.left(), metrics.height()),
                        Qt::AlignRight | Qt::AlignVCenter, WeightLabel(kg));
    }
    // The date labels are centred on their ticks and never drawn past the plot's ends.
    double freeFrom = -INFINITY;
    for (const TTick& t : FTicks) {
      const double x = X(t.Day);
      FPainter.drawLine(QPointF(x, FPlot.bottom()), QPointF(x, FPlot.bottom() + tick));
      const double width = metrics.horizontalAdvance(t.Label);
      const double left = std::clamp(x - width / 2, FPlot.left() - width / 2, FPlot.right() - width / 2);
      if (left < freeFrom) continue;
      FPainter.drawText(QRectF(left, FPlot.bottom() + tick + 1, width + 1, metrics.height()),
                        Qt::AlignLeft | Qt::AlignTop, t.Label);
      freeFrom = left + width + 6 * FScale;
    }
  }

  void PaintBand() {
    const double top = std::clamp(Y(FData.MaximalKg), FPlot.top(), FPlot.bottom());
    const double bottom = std::clamp(Y(FData.MinimalKg), FPlot.top(), FPlot.bottom());
    FPainter.fillRect(QRectF(FPlot.left(), top, FPlot.width(), bottom - top), ColorToQColor(clNormalBand));
    FPainter.setPen(QPen(ColorToQColor(clOrange), Stroke(2)));
    FPainter.drawLine(QPointF(FPlot.left(), Y(FData.IdealKg)), QPointF(FPlot.right(), Y(FData.IdealKg)));
  }

  void PaintAxes() {
    FPainter.setPen(QPen(ColorToQColor(clBlack), Stroke(1)));
    FPainter.drawLine(FPlot.bottomLeft(), FPlot.bottomRight());
    FPainter.drawLine(FPlot.bottomLeft(), FPlot.topLeft());
  }

  void PaintSeries() {
    QPolygonF line;
    line.reserve(static_cast<int>(FData.Points.size()));
    for (const TWeightTrendPoint& p : FData.Points) line << QPointF(X(p.Day), Y(p.Kg));
    FPainter.save();
    FPainter.setClipRect(
        FPlot.adjusted(-kLastPointRadius * FScale, -kLastPointRadius * FScale, kLastPointRadius * FScale, 0));
    FPainter.setPen(
        QPen(ColorToQColor(clTrendLine), Stroke(1.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    FPainter.drawPolyline(line);
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(ColorToQColor(clDarkRed));
    // Dots shrink when the visits crowd, so that the line between them still shows.
    const double spacing = FPlot.width() / static_cast<double>(line.size());
    const double radius = std::clamp(spacing * 0.6, Stroke(1.5), Stroke(kPointRadius));
    for (int i = 0; i + 1 < line.size(); ++i) FPainter.drawEllipse(line[i], radius, radius);
    const double lastRadius = Stroke(kLastPointRadius);
    FPainter.drawEllipse(line.back(), lastRadius, lastRadius);
    FPainter.restore();
  }

  // The current value in a mark above the last point (below it when there is no room), kept
  // inside the plot.
  void PaintCurrentLabel() {
    if (FData.Current.isEmpty()) return;
    const TWeightTrendPoint& last = FData.Points.back();
    const QPointF at(X(last.Day), Y(last.Kg));
    const double padding = 3 * FScale;
    const QFontMetricsF bold(FBold, FPainter.device());
    const double width = bold.horizontalAdvance(FData.Current) + 2 * padding;
    const double height = bold.height() + padding;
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
    FPainter.setPen(QPen(ColorToQColor(clGray), Stroke(1)));
    FPainter.setBrush(ColorToQColor(clResultYellow));
    FPainter.drawRect(box);
    FPainter.setFont(FBold);
    FPainter.setPen(ColorToQColor(clBlack));
    FPainter.drawText(box, Qt::AlignCenter, FData.Current);
    FPainter.setFont(FFont);
  }

  // The figures in a column on the right of `area`; returns what is left for the plot.
  QRectF PaintFigures(const QRectF& area) {
    const double width = std::clamp(area.width() * 0.34, 90 * FScale, 230 * FScale);
    const QRectF column(area.right() - width, area.top(), width, area.height());
    double y = column.top();
    const double gap = 6 * FScale;
    auto paragraph = [&](const QString& text, const QFont& font, TColor color) {
      if (text.isEmpty()) return;
      FPainter.setFont(font);
      FPainter.setPen(ColorToQColor(color));
      const QRectF room(column.left(), y, column.width(), column.bottom() - y);
      QRectF used;
      FPainter.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
      y += used.height();
    };
    paragraph(FData.Current, FBold, clBlack);
    y += gap;
    for (const TWeightTrendFigure& figure : FData.Figures) {
      const TColor color = figure.Alert ? clAlertRed : figure.Quiet ? clQuietGreen : clBlack;
      paragraph(figure.Text, figure.Alert ? FBold : FFont, color);
      paragraph(figure.Flag, FBold, color);
      y += gap;
    }
    FPainter.setFont(FFont);
    return area.adjusted(0, 0, -(width + 10 * FScale), 0);
  }

  QPainter& FPainter;
  const QRect FBounds;
  const TWeightTrendChartData& FData;
  const double FScale;
  QFont FFont;
  QFont FBold;
  QRectF FPlot;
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
  TTrendPainter(painter, rect, FData).Paint();
  painter.restore();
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

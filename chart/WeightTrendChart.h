#pragma once
// The weight trend chart of a patient: every visit's weight over its date on a real time axis
// (uneven gaps drawn uneven), the normal band shaded, the ideal-weight line, the visits as points
// joined by a line, the current value labelled, and beside the plot the figures of the last month
// and the last six months with their flags in words and colour. One paint routine, drawn through a
// chart surface (chart/ChartSurface.h): a QPainter on any paint device (a widget, an image, a
// printer), or a PDF page, where the same picture is written as vectors.
//
// The chart draws what it is given: the figures and flags, and their French words, are worked out
// without the toolkit by the worksheet's trend (worksheet/WeightTrend.h); outputs/WeightTrendData.h
// turns a trend into the value below.

#include <utility>
#include <vector>

#include <QChar>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;
class TChartSurface;

// One visit on the chart.
struct TWeightTrendPoint {
  // The exam date as days since 30 December 1899.
  double Day = 0;
  double Kg = 0;
  bool operator==(const TWeightTrendPoint&) const = default;
};

// One figure beside the plot: its text, the flag it raises in words (empty for none), and whether
// it is drawn in the alert colour. A figure that raises no flag but is good news (the weight in
// the normal band) is drawn in green when Quiet is true, otherwise in black.
struct TWeightTrendFigure {
  QString Text;
  QString Flag;
  bool Alert = false;
  bool Quiet = false;
  bool operator==(const TWeightTrendFigure&) const = default;
};

struct TWeightTrendChartData {
  // The visits in date order (oldest first).
  std::vector<TWeightTrendPoint> Points;
  // The normal band and the ideal weight; nothing of them is drawn when HasBand is false.
  bool HasBand = false;
  double MinimalKg = 0;
  double IdealKg = 0;
  double MaximalKg = 0;
  // The chart's name for assistive technology ("Évolution du poids").
  QString Title;
  // The label at the last point ("64,5 kg le 12/09/2026").
  QString Current;
  // The visits' count and dates, and the band's limits in words, for the description.
  QString Span;
  QString BandLimits;
  // Beside the plot, top to bottom.
  std::vector<TWeightTrendFigure> Figures;
  // The line drawn across an empty chart.
  QString Empty;
  // Between the units and the decimals of the weight axis' labels.
  QChar DecimalSeparator = QLatin1Char('.');
  bool operator==(const TWeightTrendChartData&) const = default;
};

class TWeightTrendChart {
public:
  TWeightTrendChart() = default;
  explicit TWeightTrendChart(TWeightTrendChartData data) : FData(std::move(data)) {}

  const TWeightTrendChartData& Data() const { return FData; }
  void SetData(TWeightTrendChartData data) { FData = std::move(data); }

  // Draws the whole chart laid out in `rect` on `painter`, on a white background: the same picture
  // on a widget, an image or a printer, its text and strokes sized from the rectangle's height (a
  // 300-pixel chart writes 11-pixel text). No points draws the empty axes and the Empty line; one
  // point, or points all on one day, draws them at the middle of a fortnight. The time axis is
  // dated at the finest step (days, weeks, fortnights, months, quarters, half-years, years,
  // decades...) whose labels, centred on their ticks and kept inside the chart, stand apart: a day
  // reads "14/09", a month "sept.", a year "2026", and under the days' and months' labels a second
  // line gives the year at the first tick and at each new year's first. Leaves the painter's
  // state as it found it.
  void Paint(QPainter& painter, const QRect& rect) const;
  // The same picture laid out in `rect` through `surface`, whose background is taken to be white
  // already (nothing fills it): the routine the painter's Paint draws through, for the outputs that
  // are not a paint device, such as a PDF page.
  void Paint(TChartSurface& surface, const QRectF& rect) const;

  // What assistive technology reads of the chart: the title with the current value as its name,
  // and every value it shows (the visits' span, the band, each figure with its flag) as its
  // description; for an empty chart the title and the Empty line.
  QString AccessibleName() const;
  QString AccessibleDescription() const;

private:
  TWeightTrendChartData FData;
};

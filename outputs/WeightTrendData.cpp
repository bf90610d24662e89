/*
 * Turns a weight trend and its formatted texts into the plain values the chart draws, converting
 * each UTF-8 string to a QString on the way.
 */
#include "outputs/WeightTrendData.h"

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

TWeightTrendChartData WeightTrendData(const TWeightTrend& trend, const TFormatSettings& settings) {
  const TWeightTrendTexts texts = WeightTrendTexts(trend, settings);
  TWeightTrendChartData data;
  data.Title = Text(texts.Title);
  data.Empty = Text(texts.Empty);
  data.DecimalSeparator = QLatin1Char(settings.DecimalSeparator);
  for (const TWeightVisit& visit : trend.Visits)
    data.Points.push_back({static_cast<double>(visit.ExamDay), visit.PoidsKg});
  data.HasBand = trend.HasBand;
  data.MinimalKg = trend.MinimalKg;
  data.IdealKg = trend.IdealKg;
  data.MaximalKg = trend.MaximalKg;
  // An empty trend leaves here with its title, Empty text and band values set, but without current
  // weight, span or figures.
  if (trend.Empty()) return data;
  data.Current = Text(texts.Current);
  data.Span = Text(texts.Span);
  data.BandLimits = Text(texts.BandLimits);
  data.Figures.push_back({Text(texts.Month), Text(texts.MonthFlag), trend.Month.Alert, false});
  data.Figures.push_back({Text(texts.HalfYear), Text(texts.HalfYearFlag), trend.HalfYear.Alert, false});
  if (trend.HasBand) {
    // Exactly one of the figure's two flags is true: the alert outside the band, otherwise the
    // last one.
    const bool outside = trend.Band == bpBelow || trend.Band == bpAbove;
    data.Figures.push_back({Text(texts.Band), QString(), outside, !outside});
  }
  return data;
}

/*
 * Builds a weight trend from unordered visits and words it in French. ComputeWeightTrend filters
 * and sorts the visits first, because the band, the reference search and the changes all take the
 * final element as the last visit. The band comes from the worksheet's computation, and each
 * period's change from ChangeOver. WeightTrendTexts then only formats the finished trend and
 * decides no flag itself.
 */
#include "worksheet/WeightTrend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Exception.h"
#include "platform/NumberFormat.h"
#include "worksheet/WeightComputation.h"

namespace {

// Percentages are compared with this much slack, so that a loss of exactly 5 % that binary
// arithmetic puts a hair below 5 still counts.
constexpr double kPercentSlack = 1e-9;

// 1 January of year 1 and 31 December 9999, the calendar's ends: a visit dated outside it has no
// date to show.
constexpr int32_t kFirstCalendarDay = -693593;
constexpr int32_t kLastCalendarDay = 2958465;

// The empty check matters because all_of is true for an empty range.
bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The reference visit of a period of `days` before the last visit (see kMonthDays), or nullptr.
const TWeightVisit* ReferenceVisit(const std::vector<TWeightVisit>& visits, int32_t days) {
  // Needs a non-empty list in ascending day order, since back() must be the latest visit.
  const int32_t last = visits.back().ExamDay;
  // Integer halves give 15 to 45 days for a period of 30, and 91 to 273 for 182.
  const int32_t nearest = days / 2, farthest = days + days / 2;
  const TWeightVisit* best = nullptr;
  int32_t bestDistance = 0;
  for (const TWeightVisit& visit : visits) {
    // Sorting keeps this at zero or more. The last visit has 0, which is under `nearest`, so it
    // cannot be its own reference.
    const int32_t before = last - visit.ExamDay;
    if (before < nearest || before > farthest) continue;
    const int32_t distance = std::abs(before - days);
    // Visits come oldest first, so keeping the first of equal distances keeps the older one.
    if (best == nullptr || distance < bestDistance) {
      best = &visit;
      bestDistance = distance;
    }
  }
  return best;
}

TWeightChange ChangeOver(const std::vector<TWeightVisit>& visits, int32_t days, double lossPercent) {
  TWeightChange change;
  const TWeightVisit* reference = ReferenceVisit(visits, days);
  if (reference == nullptr) return change;
  change.Known = true;
  change.ReferenceDay = reference->ExamDay;
  change.ReferenceKg = reference->PoidsKg;
  change.Kg = visits.back().PoidsKg - reference->PoidsKg;
  // The division relies on ComputeWeightTrend having dropped weights of zero or less. From 80 kg
  // to 76 kg, Kg is -4 and Percent is -5, which raises the alert for a 5 % threshold.
  change.Percent = change.Kg / reference->PoidsKg * 100;
  change.Alert = change.Percent <= -lossPercent + kPercentSlack;
  return change;
}

std::string Kilograms(double kg, const TFormatSettings& settings) {
  return FormatFloat("0.0", kg, settings) + "\u00A0kg";
}

// A signed figure with one decimal: "+1,5", "-2,0", "0,0". With `truncate`, the decimal is cut
// towards zero instead of rounded.
std::string Signed(double value, bool truncate, const TFormatSettings& settings) {
  double shown = value;
  // The slack is scaled by 10 like the value and pushes away from zero before the cut. So -4.97
  // becomes -49.7, then -49, and shows as 4.9 with a minus, while a -5 stored a hair short still
  // reaches -50 and shows as 5.0.
  if (truncate) shown = std::trunc(value * 10 + std::copysign(kPercentSlack * 10, value)) / 10;
  const std::string digits = FormatFloat("0.0", std::fabs(shown), settings);
  // Comparing the formatted texts drops the sign from anything that displays as zero, so -0.04
  // does not appear as a negative zero.
  if (digits == FormatFloat("0.0", 0.0L, settings)) return digits;
  return (shown < 0 ? "-" : "+") + digits;
}

std::string Date(int32_t day, const TFormatSettings& settings) {
  return FormatShortDate(DecodeDateTime(day), settings);
}

std::string ChangeText(const char* period, const TWeightChange& change, const TFormatSettings& settings) {
  std::string text = std::string(period) + "\u00A0: ";
  if (!change.Known) return text + "pas de visite comparable";
  return text + Signed(change.Kg, false, settings) + "\u00A0kg (" + Signed(change.Percent, true, settings) +
         "\u00A0%)";
}

}  // namespace

int32_t ExamDayFromIsoDate(std::string_view iso) {
  const EConvertError refusal("'" + std::string(iso) + "' n'est pas une date ISO correcte");
  // The length is tested first, which keeps the indexing and substr calls in range. Requiring
  // digits also keeps out the signs and leading spaces that stoi would accept.
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-' || !Digits(iso.substr(0, 4)) ||
      !Digits(iso.substr(5, 2)) || !Digits(iso.substr(8, 2)))
    throw refusal;
  TDateTimeParts parts;
  parts.Year = std::stoi(std::string(iso.substr(0, 4)));
  parts.Month = std::stoi(std::string(iso.substr(5, 2)));
  parts.Day = std::stoi(std::string(iso.substr(8, 2)));
  // February is listed with 29 days, and the leap test below refuses the 29th in other years: 1900
  // is not a leap year, 2000 is.
  static constexpr int kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (parts.Year % 4 == 0 && parts.Year % 100 != 0) || parts.Year % 400 == 0;
  // The month range is checked before the table is indexed; short-circuit evaluation makes that
  // order necessary.
  if (parts.Year < 1 || parts.Month < 1 || parts.Month > 12 || parts.Day < 1 ||
      parts.Day > kDaysIn[parts.Month - 1] || (parts.Month == 2 && parts.Day == 29 && !leap))
    throw refusal;
  return static_cast<int32_t>(EncodeDateTime(parts));
}

TWeightTrend ComputeWeightTrend(std::vector<TWeightVisit> visits, const TFormatSettings& settings) {
  TWeightTrend trend;
  // The finiteness test is needed beside the sign test because NaN <= 0 is false and would let a
  // NaN through.
  std::erase_if(visits, [](const TWeightVisit& v) {
    return !std::isfinite(v.PoidsKg) || v.PoidsKg <= 0 || v.ExamDay < kFirstCalendarDay ||
           v.ExamDay > kLastCalendarDay;
  });
  std::stable_sort(visits.begin(), visits.end(),
                   [](const TWeightVisit& a, const TWeightVisit& b) { return a.ExamDay < b.ExamDay; });
  trend.Visits = std::move(visits);
  if (trend.Visits.empty()) return trend;

  // Searches from the newest visit back, so a last visit without a height borrows the latest
  // earlier one, while the weight compared is still the last visit's.
  const auto measured = std::find_if(trend.Visits.rbegin(), trend.Visits.rend(),
                                     [](const TWeightVisit& v) { return v.TailleCm > 0; });
  if (measured != trend.Visits.rend()) {
    // Only the three kept weights are used here. They depend on the height and the settings; the
    // weight passed affects just the index and differential texts.
    const TWeightResults results = ComputeWeightResults(measured->TailleCm, trend.Last().PoidsKg, settings);
    trend.HasBand = true;
    trend.BandTailleCm = measured->TailleCm;
    trend.MinimalKg = results.PoidsMinimal;
    trend.IdealKg = results.PoidsIdeal;
    trend.MaximalKg = results.PoidsMaximal;
    const double last = trend.Last().PoidsKg;
    // A weight equal to either limit counts as inside.
    trend.Band = last < trend.MinimalKg ? bpBelow : last > trend.MaximalKg ? bpAbove : bpInside;
  }
  trend.Month = ChangeOver(trend.Visits, kMonthDays, kMonthLossPercent);
  trend.HalfYear = ChangeOver(trend.Visits, kHalfYearDays, kHalfYearLossPercent);
  return trend;
}

TWeightTrendTexts WeightTrendTexts(const TWeightTrend& trend, const TFormatSettings& settings) {
  TWeightTrendTexts texts;
  texts.Title = "Évolution du poids";
  texts.Empty = "Aucune visite enregistrée";
  // Title and Empty are filled for every trend; the remaining texts need a last visit.
  if (trend.Empty()) return texts;
  const TWeightVisit& last = trend.Last();
  texts.Current = Kilograms(last.PoidsKg, settings) + " le " + Date(last.ExamDay, settings);
  texts.Month = ChangeText("1\u00A0mois", trend.Month, settings);
  texts.HalfYear = ChangeText("6\u00A0mois", trend.HalfYear, settings);
  if (trend.Month.Alert) texts.MonthFlag = kMonthLossFlag;
  if (trend.HalfYear.Alert) texts.HalfYearFlag = kHalfYearLossFlag;
  if (trend.HasBand) {
    // The limits are shown with one decimal, whereas Band was decided on the values read back from
    // two-decimal texts.
    const std::string limits =
        FormatFloat("0.0", trend.MinimalKg, settings) + " à " + Kilograms(trend.MaximalKg, settings);
    const std::string_view words = trend.Band == bpBelow   ? kBelowBandFlag
                                   : trend.Band == bpAbove ? kAboveBandFlag
                                                           : kInsideBandText;
    texts.Band = std::string(words) + " (" + limits + ")";
    texts.BandLimits = "Normale " + limits + ", poids idéal " + Kilograms(trend.IdealKg, settings);
  }
  // At least 1 here, so front() is valid; the sorted order makes it the earliest date.
  const size_t count = trend.Visits.size();
  if (count == 1)
    texts.Span = "1 visite le " + Date(last.ExamDay, settings);
  else
    texts.Span = std::to_string(count) + " visites du " + Date(trend.Visits.front().ExamDay, settings) +
                 " au " + Date(last.ExamDay, settings);
  return texts;
}

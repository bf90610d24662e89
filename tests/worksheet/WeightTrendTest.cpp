// The weight trend without the toolkit: which visit each period compares with, the flags at their
// thresholds, the band for the latest height, and the French texts.

#include "worksheet/WeightTrend.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/support/ExpectThrow.h"

namespace {

// Default settings, which write a decimal point, as in "+1.5" below.
const TFormatSettings kDot;

TFormatSettings French() {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = "\u202F";
  return settings;
}

// Day 0 of the cases: 1 June 2026.
const int32_t kDay0 = ExamDayFromIsoDate("2026-06-01");

// A visit `day` days after day 0. A height of 0 stands for a visit at which none was measured.
TWeightVisit At(int32_t day, double kg, int32_t cm = 170) { return {kDay0 + day, cm, kg}; }

// Days count from 30 December 1899, which is day 0. The refused texts cover a 29 February outside
// a leap year, month 13, day 0, a one-digit month, a trailing blank, nothing at all and the wrong
// separators, so both the shape and the calendar are checked.
TEST(WeightTrend, IsoDates) {
  EXPECT_EQ(ExamDayFromIsoDate("1899-12-30"), 0);
  EXPECT_EQ(ExamDayFromIsoDate("2003-12-13"), 37968);
  EXPECT_EQ(ExamDayFromIsoDate("2024-02-29") + 1, ExamDayFromIsoDate("2024-03-01"));
  for (const char* refused :
       {"2026-02-29", "2026-13-01", "2026-00-10", "2026-6-01", "2026-06-01 ", "", "2026/06/01"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW_MSG(ExamDayFromIsoDate(refused), EConvertError,
                     "'" + std::string(refused) + "' n'est pas une date ISO correcte");
  }
}

// Each case: visits (days from day 0, kg), then what each period finds: the reference's day (-1:
// none), the percentage and whether the loss is flagged.
struct TChangeCase {
  // Shown by SCOPED_TRACE when the case fails.
  const char* Name;
  std::vector<TWeightVisit> Visits;
  // When a reference is -1, the percentage and flag beside it are placeholders that are not
  // compared.
  int32_t MonthReference;
  double MonthPercent;
  bool MonthAlert;
  int32_t HalfYearReference;
  double HalfYearPercent;
  bool HalfYearAlert;
};

// Every change runs from an earlier visit to the last one, as a percentage of the earlier weight.
// In the nearest-visit case the gaps to day 38 are 38 and 28 days; 28 is closer to 30, so day 10
// is the reference and 80 to 76 kg gives -5 %. In the tie the gaps are 35 and 25 days, both 5 away
// from 30, and the older visit gives -5 %, where day 10 would give about -15.6 %.
TEST(WeightTrend, ReferenceVisitsAndLossFlags) {
  const TChangeCase cases[] = {
      {"one visit: a point, no change", {At(0, 70)}, -1, 0, false, -1, 0, false},
      {"exactly 5 % in exactly 30 days is flagged", {At(0, 100), At(30, 95)}, 0, -5, true, -1, 0, false},
      {"exactly 5 % where binary arithmetic falls short",
       {At(0, 50.4), At(30, 47.88)},
       0,
       -5,
       true,
       -1,
       0,
       false},
      {"4.9 % is not", {At(0, 100), At(30, 95.1)}, 0, -4.9, false, -1, 0, false},
      {"a gain is never flagged", {At(0, 60), At(30, 66)}, 0, 10, false, -1, 0, false},
      {"15 days before is the month's nearest end",
       {At(0, 70), At(15, 66)},
       0,
       -100.0 * 4 / 70,
       true,
       -1,
       0,
       false},
      {"14 days is too recent", {At(0, 70), At(14, 66)}, -1, 0, false, -1, 0, false},
      {"45 days is the month's farthest end",
       {At(0, 70), At(45, 66)},
       0,
       -100.0 * 4 / 70,
       true,
       -1,
       0,
       false},
      {"46 days is too old for the month", {At(0, 70), At(46, 66)}, -1, 0, false, -1, 0, false},
      {"the visit nearest to 30 days wins", {At(0, 90), At(10, 80), At(38, 76)}, 10, -5, true, -1, 0, false},
      {"a tie keeps the older visit", {At(0, 80), At(10, 90), At(35, 76)}, 0, -5, true, -1, 0, false},
      {"10 % in 182 days", {At(0, 80), At(182, 72)}, -1, 0, false, 0, -10, true},
      {"9.9 % in six months is not", {At(0, 80), At(182, 72.08)}, -1, 0, false, 0, -9.9, false},
      {"six months reach from 91 to 273 days",
       {At(0, 80), At(90, 79), At(363, 70)},
       -1,
       0,
       false,
       90,
       -100.0 * 9 / 79,
       true},
      {"both periods from one series",
       {At(0, 80), At(150, 76), At(182, 74), At(212, 70)},
       182,
       -100.0 * 4 / 74,
       true,
       0,
       -12.5,
       true},
  };
  // The last case traced: from day 212, day 182 lies 30 days back and serves the month, 74 to 70
  // kg. Day 0 lies 212 days back and serves the half-year, 80 to 70 kg or -12.5 %, since day 150,
  // 62 days back, is under the 91-day limit.
  for (const TChangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWeightTrend trend = ComputeWeightTrend(c.Visits, kDot);
    auto check = [](const TWeightChange& change, int32_t reference, double percent, bool alert) {
      EXPECT_EQ(change.Known, reference >= 0);
      if (reference < 0) return;
      EXPECT_EQ(change.ReferenceDay, kDay0 + reference);
      // A tolerance, since percentages such as -100 * 4 / 70 have no exact binary value.
      EXPECT_NEAR(change.Percent, percent, 1e-9);
      EXPECT_EQ(change.Alert, alert);
    };
    check(trend.Month, c.MonthReference, c.MonthPercent, c.MonthAlert);
    check(trend.HalfYear, c.HalfYearReference, c.HalfYearPercent, c.HalfYearAlert);
  }
}

// Six visits go in and three remain: the zero weight, the NaN and the impossible date are dropped
// before sorting. Visits of one day must keep the order they were given in, because the last of
// them becomes the current weight.
TEST(WeightTrend, OrderSameDayVisitsAndUnusableWeights) {
  // Given out of order, with two visits on the last day, a weight of 0, one not a number and a
  // date past the calendar's end.
  const TWeightTrend trend = ComputeWeightTrend(
      {At(30, 71), At(0, 80), At(30, 76), At(10, 0), At(20, std::nan("")), {2958466, 170, 70}}, kDot);
  ASSERT_EQ(trend.Visits.size(), 3u);
  EXPECT_EQ(trend.Visits[0], At(0, 80));
  EXPECT_EQ(trend.Visits[1], At(30, 71));
  EXPECT_EQ(trend.Visits[2], At(30, 76));  // the last given of the day is the last visit
  // A visit of the same day is never a reference: the month compares the last with day 0.
  EXPECT_EQ(trend.Month.ReferenceDay, kDay0);
  // 76 - 80; taking 71 as the current weight would give -9.
  EXPECT_DOUBLE_EQ(trend.Month.Kg, -4);
  // With both visits on one day there is no earlier day to compare with, so the change stays
  // unknown.
  EXPECT_FALSE(ComputeWeightTrend({At(5, 70), At(5, 60)}, kDot).Month.Known);
}

// The band is judged against the limits as displayed, both included: at 170 cm they are 52.02 and
// 72.25, so 52.01 is below and 72.26 above. A last visit without a height borrows the latest one
// known: 180 cm gives 58.32 to 81 kg, and 60 kg is inside. Without any height there is no band.
TEST(WeightTrend, BandForTheLatestHeight) {
  struct {
    const char* Name;
    std::vector<TWeightVisit> Visits;
    bool HasBand;
    int32_t Cm;
    TBandPosition Band;
  } cases[] = {
      {"inside", {At(0, 60, 160), At(10, 64, 170)}, true, 170, bpInside},
      {"at the minimal weight is inside", {At(0, 52.02)}, true, 170, bpInside},
      {"below", {At(0, 52.01)}, true, 170, bpBelow},
      {"above", {At(0, 72.26)}, true, 170, bpAbove},
      {"the last height measured", {At(0, 60, 180), At(10, 60, 0)}, true, 180, bpInside},
      {"no height at all", {At(0, 60, 0)}, false, 0, bpUnknown},
      {"no visits", {}, false, 0, bpUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWeightTrend trend = ComputeWeightTrend(c.Visits, kDot);
    EXPECT_EQ(trend.HasBand, c.HasBand);
    EXPECT_EQ(trend.BandTailleCm, c.Cm);
    EXPECT_EQ(trend.Band, c.Band);
  }
  // The worksheet's weights as displayed: 170 cm gives 52.02, 62.14 and 72.25.
  const TWeightTrend trend = ComputeWeightTrend({At(0, 60)}, French());
  // The trend holds the rounded weights whatever the decimal separator: 21.5 x 2.89 is 62.135,
  // kept as 62.14.
  EXPECT_DOUBLE_EQ(trend.MinimalKg, 52.02);
  EXPECT_DOUBLE_EQ(trend.IdealKg, 62.14);
  EXPECT_DOUBLE_EQ(trend.MaximalKg, 72.25);
}

// The last visit is day 212, 30 December. The month compares it with day 182: -2.8 kg of 50.4 is
// -5.55 %, cut to -5,5. The half-year compares it with day 0: -8.4 kg of 56 is -15 %. Kilograms
// are rounded rather than cut, so the limit 72.25 reads 72,3.
TEST(WeightTrend, FrenchTexts) {
  const TWeightTrendTexts texts =
      WeightTrendTexts(ComputeWeightTrend({At(0, 56), At(182, 50.4), At(212, 47.6)}, French()), French());
  EXPECT_EQ(texts.Current, "47,6\u00A0kg le 30/12/2026");
  EXPECT_EQ(texts.Month, "1\u00A0mois\u00A0: -2,8\u00A0kg (-5,5\u00A0%)");
  EXPECT_EQ(texts.MonthFlag, "perte de 5\u00A0% ou plus en 1\u00A0mois");
  EXPECT_EQ(texts.HalfYear, "6\u00A0mois\u00A0: -8,4\u00A0kg (-15,0\u00A0%)");
  EXPECT_EQ(texts.HalfYearFlag, "perte de 10\u00A0% ou plus en 6\u00A0mois");
  EXPECT_EQ(texts.Band, "Poids sous la normale (52,0 à 72,3\u00A0kg)");
  EXPECT_EQ(texts.BandLimits, "Normale 52,0 à 72,3\u00A0kg, poids idéal 62,1\u00A0kg");
  EXPECT_EQ(texts.Span, "3 visites du 01/06/2026 au 30/12/2026");

  // A single visit; a gain; a percentage cut towards zero, so 4.96 % does not read as 5,0 %.
  const TWeightTrendTexts one = WeightTrendTexts(ComputeWeightTrend({At(0, 64.5, 0)}, French()), French());
  EXPECT_EQ(one.Span, "1 visite le 01/06/2026");
  EXPECT_EQ(one.Month, "1\u00A0mois\u00A0: pas de visite comparable");
  // The height of 0 leaves no band to describe.
  EXPECT_EQ(one.Band, "");
  EXPECT_EQ(WeightTrendTexts(ComputeWeightTrend({At(0, 60), At(30, 61.5)}, kDot), kDot).Month,
            "1\u00A0mois\u00A0: +1.5\u00A0kg (+2.5\u00A0%)");
  const TWeightTrendTexts near =
      WeightTrendTexts(ComputeWeightTrend({At(0, 100), At(30, 95.04)}, kDot), kDot);
  // -4.96 kg rounds to -5.0 while -4.96 % is cut to -4.9, so the percentage shown never reaches
  // the threshold unless the flag is raised too.
  EXPECT_EQ(near.Month, "1\u00A0mois\u00A0: -5.0\u00A0kg (-4.9\u00A0%)");
  EXPECT_EQ(near.MonthFlag, "");
  EXPECT_EQ(WeightTrendTexts(ComputeWeightTrend({}, kDot), kDot).Empty, "Aucune visite enregistrée");
}

}  // namespace

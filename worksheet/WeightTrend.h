#pragma once
// A patient's weight over their visits: the series in date order, the normal band and the ideal
// weight for the latest height (through the worksheet's computation), the change over the last
// month and the last six months, and the flags a physician watches for: a loss of at least 5 % in
// one month or 10 % in six months (the weight-loss criterion of undernutrition of the Haute
// Autorité de santé: its recommendations of 2019 for children and adults and of 2021 for people
// aged 70 and over; GLIM's own thresholds, 5 % within six months, are not these), and a weight
// outside the normal band. The French texts the trend chart and its
// accessible description show come from here too.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FormatSettings.h"

// One visit as the trend reads it.
struct TWeightVisit {
  // The exam date as days since 30 December 1899 (the whole part of a TDateTime).
  int32_t ExamDay = 0;
  // The height in centimetres; 0 when it was not measured at that visit.
  int32_t TailleCm = 0;
  double PoidsKg = 0;
  friend bool operator==(const TWeightVisit&, const TWeightVisit&) = default;
};

// The exam day of an ISO 8601 calendar date "yyyy-mm-dd". Throws EConvertError
// "'<text>' n'est pas une date ISO correcte" for any other text or a date not in the calendar.
int32_t ExamDayFromIsoDate(std::string_view iso);

// The change from a reference visit to the last visit.
struct TWeightChange {
  // Whether a reference visit was found; when false the other members are 0.
  bool Known = false;
  int32_t ReferenceDay = 0;
  double ReferenceKg = 0;
  // Last weight minus reference weight, and that difference as a percentage of the reference.
  double Kg = 0;
  double Percent = 0;
  // A loss that reaches the period's threshold (5 % for the month, 10 % for six months).
  bool Alert = false;
};

// How the weight stands against the normal band.
enum TBandPosition { bpUnknown, bpBelow, bpInside, bpAbove };

// The days and thresholds of the two periods. The reference visit of a period of P days is the
// visit nearest to P days before the last visit, among the visits from P/2 to 3P/2 days before it
// (both ends included; on a tie, the older one): a visit about a month ago serves for the month
// even when the visits are four or five weeks apart, while a visit a year ago says nothing about
// the last month. No such visit: no change for that period.
inline constexpr int32_t kMonthDays = 30;
inline constexpr int32_t kHalfYearDays = 182;
inline constexpr double kMonthLossPercent = 5;
inline constexpr double kHalfYearLossPercent = 10;

struct TWeightTrend {
  // The visits with a weight (finite and above 0) and a date in the calendar (years 1 to 9999), by
  // exam day; visits of the same day keep the
  // order they were given in, so the last one given is the last visit.
  std::vector<TWeightVisit> Visits;
  // The normal band and the ideal weight (as the worksheet displays them, read back) for the
  // latest height: the last visit's, or the latest earlier visit's when it has none. HasBand is
  // false when no visit has a height.
  bool HasBand = false;
  int32_t BandTailleCm = 0;
  double MinimalKg = 0;
  double IdealKg = 0;
  double MaximalKg = 0;
  TWeightChange Month;
  TWeightChange HalfYear;
  // The last weight against the band (bpUnknown without a band or without visits).
  TBandPosition Band = bpUnknown;

  bool Empty() const { return Visits.empty(); }
  const TWeightVisit& Last() const { return Visits.back(); }  // only when not Empty()
};

// The trend of `visits`, in any order. `settings` gives the separators the worksheet's computation
// displays and reads back its weights with.
TWeightTrend ComputeWeightTrend(std::vector<TWeightVisit> visits, const TFormatSettings& settings);

// The texts of a trend, in French, numbers with the separators of the settings given. Weights have
// one decimal ("64,5 kg"), changes a sign and one decimal for the kilograms and the percentage,
// the percentage cut towards zero so that a figure shown as 5,0 % has reached 5 %.
struct TWeightTrendTexts {
  // "Évolution du poids", the chart's name.
  std::string Title;
  // "Aucune visite enregistrée" for an empty trend.
  std::string Empty;
  // "64,5 kg le 12/09/2026"; empty for an empty trend.
  std::string Current;
  // "1 mois : -2,4 kg (-3,6 %)", or "1 mois : pas de visite comparable".
  std::string Month;
  std::string HalfYear;
  // The flags in words; empty when not raised: "perte de 5 % ou plus en 1 mois",
  // "perte de 10 % ou plus en 6 mois".
  std::string MonthFlag;
  std::string HalfYearFlag;
  // "Poids sous la normale (52,0 à 72,3 kg)", "Poids dans la normale (...)", "Poids au-dessus de
  // la normale (...)"; empty without a band.
  std::string Band;
  // "Normale 52,0 à 72,3 kg, poids idéal 62,1 kg"; empty without a band.
  std::string BandLimits;
  // "5 visites du 03/01/2026 au 12/09/2026", "1 visite le 12/09/2026"; empty for an empty trend.
  std::string Span;
};

TWeightTrendTexts WeightTrendTexts(const TWeightTrend& trend, const TFormatSettings& settings);

// The flag words alone, as the help page and the texts above write them.
inline constexpr std::string_view kMonthLossFlag = "perte de 5\u00A0% ou plus en 1\u00A0mois";
inline constexpr std::string_view kHalfYearLossFlag = "perte de 10\u00A0% ou plus en 6\u00A0mois";
inline constexpr std::string_view kBelowBandFlag = "Poids sous la normale";
inline constexpr std::string_view kInsideBandText = "Poids dans la normale";
inline constexpr std::string_view kAboveBandFlag = "Poids au-dessus de la normale";

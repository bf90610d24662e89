/*
 * Turns a height in centimetres and a weight into the worksheet's figures, first as plain
 * functions over the squared height, then as one run that formats them. ComputeWeightResults
 * squares the height once, passes it to the weight and index functions, and rounds their results
 * into texts. The stored weights come from those texts, not from the unrounded figures.
 */
#include "worksheet/WeightComputation.h"

#include "platform/NumberFormat.h"

namespace {

// A 32-bit product that wraps on overflow instead of being undefined.
int32_t Product32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

long double PerSquareMetre(long double value) {
  return value / static_cast<long double>(kSquareCentimetresPerSquareMetre);
}

}  // namespace

int32_t SquaredHeight(int32_t tailleCm) { return Product32(tailleCm, tailleCm); }

long double IdealWeight(int32_t squaredHeight) {
  return PerSquareMetre(static_cast<long double>(squaredHeight) * static_cast<long double>(kIdealIndex));
}

long double MinimalWeight(int32_t squaredHeight) {
  // The product is complete before it widens to long double: 170 cm gives 28900 x 18 = 520200,
  // then 52.02.
  return PerSquareMetre(Product32(squaredHeight, kMinimalIndex));
}

long double MaximalWeight(int32_t squaredHeight) {
  return PerSquareMetre(Product32(squaredHeight, kMaximalIndex));
}

long double BodyMassIndex(double poidsActuel, int32_t squaredHeight) {
  return static_cast<long double>(poidsActuel) / PerSquareMetre(squaredHeight);
}

long double DifferentialWeight(double poidsActuel, double poidsIdeal) {
  return static_cast<long double>(poidsActuel) - static_cast<long double>(poidsIdeal);
}

TWeightResults ComputeWeightResults(int32_t tailleCm, double poidsActuel, const TFormatSettings& settings) {
  auto display = [&](long double value) { return FormatFloat("0.00", value, settings); };
  auto readBack = [&](const std::string& text) { return static_cast<double>(StrToFloat(text, settings)); };
  const int32_t s = SquaredHeight(tailleCm);
  TWeightResults results;
  results.IdealWeight = display(IdealWeight(s));
  results.MinimalWeight = display(MinimalWeight(s));
  results.MaximalWeight = display(MaximalWeight(s));
  results.BodyMassIndex = display(BodyMassIndex(poidsActuel, s));
  // Display and read-back share the same settings, so the decimal separator written is the one
  // expected. This must precede the differential, which subtracts PoidsIdeal.
  results.PoidsIdeal = readBack(results.IdealWeight);
  results.PoidsMinimal = readBack(results.MinimalWeight);
  results.PoidsMaximal = readBack(results.MaximalWeight);
  results.DifferentialWeight = display(DifferentialWeight(poidsActuel, results.PoidsIdeal));
  return results;
}

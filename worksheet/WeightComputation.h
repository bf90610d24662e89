#pragma once
// The arithmetic of the weight worksheet. The ideal, minimal and maximal weights are the weights
// that give a body-mass index of 21.5, 18 and 25 at the patient's height. Products of whole numbers
// are 32-bit integer products; everything else is computed in extended precision (long double), so
// that 170 cm gives an ideal weight of exactly 62.135 before rounding for display.

#include <cstdint>
#include <string>

#include "platform/FormatSettings.h"

// The constants as the worksheet stores them; each is exact in its type.
inline constexpr float kIdealIndex = 21.5f;
inline constexpr int32_t kMinimalIndex = 18;
inline constexpr int32_t kMaximalIndex = 25;
inline constexpr float kSquareCentimetresPerSquareMetre = 10000.0f;

// `tailleCm` squared, a 32-bit product (wrapping like the machine's, never undefined).
int32_t SquaredHeight(int32_t tailleCm);

// squaredHeight x 21.5 / 10000, the product taken in floating point.
long double IdealWeight(int32_t squaredHeight);
// (squaredHeight x 18) / 10000 and (squaredHeight x 25) / 10000, the products taken in integers.
long double MinimalWeight(int32_t squaredHeight);
long double MaximalWeight(int32_t squaredHeight);
// poidsActuel / (squaredHeight / 10000).
long double BodyMassIndex(double poidsActuel, int32_t squaredHeight);
// poidsActuel - poidsIdeal.
long double DifferentialWeight(double poidsActuel, double poidsIdeal);

// What one computation gives the worksheet: the five result texts as displayed ("0.00" with the
// user's decimal separator) and the three weights kept beside them. The kept weights are the
// displayed texts read back, so the differential starts from the ideal weight as shown.
struct TWeightResults {
  std::string IdealWeight;
  std::string MinimalWeight;
  std::string MaximalWeight;
  std::string BodyMassIndex;
  std::string DifferentialWeight;
  double PoidsIdeal = 0;
  double PoidsMinimal = 0;
  double PoidsMaximal = 0;
};

// The whole computation from the height in centimetres and the current weight in kilograms, as
// the "Calculer" command runs it; the window and a run without a window both use it. Reading the
// two measurements from their texts is the caller's first step (StrToInt, StrToFloat), so that a
// weight text that does not read stops the computation after the height was taken.
TWeightResults ComputeWeightResults(int32_t tailleCm, double poidsActuel, const TFormatSettings& settings);

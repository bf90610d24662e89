#pragma once
// Rounding as the layout does it everywhere: to the nearest integer, a half going to the even
// neighbour (19.5 gives 20, 18.5 gives 18), whatever the floating-point unit's mode.

#include <cmath>

inline int RoundHalfEven(double value) {
  const double below = std::floor(value);
  const double rest = value - below;
  if (rest > 0.5) return static_cast<int>(below) + 1;
  if (rest < 0.5) return static_cast<int>(below);
  return std::fmod(below, 2.0) == 0 ? static_cast<int>(below) : static_cast<int>(below) + 1;
}

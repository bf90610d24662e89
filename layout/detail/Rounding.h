#pragma once
// Rounding as the layout does it everywhere: to the nearest integer, a half going to the even
// neighbour (19.5 gives 20, 18.5 gives 18), whatever the floating-point unit's mode.

#include "pdf/PdfTypes.h"

// The PDF writer's rounding, so that the layout and the page canvas can never round apart.
inline int RoundHalfEven(double value) { return static_cast<int>(RoundHalfToEven(value)); }

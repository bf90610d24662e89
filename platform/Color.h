#pragma once
// The program's colour values: 32-bit signed integers whose lowest byte is red, the next green and
// the next blue (0x00BBGGRR). clNone is no colour at all: nothing is filled or drawn with it.

#include <cstdint>

using TColor = std::int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;

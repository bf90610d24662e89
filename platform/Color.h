#pragma once
// The program's colour values: 32-bit signed integers whose lowest byte is red, the next green and
// the next blue (0x00BBGGRR). clNone is no colour at all: nothing is filled or drawn with it.

#include <cstdint>

using TColor = std::int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;

// The colour value of red, green and blue components (each 0 to 255).
constexpr TColor RgbColor(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

// The plain colours.
inline constexpr TColor clBlack = RgbColor(0, 0, 0);
inline constexpr TColor clWhite = RgbColor(255, 255, 255);
inline constexpr TColor clGray = RgbColor(128, 128, 128);
inline constexpr TColor clSilver = RgbColor(192, 192, 192);
inline constexpr TColor clNavy = RgbColor(0, 0, 128);
inline constexpr TColor clBlue = RgbColor(0, 0, 255);
inline constexpr TColor clGreen = RgbColor(0, 128, 0);
inline constexpr TColor clBtnFace = RgbColor(240, 240, 240);

// The program's olives and yellows, as the windows and both outputs show them.
inline constexpr TColor clDarkOlive = RgbColor(55, 55, 0);          // gradients' dark end, spin arrows
inline constexpr TColor clLightOlive = RgbColor(185, 185, 0);       // gradients' light end
inline constexpr TColor clOlive = RgbColor(100, 100, 0);            // field borders, selection, outer bars
inline constexpr TColor clAboutOlive = RgbColor(108, 108, 0);       // the about box under its gradient
inline constexpr TColor clRemarksOlive = RgbColor(98, 98, 0);       // the "Remarques" banner on paper
inline constexpr TColor clHeadingYellow = RgbColor(255, 255, 232);  // the window's heading
inline constexpr TColor clResultYellow = RgbColor(255, 255, 183);   // result fields, value marks
inline constexpr TColor clLinkHover = RgbColor(255, 255, 128);      // a link under the mouse
inline constexpr TColor clSpinFace = RgbColor(240, 240, 215);       // a spin button at rest
inline constexpr TColor clSpinFaceDown = RgbColor(210, 210, 150);   // a spin button held down
inline constexpr TColor clPanelEdge = RgbColor(160, 160, 160);      // the chart panel's outline

// The chart's two warm colours, which the pictures and the printed page's strip repeat.
inline constexpr TColor clOrange = RgbColor(255, 128, 0);  // the ideal weight's bar
inline constexpr TColor clDarkRed = RgbColor(168, 0, 0);   // the current weight's bar

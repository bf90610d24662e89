#pragma once
// Fitting a one-line text into a box of fixed width: the rule the printed page, the exported sheet
// and the chart's title share for a patient's name. A text that fits at its design size is left
// alone; one that does not is set smaller, step by step down to a floor; at the floor it is broken
// into as many lines as its place allows (two at most), and what still does not fit ends with an
// ellipsis. Nothing is dropped without that sign.
//
// The rule works on positions in the text (characters, code units or bytes: the caller's units)
// and asks the caller to measure, so that each output measures with its own fonts.

#include <cstddef>
#include <functional>
#include <vector>

// One line of a fitted text: the characters [Start, Start + Length), followed by the ellipsis when
// Ellipsis is true.
struct TFittedLine {
  std::size_t Start = 0;
  std::size_t Length = 0;
  bool Ellipsis = false;
  bool operator==(const TFittedLine&) const = default;
};

struct TFittedText {
  // The size to set the text in (the design size when it fits as it is).
  double Size = 0;
  // One line or more, top to bottom; one line of the whole text when it fits at the design size.
  std::vector<TFittedLine> Lines;
  // Whether the text stays exactly as designed: one line, whole, at the design size.
  bool AsDesigned = true;
};

struct TTextFitRule {
  // The room's width, in the units the measure returns.
  double Width = 0;
  // The design size, the smallest size allowed, and the step from one to the next (the floor is
  // always tried, even when the steps do not land on it).
  double DesignSize = 0;
  double FloorSize = 0;
  double Step = 1;
  // The lines the place holds at the floor size: 1 (an ellipsis straight away) or 2.
  int MaxLines = 1;
};

// The width of the characters [start, start + length) set at `size`, followed by an ellipsis when
// `ellipsis` is true.
using TTextMeasure = std::function<double(std::size_t start, std::size_t length, bool ellipsis, double size)>;
// What the text holds at one position: whether a line may end after it (a blank or a hyphen), and
// whether it is a blank (dropped where a line breaks), and whether a line may be cut before it at
// all (false inside a character that takes several units).
struct TTextBreaks {
  std::function<bool(std::size_t index)> IsBlank;
  std::function<bool(std::size_t index)> IsHyphen;
  std::function<bool(std::size_t index)> CanCutBefore;
};

// Fits a text of `length` units under `rule`. A text that fits at DesignSize (an empty one too)
// comes back AsDesigned; otherwise the first size from DesignSize - Step down to FloorSize at which
// it fits on one line; otherwise, at FloorSize, two lines when MaxLines allows (broken after the
// last blank or hyphen that lets the first line fit, or inside a word that is wider than the room),
// the last one ending with the ellipsis when the rest is still too wide. A line cut with the
// ellipsis loses its trailing blanks. At least one character stays on each line, so a room too
// narrow for even that gets it anyway.
TFittedText FitText(std::size_t length, const TTextFitRule& rule, const TTextMeasure& measure,
                    const TTextBreaks& breaks);

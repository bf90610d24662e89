#include "platform/TextFit.h"

#include <algorithm>

namespace {

class TFitter {
public:
  TFitter(std::size_t length, const TTextFitRule& rule, const TTextMeasure& measure,
          const TTextBreaks& breaks)
      : FLength(length), FRule(rule), FMeasure(measure), FBreaks(breaks) {}

  TFittedText Fit() {
    if (Fits(0, FLength, false, FRule.DesignSize)) return {FRule.DesignSize, {{0, FLength, false}}, true};
    for (double size = FRule.DesignSize - FRule.Step; size > FRule.FloorSize; size -= FRule.Step)
      if (Fits(0, FLength, false, size)) return {size, {{0, FLength, false}}, false};
    const double floor = FRule.FloorSize;
    if (Fits(0, FLength, false, floor)) return {floor, {{0, FLength, false}}, false};
    if (FRule.MaxLines < 2) return {floor, {CutWithEllipsis(0, floor)}, false};

    const std::size_t firstEnd = FirstLineEnd(floor);
    TFittedLine first{0, TrimmedLength(0, firstEnd), false};
    std::size_t secondStart = firstEnd;
    while (secondStart < FLength && FBreaks.IsBlank(secondStart)) ++secondStart;
    if (secondStart >= FLength) return {floor, {first}, false};
    const std::size_t rest = FLength - secondStart;
    TFittedLine second = Fits(secondStart, rest, false, floor) ? TFittedLine{secondStart, rest, false}
                                                               : CutWithEllipsis(secondStart, floor);
    return {floor, {first, second}, false};
  }

private:
  bool Fits(std::size_t start, std::size_t length, bool ellipsis, double size) const {
    return FMeasure(start, length, ellipsis, size) <= FRule.Width;
  }

  // The next position after `index` where a line may be cut.
  std::size_t NextCut(std::size_t index) const {
    std::size_t next = index + 1;
    while (next < FLength && !FBreaks.CanCutBefore(next)) ++next;
    return next;
  }

  // The end of the longest run from `start` that fits, with or without the ellipsis; at least one
  // character. Widths grow with the run, so the end is searched by halves: a text of any length
  // costs a few dozen measures.
  std::size_t LongestFit(std::size_t start, bool ellipsis, double size) const {
    std::size_t fits = NextCut(start);  // always taken
    std::size_t tooLong = FLength + 1;  // past every end
    while (tooLong - fits > 1) {
      std::size_t middle = fits + (tooLong - fits) / 2;
      while (middle > fits && middle < FLength && !FBreaks.CanCutBefore(middle)) --middle;
      if (middle == fits) {
        // No cut between fits and the middle: try the next cut after fits itself.
        middle = NextCut(fits);
        if (middle >= tooLong) break;
      }
      if (Fits(start, middle - start, ellipsis, size))
        fits = middle;
      else
        tooLong = middle;
    }
    return std::min(fits, FLength);
  }

  // The first line ends after the last blank or hyphen that lets it fit, or where the room ends
  // when a word is wider than the room.
  std::size_t FirstLineEnd(double size) const {
    const std::size_t fit = LongestFit(0, false, size);
    for (std::size_t end = fit; end > 0; --end) {
      const std::size_t last = end - 1;
      if (FBreaks.IsBlank(last) || FBreaks.IsHyphen(last)) {
        if (TrimmedLength(0, end) > 0) return end;
        break;
      }
      if (end < FLength && FBreaks.IsBlank(end)) return end;  // the line ends on a whole word
    }
    return fit;
  }

  std::size_t TrimmedLength(std::size_t start, std::size_t end) const {
    while (end > start && FBreaks.IsBlank(end - 1)) --end;
    return end - start;
  }

  TFittedLine CutWithEllipsis(std::size_t start, double size) const {
    const std::size_t end = LongestFit(start, true, size);
    const std::size_t length = TrimmedLength(start, end);
    return {start, length > 0 ? length : end - start, true};
  }

  std::size_t FLength;
  const TTextFitRule& FRule;
  const TTextMeasure& FMeasure;
  const TTextBreaks& FBreaks;
};

}  // namespace

TFittedText FitText(std::size_t length, const TTextFitRule& rule, const TTextMeasure& measure,
                    const TTextBreaks& breaks) {
  return TFitter(length, rule, measure, breaks).Fit();
}

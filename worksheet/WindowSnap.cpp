#include "worksheet/WindowSnap.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// The shift that brings the window's edges [start, end) onto the nearest target edge closer than
// `distance`, or 0 when none is that close.
int SnapShift(int start, int end, std::initializer_list<int> startTargets,
              std::initializer_list<int> endTargets, int distance) {
  int best = 0;
  int bestDistance = distance;
  auto consider = [&](int shift) {
    if (std::abs(shift) < bestDistance) {
      best = shift;
      bestDistance = std::abs(shift);
    }
  };
  for (int target : startTargets) consider(target - start);
  for (int target : endTargets) consider(target - end);
  return best;
}

}  // namespace

TSnapPoint SnapWindowPosition(const TSnapRect& window, const TSnapRect& screen, const TSnapRect& workArea,
                              int snapDistance) {
  const int dx = SnapShift(window.Left, window.Right(), {screen.Left, workArea.Left},
                           {screen.Right(), workArea.Right()}, snapDistance);
  const int dy = SnapShift(window.Top, window.Bottom(), {screen.Top, workArea.Top},
                           {screen.Bottom(), workArea.Bottom()}, snapDistance);
  return {window.Left + dx, window.Top + dy};
}

/*
 * Keeps a fixed-length date as a row of cells in which separators hold their places and the other
 * cells hold a digit or a blank. SetText fills the row by position, while typing, pasting and
 * erasing change cells in place, so nothing ever shifts left or right. The editing methods take
 * the caret and selection from the caller and hand back the new caret. Typing and pasting also
 * report whether the input was accepted.
 */
#include "worksheet/DateMask.h"

#include <algorithm>

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsYearPosition(int position) { return position >= 6; }

int ClampPosition(int position) { return std::clamp(position, 0, TDateMask::Length); }

}  // namespace

TDateMask::TDateMask(char separator) : FSeparatorChar(separator) { SetText(""); }

bool TDateMask::Accepts(int position, char32_t c) {
  if (position < 0 || position >= Length || IsSeparatorPosition(position)) return false;
  return IsDigit(c) || (c == U' ' && !IsYearPosition(position));
}

std::string TDateMask::Text() const { return std::string(FCells.begin(), FCells.end()); }

// Underscores exist only in this copy; the cells keep spaces, and SetText turns an underscore back
// into a blank because Accepts refuses it.
std::string TDateMask::EditText() const {
  std::string text = Text();
  for (int i = 0; i < Length; ++i) {
    if (!IsSeparatorPosition(i) && text[static_cast<size_t>(i)] == ' ') text[static_cast<size_t>(i)] = '_';
  }
  return text;
}

void TDateMask::SetText(std::string_view text) {
  for (int i = 0; i < Length; ++i) {
    const auto index = static_cast<size_t>(i);
    if (IsSeparatorPosition(i)) {
      FCells[index] = FSeparatorChar;
    } else {
      const char c = index < text.size() ? text[index] : ' ';
      FCells[index] = Accepts(i, static_cast<unsigned char>(c)) ? c : ' ';
    }
  }
}

// Both ends are clamped, so a range running past the mask is cut short, and a zero length clears
// nothing.
void TDateMask::Clear(int start, int length) {
  const int end = ClampPosition(start + length);
  for (int i = ClampPosition(start); i < end; ++i) {
    if (!IsSeparatorPosition(i)) FCells[static_cast<size_t>(i)] = ' ';
  }
}

TDateMask::TEdit TDateMask::TypeChar(char32_t c, int selStart, int selLength) {
  selStart = ClampPosition(selStart);
  if (c == static_cast<unsigned char>(FSeparatorChar)) {
    if (IsSeparatorPosition(selStart)) return {true, selStart + 1};
    // TypeChar has already moved the caret past the separator after the preceding digit, so typing
    // it as well is accepted without moving.
    if (selStart > 0 && IsSeparatorPosition(selStart - 1)) return {true, selStart};
    return {false, selStart};
  }
  int target = selStart;
  while (target < Length && IsSeparatorPosition(target)) ++target;
  // Checked before Clear, so a refused key leaves the selected cells intact.
  if (!Accepts(target, c)) return {false, selStart};
  Clear(selStart, selLength);
  FCells[static_cast<size_t>(target)] = static_cast<char>(c);
  int caret = target + 1;
  if (caret < Length && IsSeparatorPosition(caret)) ++caret;
  return {true, caret};
}

TDateMask::TEdit TDateMask::Paste(std::u32string_view text, int selStart, int selLength) {
  // Paste is all or nothing: one refused character restores these cells.
  const auto saved = FCells;
  TEdit edit{true, ClampPosition(selStart)};
  int length = selLength;
  for (char32_t c : text) {
    edit = TypeChar(c, edit.Caret, length);
    if (!edit.Accepted) {
      FCells = saved;
      return {false, ClampPosition(selStart)};
    }
    // Only the first character replaces the selection.
    length = 0;
  }
  Clear(edit.Caret, length);  // an empty paste still replaces the selection
  return edit;
}

int TDateMask::Backspace(int selStart, int selLength) {
  selStart = ClampPosition(selStart);
  if (selLength > 0) {
    Clear(selStart, selLength);
    return selStart;
  }
  // Steps back over separators to blank the nearest cell before them.
  int position = selStart - 1;
  while (position >= 0 && IsSeparatorPosition(position)) --position;
  if (position < 0) return selStart;
  Clear(position, 1);
  return position;
}

int TDateMask::Delete(int selStart, int selLength) {
  selStart = ClampPosition(selStart);
  Clear(selStart, selLength > 0 ? selLength : 1);
  return selStart;
}

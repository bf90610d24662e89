#pragma once
// The rules of the two date fields, kept apart from the widget so they can be tested alone.
//
// A date field has the fixed shape of ten positions "99/99/0000": two day positions, a separator,
// two month positions, a separator, four year positions. Day and month positions take a digit or a
// blank, year positions a digit only; the separators are the locale's date separator and cannot be
// typed over. The field text keeps the separators and gives a blank for an empty position (an empty
// field reads "  /  /    "); on screen an empty position shows as "_".
//
// Positions and carets count characters from 0; a caret at position p stands before position p.

#include <array>
#include <string>
#include <string_view>

class TDateMask {
public:
  static constexpr int Length = 10;

  // An empty field whose separators are `separator` (one ASCII character).
  explicit TDateMask(char separator);

  // The result of an edit: whether the mask took it (a refused edit changes nothing and the field
  // beeps), and where the caret goes.
  struct TEdit {
    bool Accepted;
    int Caret;
  };

  char Separator() const { return FSeparatorChar; }
  static bool IsSeparatorPosition(int position) { return position == 2 || position == 5; }
  // Whether `c` may stand at `position`: a digit anywhere but on a separator, a blank in the day
  // and month positions.
  static bool Accepts(int position, char32_t c);

  // The field text: separators kept, blanks for empty positions.
  std::string Text() const;
  // What the field shows: "_" for empty positions.
  std::string EditText() const;
  // Puts `text` into the positions one character per position; characters a position does not take
  // (and everything past the tenth character) leave it empty. An empty text empties the field.
  void SetText(std::string_view text);

  // Types `c` over the selection [selStart, selStart + selLength), or at the caret selStart when the
  // length is 0: the selected positions are emptied and `c` is written at the first position from
  // selStart that is not a separator; the caret then moves past it and past a separator that
  // follows. Typing the separator character itself just steps over a separator at the caret (or
  // one the caret has just stepped over). Refused when the position does not take `c` or the caret
  // is at the end; a refused character leaves the selection as it was.
  TEdit TypeChar(char32_t c, int selStart, int selLength);
  // Types every character of `text` in turn, as one edit: if any of them is refused, nothing
  // changes.
  TEdit Paste(std::u32string_view text, int selStart, int selLength);
  // Backspace: empties the selection, or else the last position before the caret that is not a
  // separator. Returns the new caret.
  int Backspace(int selStart, int selLength);
  // Delete: empties the selection, or else the position at the caret. Returns the new caret.
  int Delete(int selStart, int selLength);

private:
  void Clear(int start, int length);

  char FSeparatorChar;
  std::array<char, Length> FCells;  // ' ' for an empty position; separators held at 2 and 5
};

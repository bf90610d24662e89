// The date fields' mask driven by fuzzed typing, pasting, deleting and text setting, with carets
// and selections anywhere the widget can place them: the field always keeps its shape.

#include <string>

#include "fuzz/FuzzSupport.h"
#include "worksheet/DateMask.h"

namespace {

// Called after each operation, so a broken shape is caught at the edit that caused it, before a
// later edit can mask it.
void CheckShape(const TDateMask& mask) {
  const std::string text = mask.Text();
  FUZZ_CHECK(text.size() == TDateMask::Length);
  for (int i = 0; i < TDateMask::Length; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    if (TDateMask::IsSeparatorPosition(i)) {
      FUZZ_CHECK(c == mask.Separator());
    } else {
      // A space stands for a digit not yet filled in.
      FUZZ_CHECK(c == ' ' || (c >= '0' && c <= '9'));
    }
  }
  const std::string shown = mask.EditText();
  FUZZ_CHECK(shown.size() == TDateMask::Length);
}

// Length itself is allowed, because the caret may stand after the last character.
void CheckCaret(int caret) { FUZZ_CHECK(caret >= 0 && caret <= TDateMask::Length); }

// Half the draws are digits, since a uniform draw over 1,114,112 code points would hardly ever
// give one.
char32_t FuzzedChar(FuzzedDataProvider& data) {
  if (data.ConsumeBool()) return static_cast<char32_t>(data.ConsumeIntegralInRange('0', '9'));
  return data.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const char separators[] = {'/', '.', '-', ' '};
  TDateMask mask(separators[data.ConsumeIntegralInRange(0, 3)]);
  // Each pass draws at least the start, so the input runs out and the loop ends; draws past the
  // end give their range's minimum.
  while (data.remaining_bytes() > 0) {
    // The widget keeps carets and selections inside the field.
    const int start = data.ConsumeIntegralInRange(0, TDateMask::Length);
    // Limited by start so the selection ends inside the field: a start at Length leaves only 0.
    const int length = data.ConsumeIntegralInRange(0, TDateMask::Length - start);
    switch (data.ConsumeIntegralInRange(0, 4)) {
      case 0:
        CheckCaret(mask.TypeChar(FuzzedChar(data), start, length).Caret);
        break;
      case 1: {
        std::u32string text;
        for (int n = data.ConsumeIntegralInRange(0, 12); n > 0; --n) text += FuzzedChar(data);
        const std::string before = mask.Text();
        const TDateMask::TEdit edit = mask.Paste(text, start, length);
        CheckCaret(edit.Caret);
        // A refused paste must change nothing, not even part of the selection.
        if (!edit.Accepted) FUZZ_CHECK(mask.Text() == before);
        break;
      }
      case 2:
        CheckCaret(mask.Backspace(start, length));
        break;
      case 3:
        CheckCaret(mask.Delete(start, length));
        break;
      default:
        mask.SetText(data.ConsumeRandomLengthString(14));
        break;
    }
    CheckShape(mask);
  }
  return 0;
}

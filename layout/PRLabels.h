#pragma once
// Text items: single-line labels in one of the standard PDF fonts. A label prints its caption
// into its rectangle with the canvas's TextInRect: left, right or centred, or spread over the
// label's width by character spacing, its baseline 0.85 of the font size below the top edge.

#include <string>
#include <string_view>

#include "layout/PRItems.h"
#include "pdf/PdfCanvas.h"
#include "platform/Color.h"

enum TPRFontName { fnFixedWidth, fnArial, fnTimesRoman };

// The font settings shared by text items.
class TPRCustomLabel : public TPRItem {
public:
  std::string ClassName() const override { return "TPRCustomLabel"; }

  // The text colour. Throws EPdfInvalidValue "the color you selected is not allowed." for a value
  // above 0x0FFFFFFF (clNone among them); the colour is then unchanged.
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor color);
  TPRFontName FontName() const { return FFontName; }
  // Throws EPdfInvalidValue "the font you selected is not allowed." for a value outside the
  // enumeration; the face is then unchanged.
  void SetFontName(TPRFontName name);
  // In points. A value equal to the current one or not above 0 is ignored.
  float FontSize() const { return FFontSize; }
  void SetFontSize(float size);
  bool FontBold() const { return FFontBold; }
  void SetFontBold(bool bold);
  bool FontItalic() const { return FFontItalic; }
  void SetFontItalic(bool italic);
  // Extra space after each character, in points; the canvas refuses values outside -30 to 300
  // when the label prints.
  float CharSpace() const { return FCharSpace; }
  void SetCharSpace(float space);
  // Extra space after each blank, in points. A negative value is ignored.
  float WordSpace() const { return FWordSpace; }
  void SetWordSpace(float space);

  // The registered name of the standard font for FontName, FontBold and FontItalic: "Arial",
  // "Arial-Bold", "Times-Italic", "FixedWidth-BoldItalic", ...
  std::string PdfFontName() const;

private:
  TColor FFontColor = clBlack;
  TPRFontName FFontName = fnArial;
  float FFontSize = 12;
  bool FFontBold = false;
  bool FFontItalic = false;
  float FCharSpace = 0;
  float FWordSpace = 0;
};

class TPRLabel : public TPRCustomLabel {
public:
  std::string ClassName() const override { return "TPRLabel"; }

  // The text, in the program's 8-bit code page (Windows-1252).
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment);
  // Clips the text to the label's rectangle when it prints.
  bool Clipping() const { return FClipping; }
  void SetClipping(bool clipping) { FClipping = clipping; }
  // Spreads the caption over the label's width by character spacing, in place of CharSpace.
  bool AlignJustified() const { return FAlignJustified; }
  void SetAlignJustified(bool justified);

  // Selects the label's font and size on `canvas` and sets the fill colour, the word spacing and
  // the character spacing: CharSpace, or for a justified label (Width - text width) / (characters
  // - 1) when that is above 0, else 0. Throws EPdfInvalidValue from the canvas for a spacing or
  // size out of its range.
  void ApplyTextState(TPdfCanvas& canvas) const;
  // The caption's width in points with the label's text state (justification included), measured
  // on the page's measuring canvas. Throws as OwningPage when the label is on no page.
  float GetTextWidth() const;

  // Nothing for an empty caption; otherwise the text state and the caption in `ARect`.
  void EmitItem(TPRCanvas& ACanvas, const TRect& ARect) override;

private:
  std::string FCaption;
  TAlignment FAlignment = taLeftJustify;
  bool FClipping = false;
  bool FAlignJustified = false;
};

// Writes `text` into `ARect` (page coordinates) on the target canvas: the rectangle is flipped
// to PDF points with the current page's height and handed to TextInRect.
void EmitTextRect(TPRCanvas& ACanvas, const TRect& ARect, std::string_view text, TAlignment alignment,
                  bool clipping);

/*
 * Keeps the font settings of text items and turns a caption into text on a page. The text state
 * goes onto a canvas first and the caption is then measured or drawn, so both uses share one path
 * and differ only in the canvas. Justification is worked out at that moment from the label's
 * current width, not stored.
 */
#include "layout/PRLabels.h"

#include <array>

#include "layout/PRPage.h"
#include "layout/PReport.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfTypes.h"
#include "platform/Exception.h"

namespace {

// Registered font names by face, then by style: plain, bold, italic, bold and italic.
constexpr std::array<std::array<const char*, 4>, 3> kPdfFontNames = {{
    {"FixedWidth", "FixedWidth-Bold", "FixedWidth-Italic", "FixedWidth-BoldItalic"},
    {"Arial", "Arial-Bold", "Arial-Italic", "Arial-BoldItalic"},
    {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
}};

// Colours with a byte above the three colour bytes are system colours or no colour at all.
constexpr TColor kHighestFontColor = 0x0FFFFFFF;

// Stores `value`; true when that changed the field.
template <class T>
bool Changed(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// ---- TPRCustomLabel ----------------------------------------------------------------------------

void TPRCustomLabel::SetFontColor(TColor color) {
  if (color > kHighestFontColor) throw EPdfInvalidValue("the color you selected is not allowed.");
  if (Changed(FFontColor, color)) Repaint();
}

void TPRCustomLabel::SetFontName(TPRFontName name) {
  // A cast can make any number a TPRFontName; only the three faces name fonts.
  if (name < fnFixedWidth || name > fnTimesRoman)
    throw EPdfInvalidValue("the font you selected is not allowed.");
  if (Changed(FFontName, name)) Repaint();
}

void TPRCustomLabel::SetFontSize(float size) {
  if (size <= 0) return;
  if (Changed(FFontSize, size)) Repaint();
}

void TPRCustomLabel::SetFontBold(bool bold) {
  if (Changed(FFontBold, bold)) Repaint();
}

void TPRCustomLabel::SetFontItalic(bool italic) {
  if (Changed(FFontItalic, italic)) Repaint();
}

void TPRCustomLabel::SetCharSpace(float space) {
  if (Changed(FCharSpace, space)) Repaint();
}

void TPRCustomLabel::SetWordSpace(float space) {
  if (space < 0) return;
  if (Changed(FWordSpace, space)) Repaint();
}

std::string TPRCustomLabel::PdfFontName() const {
  // Bold adds 1 and italic 2, matching the column order of the table: bold italic Times takes row
  // 2, column 3, "Times-BoldItalic".
  const int style = (FFontBold ? 1 : 0) + (FFontItalic ? 2 : 0);
  return kPdfFontNames[FFontName][style];
}

// ---- TPRLabel ----------------------------------------------------------------------------------

void TPRLabel::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  Repaint();
}

void TPRLabel::SetAlignment(TAlignment alignment) {
  if (Changed(FAlignment, alignment)) Repaint();
}

void TPRLabel::SetAlignJustified(bool justified) {
  if (Changed(FAlignJustified, justified)) Repaint();
}

void TPRLabel::ApplyTextState(TPdfCanvas& canvas) const {
  // Labels of a page share the canvas, so each setting is written even when it is zero; one left
  // out would carry over from the label before.
  canvas.SelectFont(PdfFontName(), FontSize());
  canvas.SetFillColor(FontColor());  // labels after a rectangle must not take its fill colour
  canvas.SetWordSpace(WordSpace());
  if (!FAlignJustified) {
    canvas.SetCharSpace(CharSpace());
    return;
  }
  // The measurement below must not include spacing left by an earlier label, or the gaps would
  // come out wrong.
  canvas.SetCharSpace(0);
  const double textWidth = canvas.MeasureText(FCaption);
  const std::int32_t characters = CountChars(FCaption);
  // There is one gap fewer than there are characters: a width of 100, a text of 60 and 5
  // characters give 10 per gap. The test for 2 also keeps a single character from dividing by
  // zero.
  const double spacing = characters >= 2 ? (Width() - textWidth) / (characters - 1) : 0;
  // A caption wider than the label gives a negative value and keeps the spacing of 0, so it is not
  // squeezed.
  if (spacing > 0) canvas.SetCharSpace(static_cast<float>(spacing));
}

float TPRLabel::GetTextWidth() const {
  TPdfCanvas& canvas = *MeasuringCanvas();
  ApplyTextState(canvas);
  return canvas.MeasureText(FCaption);
}

void TPRLabel::EmitItem(TPRCanvas& ACanvas, const TRect& ARect) {
  if (FCaption.empty()) return;
  ApplyTextState(ACanvas.Target());
  EmitTextRect(ACanvas, ARect, FCaption, FAlignment, FClipping);
}

// ---- text in a page rectangle ------------------------------------------------------------------

void EmitTextRect(TPRCanvas& ACanvas, const TRect& ARect, std::string_view text, TAlignment alignment,
                  bool clipping) {
  TPdfCanvas& canvas = ACanvas.Target();
  // EmitPage sets this height before the panels print. At 842, a rectangle from 100 to 130
  // downwards becomes 742 to 712 upwards, so its top is the larger number.
  const int pageHeight = canvas.MediaHeight();
  const TPdfBounds bounds{static_cast<float>(ARect.Left), static_cast<float>(pageHeight - ARect.Top),
                          static_cast<float>(ARect.Right), static_cast<float>(pageHeight - ARect.Bottom)};
  canvas.TextInRect(bounds, text, alignment, clipping);
}

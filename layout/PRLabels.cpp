#include "layout/PRLabels.h"

#include <array>

#include "layout/PRPage.h"
#include "layout/PReport.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfTypes.h"
#include "platform/Exception.h"
#include "platform/TextFit.h"

namespace {

// Registered font names by face, then by style: plain, bold, italic, bold and italic.
constexpr std::array<std::array<const char*, 4>, 3> kPdfFontNames = {{
    {"FixedWidth", "FixedWidth-Bold", "FixedWidth-Italic", "FixedWidth-BoldItalic"},
    {"Arial", "Arial-Bold", "Arial-Italic", "Arial-BoldItalic"},
    {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
}};

// The steps of a caption set smaller, in points, and the ellipsis of the code page.
constexpr double kFitStep = 0.5;
constexpr const char* kEllipsis = "\x85";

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

void TPRLabel::SetFitting(float floor, int lines) {
  FFitFloor = floor > 0 ? floor : 0;
  FFitLines = lines >= 2 ? 2 : 1;
  Repaint();
}

void TPRLabel::ApplyTextState(TPdfCanvas& canvas, float size) const {
  canvas.SelectFont(PdfFontName(), size);
  canvas.SetFillColor(FontColor());  // labels after a rectangle must not take its fill colour
  canvas.SetWordSpace(WordSpace());
  if (!FAlignJustified) {
    canvas.SetCharSpace(CharSpace());
    return;
  }
  canvas.SetCharSpace(0);
  const double textWidth = canvas.MeasureText(FCaption);
  const std::int32_t characters = CountChars(FCaption);
  const double spacing = characters >= 2 ? (Width() - textWidth) / (characters - 1) : 0;
  if (spacing > 0) canvas.SetCharSpace(static_cast<float>(spacing));
}

float TPRLabel::GetTextWidth() const {
  TPdfCanvas& canvas = *MeasuringCanvas();
  ApplyTextState(canvas);
  return canvas.MeasureText(FCaption);
}

TPRLabel::TFittedCaption TPRLabel::FittedCaption() const {
  if (FFitFloor <= 0 || FAlignJustified || FFitFloor >= FontSize()) return {FontSize(), {FCaption}};
  TPdfCanvas& canvas = *MeasuringCanvas();
  const TTextFitRule rule{static_cast<double>(Width()), FontSize(), FFitFloor, kFitStep, FFitLines};
  const TTextMeasure measure = [&](std::size_t start, std::size_t length, bool ellipsis, double size) {
    ApplyTextState(canvas, static_cast<float>(size));
    std::string text = FCaption.substr(start, length);
    if (ellipsis) text += kEllipsis;
    // The width TextInRect places the line by, rounded as it rounds it.
    return static_cast<double>(RoundHalfToEven(canvas.MeasureText(text)));
  };
  const TTextBreaks breaks{[&](std::size_t i) { return FCaption[i] == ' '; },
                           [&](std::size_t i) { return FCaption[i] == '-'; },
                           [](std::size_t) { return true; }};
  const TFittedText fitted = FitText(FCaption.size(), rule, measure, breaks);
  TFittedCaption caption{static_cast<float>(fitted.Size), {}};
  for (const TFittedLine& line : fitted.Lines)
    caption.Lines.push_back(FCaption.substr(line.Start, line.Length) + (line.Ellipsis ? kEllipsis : ""));
  return caption;
}

void TPRLabel::EmitItem(TPRCanvas& ACanvas, const TRect& ARect) {
  if (FCaption.empty()) return;
  const TFittedCaption fitted = FittedCaption();
  ApplyTextState(ACanvas.Target(), fitted.Size);
  if (fitted.Size == FontSize() && fitted.Lines.size() == 1 && fitted.Lines[0] == FCaption) {
    EmitTextRect(ACanvas, ARect, FCaption, FAlignment, FClipping);
    return;
  }
  TPdfCanvas& canvas = ACanvas.Target();
  const float pageHeight = static_cast<float>(canvas.MediaHeight());
  const float pitch = kFitLinePitch * fitted.Size;
  for (std::size_t i = 0; i < fitted.Lines.size(); ++i) {
    const float down = pitch * static_cast<float>(i);
    const TPdfBounds bounds{static_cast<float>(ARect.Left), pageHeight - static_cast<float>(ARect.Top) - down,
                            static_cast<float>(ARect.Right),
                            pageHeight - static_cast<float>(ARect.Bottom) - down};
    canvas.TextInRect(bounds, fitted.Lines[i], FAlignment, FClipping);
  }
}

// ---- text in a page rectangle ------------------------------------------------------------------

void EmitTextRect(TPRCanvas& ACanvas, const TRect& ARect, std::string_view text, TAlignment alignment,
                  bool clipping) {
  TPdfCanvas& canvas = ACanvas.Target();
  const int pageHeight = canvas.MediaHeight();
  const TPdfBounds bounds{static_cast<float>(ARect.Left), static_cast<float>(pageHeight - ARect.Top),
                          static_cast<float>(ARect.Right), static_cast<float>(pageHeight - ARect.Bottom)};
  canvas.TextInRect(bounds, text, alignment, clipping);
}

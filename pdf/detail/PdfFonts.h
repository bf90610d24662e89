#pragma once
// The twelve standard Type 1 fonts: three families in four styles, each standing for one of the
// fonts every PDF viewer provides, so no font program is embedded. A font owns a table of 256
// glyph widths (thousandths of the font size) for measuring; its dictionary is a numbered object
// owned by the document's object table.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pdf/PdfFontWidths.h"
#include "pdf/PdfTypes.h"

class TPdfType1Font;

class TPdfFont : public TPdfDictionaryWrapper {
public:
  explicit TPdfFont(std::string registeredName) : FRegisteredName(std::move(registeredName)) {}

  // The name the font was created under, such as "Arial", compared byte for byte by the document.
  const std::string& RegisteredName() const { return FRegisteredName; }
  // The width of the byte at 1-based `position` of `text`, in thousandths of the font size; 0 here
  // and for a position outside the text.
  virtual int GetCharWidth(std::string_view text, int position) const;
  // This font as a Type 1 font measured by its table, or nullptr; cheaper than a dynamic_cast for
  // the canvas, which asks on every font selection.
  virtual const TPdfType1Font* AsType1Font() const { return nullptr; }

private:
  std::string FRegisteredName;
};

// A font measured by a width table loaded from its dictionary.
class TPdfType1Font : public TPdfFont {
public:
  // Builds the font dictionary ("Type", "Subtype", "Encoding", "FirstChar", "LastChar",
  // "BaseFont", then the hidden "Widths" of codes 32 to 255), numbers it in `xref` (which owns it
  // from then on) and loads the widths from it. `xref` is not owned and must not be nullptr.
  TPdfType1Font(TPdfObjectMgr* xref, std::string registeredName, std::string_view baseFont,
                const TPdfWidthTable& widths);

  // Attaches `dict` (not owned) and loads the widths: every code gets "MissingWidth" (0 when
  // absent), then the "Widths" array fills the codes from "FirstChar" on (low 16 bits of each
  // member; members past code 255, and members that are not numbers, are ignored). A dictionary
  // without "FirstChar" starts at code 0; nullptr leaves every width 0.
  void SetDict(TPdfDictionary* dict) override;
  // Final: a Type 1 font measures a byte by its table alone, which lets ScaledWidths stand for it.
  int GetCharWidth(std::string_view text, int position) const final;
  const TPdfType1Font* AsType1Font() const final { return this; }

  // Per code, the width in points at `size` and horizontal `scaling` (percent), in 32-bit floats
  // exactly as a measure of one glyph computes them: width * size / 1000 in double precision, then
  // scaled by scaling / 100 unless that is 100. The table is kept for the last size and scaling
  // asked, and made again when the widths are loaded anew.
  const std::array<float, 256>& ScaledWidths(float size, std::uint16_t scaling) const;

  std::uint8_t FirstChar() const { return FFirstChar; }
  std::uint8_t LastChar() const { return FLastChar; }
  const std::array<std::uint16_t, 256>& Widths() const { return FWidths; }

private:
  std::uint8_t FFirstChar = 0;
  std::uint8_t FLastChar = 0;
  std::array<std::uint16_t, 256> FWidths{};
  // The table of ScaledWidths and what it was made for.
  mutable std::array<float, 256> FScaled{};
  mutable float FScaledSize = 0;
  mutable std::uint16_t FScaledScaling = 0;
  mutable bool FScaledValid = false;
};

// The width in points of a glyph `glyph` thousandths of the font size wide, at `size` and
// horizontal `scaling` (percent): the one formula of measuring and of ScaledWidths.
float ScaledGlyphWidth(int glyph, float size, std::uint16_t scaling);

// How the document builds a font found by registered name: the factory takes the object table
// (not owned) and the registered name, and returns the new font, owned by the caller.
using TPdfFontFactory = std::function<std::unique_ptr<TPdfFont>(TPdfObjectMgr*, const std::string&)>;

// The twelve font classes. Each fixes its base font and width table.
#define CORPULIX_DECLARE_STANDARD_FONT(ClassName)                      \
  class ClassName : public TPdfType1Font {                             \
  public:                                                              \
    ClassName(TPdfObjectMgr* xref, const std::string& registeredName); \
  }
CORPULIX_DECLARE_STANDARD_FONT(TPdfFixedWidth);
CORPULIX_DECLARE_STANDARD_FONT(TPdfFixedWidthBold);
CORPULIX_DECLARE_STANDARD_FONT(TPdfFixedWidthItalic);
CORPULIX_DECLARE_STANDARD_FONT(TPdfFixedWidthBoldItalic);
CORPULIX_DECLARE_STANDARD_FONT(TPdfArial);
CORPULIX_DECLARE_STANDARD_FONT(TPdfArialBold);
CORPULIX_DECLARE_STANDARD_FONT(TPdfArialItalic);
CORPULIX_DECLARE_STANDARD_FONT(TPdfArialBoldItalic);
CORPULIX_DECLARE_STANDARD_FONT(TPdfTimesRoman);
CORPULIX_DECLARE_STANDARD_FONT(TPdfTimesBold);
CORPULIX_DECLARE_STANDARD_FONT(TPdfTimesItalic);
CORPULIX_DECLARE_STANDARD_FONT(TPdfTimesBoldItalic);
#undef CORPULIX_DECLARE_STANDARD_FONT

// Enters the twelve font classes into TClassRegistry under their registered names ("FixedWidth",
// "FixedWidth-Bold", "FixedWidth-BoldItalic", "FixedWidth-Italic", "Arial", "Arial-Bold",
// "Arial-BoldItalic", "Arial-Italic", "Times-Roman", "Times-Bold", "Times-Italic",
// "Times-BoldItalic", in that order). Runs once per process however often it is called; called by
// FindFontClass, so a static library never depends on static initialisers.
void EnsureStandardFontsRegistered();

// The font factory registered under `name` (any letter case), or nullptr. Registers the standard
// fonts first when that has not happened yet.
const TPdfFontFactory* FindFontClass(std::string_view name);

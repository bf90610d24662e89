/*
 * Builds the font dictionaries of the twelve standard fonts, registers a factory for each under
 * its document name, and supplies glyph widths for measuring text. A font's constructor fills a
 * new dictionary and passes it to SetDict, which reads the widths back into a table of 256 codes;
 * GetCharWidth and ScaledWidths work from that table. FindFontClass has the factories registered
 * before it searches, so callers need no set-up call.
 */
#include "pdf/detail/PdfFonts.h"

#include <bit>
#include <mutex>

#include "pdf/detail/PdfClassLookup.h"
#include "platform/ClassRegistry.h"

namespace {

// The three name entries every standard font dictionary starts with.
constexpr TPDF_STR_TBL kType1FontNames[] = {
    {"Type", "Font"},
    {"Subtype", "Type1"},
    {"Encoding", "WinAnsiEncoding"},
};

// The code range of the width arrays, alike in all three families.
constexpr TPDF_INT_TBL kType1CharRange[] = {
    {"FirstChar", kPdfWidthsFirstCode},
    {"LastChar", kPdfWidthsLastCode},
};

void PutNameRows(TPdfDictionary& dict, std::span<const TPDF_STR_TBL> rows) {
  for (const TPDF_STR_TBL& row : rows) dict.Put(row.Key, std::make_unique<TPdfName>(std::string(row.Value)));
}

void PutNumberRows(TPdfDictionary& dict, std::span<const TPDF_INT_TBL> rows) {
  for (const TPDF_INT_TBL& row : rows) dict.Put(row.Key, std::make_unique<TPdfNumber>(row.Value));
}

// A new dictionary numbered in `xref`, which owns it once AddObject has succeeded.
TPdfDictionary* NewNumberedDictionary(TPdfObjectMgr* xref) {
  auto dict = std::make_unique<TPdfDictionary>(xref);
  xref->AddObject(dict.get());
  // Released last: if AddObject throws, the unique_ptr still destroys the dictionary.
  return dict.release();
}

template <class Font>
void RegisterFont(TClassRegistry& registry, const char* name) {
  // The lambda captures nothing: the template argument fixes the class, and the name arrives as a
  // parameter when a font is made.
  registry.Register<TPdfFontFactory>(name, [](TPdfObjectMgr* xref, const std::string& registeredName) {
    return std::unique_ptr<TPdfFont>(std::make_unique<Font>(xref, registeredName));
  });
}

void RegisterStandardFonts(TClassRegistry& registry) {
  // Names and order match kPdfStandardFonts in PdfStandardFonts.h; a change here needs the same
  // change there.
  RegisterFont<TPdfFixedWidth>(registry, "FixedWidth");
  RegisterFont<TPdfFixedWidthBold>(registry, "FixedWidth-Bold");
  RegisterFont<TPdfFixedWidthBoldItalic>(registry, "FixedWidth-BoldItalic");
  RegisterFont<TPdfFixedWidthItalic>(registry, "FixedWidth-Italic");
  RegisterFont<TPdfArial>(registry, "Arial");
  RegisterFont<TPdfArialBold>(registry, "Arial-Bold");
  RegisterFont<TPdfArialBoldItalic>(registry, "Arial-BoldItalic");
  RegisterFont<TPdfArialItalic>(registry, "Arial-Italic");
  RegisterFont<TPdfTimesRoman>(registry, "Times-Roman");
  RegisterFont<TPdfTimesBold>(registry, "Times-Bold");
  RegisterFont<TPdfTimesItalic>(registry, "Times-Italic");
  RegisterFont<TPdfTimesBoldItalic>(registry, "Times-BoldItalic");
}

}  // namespace

int TPdfFont::GetCharWidth(std::string_view, int) const { return 0; }

TPdfType1Font::TPdfType1Font(TPdfObjectMgr* xref, std::string registeredName, std::string_view baseFont,
                             const TPdfWidthTable& widths)
    : TPdfFont(std::move(registeredName)) {
  TPdfDictionary* dict = NewNumberedDictionary(xref);
  // Seal in PdfStreamedOutput.cpp goes by the Type entry "Font" to keep a written font dictionary
  // for later pages.
  PutNameRows(*dict, kType1FontNames);
  PutNumberRows(*dict, kType1CharRange);
  dict->Put("BaseFont", std::make_unique<TPdfName>(std::string(baseFont)));
  std::array<std::int32_t, std::tuple_size_v<TPdfWidthTable>> members;
  for (std::size_t i = 0; i < widths.size(); ++i) members[i] = widths[i];
  // Hidden: Lookup finds the entry, so SetDict can read it, but TPdfDictionary::AppendBody leaves
  // it out of the file.
  dict->PutHidden("Widths", std::make_unique<TPdfArray>(xref, std::span<const std::int32_t>(members)));
  // Loads the table back from the dictionary, as for any dictionary handed to SetDict.
  TPdfType1Font::SetDict(dict);
}

// Replaces what was taken from the previous dictionary. The order counts: MissingWidth fills the
// whole table, then Widths overwrites the codes it covers. A null dictionary leaves every width 0.
void TPdfType1Font::SetDict(TPdfDictionary* dict) {
  TPdfFont::SetDict(dict);
  // The scaled table was computed from the old widths and must not be matched again.
  FScaledValid = false;
  FWidths.fill(0);
  FFirstChar = FLastChar = 0;
  if (dict == nullptr) return;

  if (const TPdfNumber* missing = dict->LookupNumber("MissingWidth"))
    FWidths.fill(static_cast<std::uint16_t>(missing->Value));
  if (const TPdfNumber* first = dict->LookupNumber("FirstChar"))
    FFirstChar = static_cast<std::uint8_t>(first->Value);
  if (const TPdfNumber* last = dict->LookupNumber("LastChar"))
    FLastChar = static_cast<std::uint8_t>(last->Value);

  const TPdfArray* members = dict->LookupArray("Widths");
  if (members == nullptr) return;
  // Member i belongs to code FFirstChar + i; the second bound keeps that inside the table. With
  // FirstChar 32 and 224 members, the last write is to code 255. LastChar does not limit the loop,
  // and a member that is not a number leaves the filled value in place.
  for (int i = 0; i < members->Count() && FFirstChar + i < 256; ++i) {
    if (const auto* width = dynamic_cast<const TPdfNumber*>(members->ItemAt(i)))
      FWidths[FFirstChar + i] = static_cast<std::uint16_t>(width->Value);
  }
}

int TPdfType1Font::GetCharWidth(std::string_view text, int position) const {
  // Positions count bytes from 1: in "AB", position 2 is B, code 66, while positions 0 and 3 give
  // 0.
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) return 0;
  // Without the cast, a byte above 127 could be a negative char and index before the table.
  return FWidths[static_cast<unsigned char>(text[position - 1])];
}

// Keeps one table, for the last size and scaling asked for. The returned reference points to it,
// so a later call with other values changes what the caller sees.
const std::array<float, 256>& TPdfType1Font::ScaledWidths(float size, std::uint16_t scaling) const {
  // Compared bit for bit: a size of -0 or NaN never matches a table made for another size.
  if (FScaledValid && std::bit_cast<std::uint32_t>(size) == std::bit_cast<std::uint32_t>(FScaledSize) &&
      scaling == FScaledScaling)
    return FScaled;
  for (std::size_t code = 0; code < FWidths.size(); ++code)
    FScaled[code] = ScaledGlyphWidth(FWidths[code], size, scaling);
  FScaledSize = size;
  FScaledScaling = scaling;
  FScaledValid = true;
  return FScaled;
}

// `scaling` is a percentage: glyph 600 at size 12 gives 7.2, and scaling 50 makes that 3.6. The
// width is rounded to float before the percentage is applied and again after, so merging the steps
// could change the last bits.
float ScaledGlyphWidth(int glyph, float size, std::uint16_t scaling) {
  float width = static_cast<float>(static_cast<double>(glyph) * size / 1000);
  if (scaling != 100) width = static_cast<float>(scaling * static_cast<double>(width) / 100);
  return width;
}

// The font classes differ only in the base font and width table they pass on.
#define CORPULIX_DEFINE_STANDARD_FONT(ClassName, BaseFont, WidthTable)         \
  ClassName::ClassName(TPdfObjectMgr* xref, const std::string& registeredName) \
      : TPdfType1Font(xref, registeredName, BaseFont, WidthTable) {}
CORPULIX_DEFINE_STANDARD_FONT(TPdfFixedWidth, "Courier", CourierWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfFixedWidthBold, "Courier-Bold", CourierWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfFixedWidthItalic, "Courier-Oblique", CourierWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfFixedWidthBoldItalic, "Courier-BoldOblique", CourierWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfArial, "Helvetica", HelveticaWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfArialBold, "Helvetica-Bold", HelveticaBoldWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfArialItalic, "Helvetica-Oblique", HelveticaWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfArialBoldItalic, "Helvetica-BoldOblique", HelveticaBoldWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfTimesRoman, "Times-Roman", TimesRomanWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfTimesBold, "Times-Bold", TimesBoldWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfTimesItalic, "Times-Italic", TimesItalicWidths)
CORPULIX_DEFINE_STANDARD_FONT(TPdfTimesBoldItalic, "Times-BoldItalic", TimesBoldItalicWidths)
#undef CORPULIX_DEFINE_STANDARD_FONT

void EnsureStandardFontsRegistered() {
  static std::once_flag once;
  TClassRegistry::Ensure(once, RegisterStandardFonts);
}

const TPdfFontFactory* FindFontClass(std::string_view name) {
  return FindRegisteredClass<TPdfFontFactory>(EnsureStandardFontsRegistered, name);
}

#pragma once
// The glyph widths of the standard fonts, in thousandths of the font size, for the codes 32 to 255
// in WinAnsiEncoding order (index 0 is code 32). The tables are generated from the fonts' Adobe
// metrics by tools/afm_widths.py into PdfFontWidths.cpp; codes without a glyph are 0, except in
// Courier, where every code is 600.

#include <array>
#include <cstdint>

inline constexpr int kPdfWidthsFirstCode = 32;
inline constexpr int kPdfWidthsLastCode = 255;
using TPdfWidthTable = std::array<std::uint16_t, kPdfWidthsLastCode - kPdfWidthsFirstCode + 1>;

extern const TPdfWidthTable CourierWidths;        // all four Courier styles
extern const TPdfWidthTable HelveticaWidths;      // Helvetica and Helvetica-Oblique
extern const TPdfWidthTable HelveticaBoldWidths;  // Helvetica-Bold and Helvetica-BoldOblique
extern const TPdfWidthTable TimesRomanWidths;
extern const TPdfWidthTable TimesBoldWidths;
extern const TPdfWidthTable TimesItalicWidths;
extern const TPdfWidthTable TimesBoldItalicWidths;

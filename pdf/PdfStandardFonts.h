#pragma once
// The twelve standard fonts every document knows, by the names TPdfCanvas::SelectFont,
// TPdfDoc::CreateFont and TPdfDoc::GetFont take (in any letter case), each with the base font its
// font dictionary writes: the Type 1 font a PDF reader draws with, never embedded, whose Adobe
// metrics the writer measures with. A base font's name is not a font name here:
// SelectFont("Helvetica", 12) throws "CreateFont --InvalidFontName:Helvetica"; kPdfFontArial is
// the font that writes Helvetica.

#include <array>

// One standard font: the name a document takes, and the base font its dictionary names.
struct TPdfStandardFont {
  const char* Name;
  const char* BaseFont;
};

inline constexpr char kPdfFontFixedWidth[] = "FixedWidth";                       // Courier
inline constexpr char kPdfFontFixedWidthBold[] = "FixedWidth-Bold";              // Courier-Bold
inline constexpr char kPdfFontFixedWidthBoldItalic[] = "FixedWidth-BoldItalic";  // Courier-BoldOblique
inline constexpr char kPdfFontFixedWidthItalic[] = "FixedWidth-Italic";          // Courier-Oblique
inline constexpr char kPdfFontArial[] = "Arial";                                 // Helvetica
inline constexpr char kPdfFontArialBold[] = "Arial-Bold";                        // Helvetica-Bold
inline constexpr char kPdfFontArialBoldItalic[] = "Arial-BoldItalic";            // Helvetica-BoldOblique
inline constexpr char kPdfFontArialItalic[] = "Arial-Italic";                    // Helvetica-Oblique
inline constexpr char kPdfFontTimesRoman[] = "Times-Roman";                      // Times-Roman
inline constexpr char kPdfFontTimesBold[] = "Times-Bold";                        // Times-Bold
inline constexpr char kPdfFontTimesItalic[] = "Times-Italic";                    // Times-Italic
inline constexpr char kPdfFontTimesBoldItalic[] = "Times-BoldItalic";            // Times-BoldItalic

// All twelve, in the order the document's font registry holds them.
inline constexpr std::array<TPdfStandardFont, 12> kPdfStandardFonts = {{
    {kPdfFontFixedWidth, "Courier"},
    {kPdfFontFixedWidthBold, "Courier-Bold"},
    {kPdfFontFixedWidthBoldItalic, "Courier-BoldOblique"},
    {kPdfFontFixedWidthItalic, "Courier-Oblique"},
    {kPdfFontArial, "Helvetica"},
    {kPdfFontArialBold, "Helvetica-Bold"},
    {kPdfFontArialBoldItalic, "Helvetica-BoldOblique"},
    {kPdfFontArialItalic, "Helvetica-Oblique"},
    {kPdfFontTimesRoman, "Times-Roman"},
    {kPdfFontTimesBold, "Times-Bold"},
    {kPdfFontTimesItalic, "Times-Italic"},
    {kPdfFontTimesBoldItalic, "Times-BoldItalic"},
}};

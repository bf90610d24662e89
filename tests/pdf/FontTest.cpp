/*
 * Checks the standard PDF fonts from registration to width lookup. Most tests build a font through
 * the registry's factory on a fresh cross-reference table, then compare its dictionary or its
 * widths with literal values. Widths are asked for one byte at a time, by Windows-1252 code. The
 * last two tests swap the font's dictionary after construction, to show that the widths are
 * reloaded from whichever dictionary is set.
 */
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/PdfXref.h"
#include "pdf/detail/PdfFonts.h"
#include "platform/ClassRegistry.h"
#include "tests/support/ByteCompare.h"

namespace {

// A font made the way the document makes one: looked up by registered name, built on a table.
struct FontFixture {
  // Declared before the font because the font is built on this table: members are destroyed in
  // reverse order, so the table outlives the font.
  TPdfXref xref;
  std::unique_ptr<TPdfFont> font;

  explicit FontFixture(const std::string& name) {
    const TPdfFontFactory* factory = FindFontClass(name);
    // An unknown name throws here, so a misspelt font fails its test with the name in the message
    // instead of a call through a null factory.
    if (factory == nullptr) throw std::runtime_error("no font class " + name);
    font = (*factory)(&xref, name);
  }
  // Position 1 is the first byte of the one-byte string. Codes above 127 keep their byte value
  // through the cast, even where char is signed.
  int Width(int code) const { return font->GetCharWidth(std::string(1, static_cast<char>(code)), 1); }
};

TEST(Font, RegistryHoldsTheTwelveClassesInOrderWithoutRegardToCase) {
  // The names are read straight from the registry below, so the fonts have to be registered first.
  EnsureStandardFontsRegistered();
  std::vector<std::string> fonts;
  // The registry can hold classes of other kinds; only names that have a font factory are kept, in
  // the order the registry lists them.
  for (const std::string& name : TClassRegistry::Instance().Names())
    if (TClassRegistry::Instance().Find<TPdfFontFactory>(name) != nullptr) fonts.push_back(name);
  // The comparison is exact: adding, dropping or reordering a font means changing this list too.
  // The order is not uniform, since BoldItalic comes before Italic in the first two families but
  // after it in Times.
  const std::vector<std::string> expected = {"FixedWidth",        "FixedWidth-Bold", "FixedWidth-BoldItalic",
                                             "FixedWidth-Italic", "Arial",           "Arial-Bold",
                                             "Arial-BoldItalic",  "Arial-Italic",    "Times-Roman",
                                             "Times-Bold",        "Times-Italic",    "Times-BoldItalic"};
  EXPECT_EQ(fonts, expected);
  EXPECT_NE(FindFontClass("aRIAL-bold"), nullptr);
  EXPECT_EQ(FindFontClass("Helvetica"), nullptr);  // base font names are not registered names
  EXPECT_EQ(FindFontClass(""), nullptr);
}

TEST(Font, EachClassFixesItsBaseFontAndNumbersItsDictionary) {
  struct Case {
    const char* name;
    const std::type_info& type;
    const char* baseFont;
  };
  const Case cases[] = {
      {"FixedWidth", typeid(TPdfFixedWidth), "Courier"},
      {"FixedWidth-Bold", typeid(TPdfFixedWidthBold), "Courier-Bold"},
      {"FixedWidth-Italic", typeid(TPdfFixedWidthItalic), "Courier-Oblique"},
      {"FixedWidth-BoldItalic", typeid(TPdfFixedWidthBoldItalic), "Courier-BoldOblique"},
      {"Arial", typeid(TPdfArial), "Helvetica"},
      {"Arial-Bold", typeid(TPdfArialBold), "Helvetica-Bold"},
      {"Arial-Italic", typeid(TPdfArialItalic), "Helvetica-Oblique"},
      {"Arial-BoldItalic", typeid(TPdfArialBoldItalic), "Helvetica-BoldOblique"},
      {"Times-Roman", typeid(TPdfTimesRoman), "Times-Roman"},
      {"Times-Bold", typeid(TPdfTimesBold), "Times-Bold"},
      {"Times-Italic", typeid(TPdfTimesItalic), "Times-Italic"},
      {"Times-BoldItalic", typeid(TPdfTimesBoldItalic), "Times-BoldItalic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontFixture f(c.name);
    // Dereferencing gives the object's dynamic type, so this demands exactly the listed class; one
    // derived from it would not match.
    EXPECT_TRUE(typeid(*f.font) == c.type);
    EXPECT_EQ(f.font->RegisteredName(), c.name);
    ASSERT_NE(f.font->Dict(), nullptr);
    // Each fixture starts with an empty table, so the font's dictionary is the first object
    // entered and gets number 1.
    EXPECT_EQ(f.font->Dict()->Number(), 1);
    EXPECT_EQ(f.xref.ObjectByNumber(1), f.font->Dict());
    ASSERT_NE(f.font->Dict()->LookupName("BaseFont"), nullptr);
    EXPECT_EQ(f.font->Dict()->LookupName("BaseFont")->Value, c.baseFont);
  }
  // The registered name is kept as asked for, whatever its case.
  EXPECT_EQ(FontFixture("arial").font->RegisteredName(), "arial");
}

TEST(Font, WrittenDictionaryCarriesNoWidthsButKeepsThemHidden) {
  FontFixture f("Arial");
  // Put after construction, so /Name comes last in the expected bytes, which follow the order of
  // insertion.
  f.font->Dict()->Put("Name", std::make_unique<TPdfName>("F0"));
  std::ostringstream out;
  f.font->Dict()->WriteIndirect(out);
  EXPECT_BYTES_EQ(out.str(),
                  "1 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n"
                  "/FirstChar 32\r\n/LastChar 255\r\n/BaseFont /Helvetica\r\n/Name /F0\r\n>>\r\nendobj\r\n");
  const TPdfArray* widths = f.font->Dict()->LookupArray("Widths");
  ASSERT_NE(widths, nullptr);
  // One width for each code from FirstChar to LastChar: 255 - 32 + 1 = 224. Code c sits at index c
  // - 32, so 255 is at 223.
  ASSERT_EQ(widths->Count(), 224);
  EXPECT_EQ(dynamic_cast<TPdfNumber*>(widths->ItemAt(0))->Value, 278);    // code 32
  EXPECT_EQ(dynamic_cast<TPdfNumber*>(widths->ItemAt(223))->Value, 500);  // code 255, ydieresis
}

// The telling entries of the tables, and the obliques that share their upright tables.
TEST(Font, WidthTablesHoldTheTellingEntries) {
  // Column i of every row below is the width of codes[i], so the two must change together. A row
  // with too few numbers would still compile, its tail filled with zeros.
  const int codes[] = {32, 39, 64, 65, 87, 97, 105, 128, 149, 160, 173, 201, 233};
  struct Row {
    const char* font;
    int widths[13];
  };
  const Row rows[] = {
      {"Arial", {278, 191, 1015, 667, 944, 556, 222, 556, 350, 0, 0, 667, 556}},
      {"Arial-Italic", {278, 191, 1015, 667, 944, 556, 222, 556, 350, 0, 0, 667, 556}},
      {"Arial-Bold", {278, 238, 975, 722, 944, 556, 278, 556, 350, 0, 0, 667, 556}},
      {"Arial-BoldItalic", {278, 238, 975, 722, 944, 556, 278, 556, 350, 0, 0, 667, 556}},
      {"Times-Roman", {250, 180, 921, 722, 944, 444, 278, 500, 350, 0, 0, 611, 444}},
      {"Times-Bold", {250, 278, 930, 722, 1000, 500, 278, 500, 350, 0, 0, 667, 444}},
      {"Times-Italic", {250, 214, 920, 611, 833, 500, 278, 500, 350, 0, 0, 611, 444}},
      {"Times-BoldItalic", {250, 278, 832, 667, 889, 500, 278, 500, 350, 0, 0, 667, 444}},
  };
  for (const Row& row : rows) {
    FontFixture f(row.font);
    for (int i = 0; i < 13; ++i)
      EXPECT_EQ(f.Width(codes[i]), row.widths[i]) << row.font << " code " << codes[i];
  }
}

TEST(Font, CodesWithoutGlyphAndControlBytes) {
  // Arial-Italic and Arial-BoldItalic are left out here; the next test compares them with their
  // uprights at every code.
  for (const char* name :
       {"Arial", "Arial-Bold", "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}) {
    FontFixture f(name);
    for (int code : {127, 129, 141, 143, 144, 157, 160, 173})
      EXPECT_EQ(f.Width(code), 0) << name << " " << code;
    for (int code = 0; code < 32; ++code) EXPECT_EQ(f.Width(code), 0) << name << " " << code;
  }
  for (const char* name : {"FixedWidth", "FixedWidth-Bold", "FixedWidth-Italic", "FixedWidth-BoldItalic"}) {
    FontFixture f(name);
    for (int code = 0; code < 32; ++code) EXPECT_EQ(f.Width(code), 0) << name << " " << code;
    // Unlike the proportional fonts, the fixed-width ones give 600 even to the codes without a
    // glyph, such as 129 and 160.
    for (int code = 32; code < 256; ++code) EXPECT_EQ(f.Width(code), 600) << name << " " << code;
  }
}

TEST(Font, HelveticaObliquesEqualTheirUprightsWhileTimesStylesDiffer) {
  FontFixture arial("Arial"), arialItalic("Arial-Italic"), bold("Arial-Bold"), boldItalic("Arial-BoldItalic");
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(arial.Width(code), arialItalic.Width(code)) << code;
    EXPECT_EQ(bold.Width(code), boldItalic.Width(code)) << code;
  }
  // Code 64 tells the two apart by a single unit: 921 in Times-Roman, 920 in Times-Italic.
  EXPECT_NE(FontFixture("Times-Roman").Width(64), FontFixture("Times-Italic").Width(64));
}

TEST(Font, GetCharWidthReadsTheByteAtAOneBasedPosition) {
  FontFixture f("Arial");
  const std::string text = "A \xE9";
  EXPECT_EQ(f.font->GetCharWidth(text, 1), 667);
  EXPECT_EQ(f.font->GetCharWidth(text, 2), 278);
  EXPECT_EQ(f.font->GetCharWidth(text, 3), 556);
  EXPECT_EQ(f.font->GetCharWidth(text, 0), 0);  // outside the text
  EXPECT_EQ(f.font->GetCharWidth(text, 4), 0);
  // The base class on its own has no widths to offer, so even a valid position gives 0.
  EXPECT_EQ(TPdfFont("plain").GetCharWidth(text, 1), 0);
}

TEST(Font, SetDictLoadsMissingWidthFirstCharAndIgnoresMembersPastTheLastCode) {
  FontFixture f("Arial");
  auto* font = static_cast<TPdfType1Font*>(f.font.get());
  TPdfDictionary dict;
  dict.Put("MissingWidth", std::make_unique<TPdfNumber>(0x10000 + 123));  // low 16 bits: 123
  dict.Put("FirstChar", std::make_unique<TPdfNumber>(250));
  dict.Put("LastChar", std::make_unique<TPdfNumber>(0x100 + 255));  // low 8 bits: 255
  // Ten widths starting at code 250 would run to 259, but codes end at 255: only the first six are
  // used and 7 to 10 are ignored. The sixth, 0x10006, keeps its low 16 bits and reads as 6.
  dict.PutHidden("Widths", std::make_unique<TPdfArray>(nullptr, std::initializer_list<std::int32_t>{
                                                                    1, 2, 3, 4, 5, 0x10006, 7, 8, 9, 10}));
  font->SetDict(&dict);
  EXPECT_EQ(font->Dict(), &dict);
  EXPECT_EQ(font->FirstChar(), 250);
  EXPECT_EQ(font->LastChar(), 255);
  const int expected[] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Width(250 + i), expected[i]) << 250 + i;
  // Codes below FirstChar take MissingWidth. Code 65 was 667 in the Arial table, so 123 also shows
  // that nothing of the old widths remains.
  EXPECT_EQ(f.Width(65), 123);
  EXPECT_EQ(f.Width(0), 123);
}

TEST(Font, SetDictWithoutWidthsGivesTheDefaultEverywhere) {
  FontFixture f("Times-Roman");
  auto* font = static_cast<TPdfType1Font*>(f.font.get());
  TPdfDictionary bare;
  // With neither Widths nor MissingWidth the default is 0, and it must replace the 722 that
  // Times-Roman had for code 65.
  font->SetDict(&bare);
  EXPECT_EQ(f.Width(65), 0);
  // A null dictionary is accepted and leaves the widths at zero.
  font->SetDict(nullptr);
  EXPECT_EQ(f.Width(65), 0);
}

}  // namespace

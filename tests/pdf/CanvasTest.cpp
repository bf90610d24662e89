// The page canvas inside a document: operator bytes, fonts, text in a box, images, page state.

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfTypes.h"
#include "pdf/detail/PdfFonts.h"
#include "platform/Exception.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/ExpectThrow.h"

namespace {

// An open document with one page; the canvas is bound to it.
struct OnePage {
  // Owns the page, its content stream and the fonts the tests look at, so pointers taken from it
  // are good only while this struct lives.
  TPdfDoc doc;
  // Borrowed from the document, not owned. It stays the same object when a page is added:
  // GetPage() and Contents() then answer for the new page.
  TPdfCanvas* canvas = nullptr;

  // The page must exist before a test draws. Adding it already writes "/F0 10 Tf" to the stream,
  // which is why many tests clear the content first.
  OnePage() {
    doc.OpenDocument();
    doc.AddPage();
    canvas = doc.GetCanvas();
  }
  // Asks the canvas at every call, since the stream changes with the bound page. The result is a
  // reference, so clear() on it empties the live stream.
  std::string& Content() { return canvas->Contents()->Data; }
  // Looks at the page bound at the time of the call, so after AddPage or BindPage it answers for
  // another page.
  TPdfDictionary* Resources(const char* kind) { return TPdfDoc::ResourceDictOf(canvas->GetPage(), kind); }
  // Registers a 1 x 1 image XObject under `name`.
  void AddImage(const std::string& name) {
    // Type and Subtype are enough here: these tests check how the image is named and placed, and
    // none of them decodes it.
    auto image = std::make_unique<TPdfImage>(doc.Xref());
    image->Dict.Put("Type", std::make_unique<TPdfName>("XObject"));
    image->Dict.Put("Subtype", std::make_unique<TPdfName>("Image"));
    // Ownership moves to the document, so tests reach the image afterwards through FindXObject.
    doc.AddImage(name, std::move(image));
  }
};

// Gives the text of an object's value as it would stand in a file. Members that are indirect
// objects come out as references such as "5 0 R", not as their contents.
std::string Written(TPdfObject& object) {
  std::ostringstream out;
  object.WriteValue(out);
  return out.str();
}

// Runs each call on a page of its own, because some operators depend on the state before them:
// SetCharSpace(0) writes nothing on a new page, where the spacing is already 0.
TEST(Canvas, EveryOperatorWritesOneLine) {
  struct Case {
    const char* name;
    std::function<void(TPdfCanvas&)> draw;
    // The whole content expected after the call, line end included; an empty string means that
    // nothing may be written.
    std::string bytes;
  };
  // Reals are written with at most two decimals, so 3.333 becomes 3.33. Colours hold red in the
  // low byte: 0x0080FF has red 255, green 128 and blue 0, and 128 / 255 = 0.502 is written as 0.5.
  // A negative colour is written as black.
  const Case cases[] = {
      {"q", [](TPdfCanvas& c) { c.SaveGraphicsState(); }, R"(q
)"},
      {"Q", [](TPdfCanvas& c) { c.RestoreGraphicsState(); }, R"(Q
)"},
      {"cm", [](TPdfCanvas& c) { c.ConcatMatrix(200, 0, 0, 100.5f, 32, -0.25f); },
       R"(200 0 0 100.5 32 -0.25 cm
)"},
      {"d two",
       [](TPdfCanvas& c) {
         // Each dash length is followed by a blank, the last one too, hence "[16 8 ]".
         c.SetLineDash({16, 8}, 0);
       },
       R"([16 8 ] 0 d
)"},
      {"d one", [](TPdfCanvas& c) { c.SetLineDash({3}, 0); }, R"([3 ] 0 d
)"},
      {"d zero", [](TPdfCanvas& c) { c.SetLineDash({0}, 0); }, R"([] 0 d
)"},
      {"d zero first",
       [](TPdfCanvas& c) {
         // A zero in first place empties the whole array, so the 4 after it is dropped as well.
         c.SetLineDash({0, 4}, 0);
       },
       R"([] 0 d
)"},
      {"d empty phase", [](TPdfCanvas& c) { c.SetLineDash({}, 255); }, R"([] 255 d
)"},
      {"d phase",
       [](TPdfCanvas& c) {
         // A zero further on is kept: the first length alone decides whether the array is written.
         c.SetLineDash({255, 0, 1}, 2);
       },
       R"([255 0 1 ] 2 d
)"},
      {"w", [](TPdfCanvas& c) { c.SetStrokeWidth(0.5f); }, R"(0.5 w
)"},
      {"m", [](TPdfCanvas& c) { c.BeginSubpath(10, 20.25f); }, R"(10 20.25 m
)"},
      {"l", [](TPdfCanvas& c) { c.AppendLine(-3.5f, 0); }, R"(-3.5 0 l
)"},
      {"re", [](TPdfCanvas& c) { c.AppendRectangle(1, 2, 3.333f, 4); }, R"(1 2 3.33 4 re
)"},
      {"h", [](TPdfCanvas& c) { c.CloseSubpath(); }, R"(h
)"},
      {"n", [](TPdfCanvas& c) { c.DiscardPath(); }, R"(n
)"},
      {"S", [](TPdfCanvas& c) { c.StrokePath(); }, R"(S
)"},
      {"s", [](TPdfCanvas& c) { c.CloseAndStrokePath(); }, R"(s
)"},
      {"f", [](TPdfCanvas& c) { c.FillPath(); }, R"(f
)"},
      {"b", [](TPdfCanvas& c) { c.CloseFillAndStrokePath(); }, R"(b
)"},
      {"W", [](TPdfCanvas& c) { c.ClipToPath(); }, R"(W
)"},
      {"BT", [](TPdfCanvas& c) { c.OpenTextObject(); }, R"(BT
)"},
      {"ET", [](TPdfCanvas& c) { c.CloseTextObject(); }, R"(ET
)"},
      {"Tc", [](TPdfCanvas& c) { c.SetCharSpace(1.5f); }, R"(1.5 Tc
)"},
      {"Tc unchanged", [](TPdfCanvas& c) { c.SetCharSpace(0); }, ""},
      {"Tc twice",
       [](TPdfCanvas& c) {
         c.SetCharSpace(-2);
         // Equal to the current spacing by now, so this second call adds no line.
         c.SetCharSpace(-2);
       },
       R"(-2 Tc
)"},
      {"Tw", [](TPdfCanvas& c) { c.SetWordSpace(2); }, R"(2 Tw
)"},
      {"Tw unchanged", [](TPdfCanvas& c) { c.SetWordSpace(0); }, ""},
      {"Tf", [](TPdfCanvas& c) { c.SelectFontAndSize("/F0", 12); }, R"(/F0 12 Tf
)"},
      {"Td", [](TPdfCanvas& c) { c.MoveTextPosition(10, 91.5f); }, R"(10 91.5 Td
)"},
      {"Tj", [](TPdfCanvas& c) { c.ShowTextString("ab"); }, R"((ab) Tj
)"},
      {"Tj escapes", [](TPdfCanvas& c) { c.ShowTextString("a(b)c\\d"); }, R"((a\(b\)c\\d) Tj
)"},
      {"Tj CR LF", [](TPdfCanvas& c) { c.ShowTextString("x\r\ny"); }, R"((x\r\ny) Tj
)"},
      {"Tj controls", [](TPdfCanvas& c) { c.ShowTextString("\t\b\f\x01"); }, "(\\t\\b\\f\x01) Tj\n"},
      {"Tj high bytes", [](TPdfCanvas& c) { c.ShowTextString("caf\xE9 \x80"); }, "(caf\xE9 \x80) Tj\n"},
      {"Tj empty", [](TPdfCanvas& c) { c.ShowTextString(""); }, R"(() Tj
)"},
      {"Do", [](TPdfCanvas& c) { c.InvokeXObject("Img1"); }, R"(/Img1 Do
)"},
      {"Do escaped name", [](TPdfCanvas& c) { c.InvokeXObject("A B/C"); }, R"(/A#20B#2FC Do
)"},
      {"rg black", [](TPdfCanvas& c) { c.SetFillColor(0); }, R"(0 0 0 rg
)"},
      {"rg negative", [](TPdfCanvas& c) { c.SetFillColor(-5); }, R"(0 0 0 rg
)"},
      {"rg blue", [](TPdfCanvas& c) { c.SetFillColor(0xFF0000); }, R"(0 0 1 rg
)"},
      {"RG", [](TPdfCanvas& c) { c.SetStrokeColor(0x0080FF); }, R"(1 0.5 0 RG
)"},
      {"raw", [](TPdfCanvas& c) { c.AppendToContents("% any bytes\n"); }, R"(% any bytes
)"},
  };
  for (const Case& c : cases) {
    OnePage page;
    // Drops the font line that AddPage wrote, so that the comparison sees the bytes of the one
    // call.
    page.Content().clear();
    c.draw(*page.canvas);
    EXPECT_BYTES_EQ(page.Content(), c.bytes) << c.name;
  }
}

// A page cannot rely on the font chosen on the page before it, so each new page selects Arial 10
// again, while the document keeps a single font object for both.
TEST(Canvas, EveryPageStartsWithTheDefaultFontUnderOneResourceName) {
  OnePage page;
  EXPECT_BYTES_EQ(page.Content(), "/F0 10 Tf\n");
  // Kept because the canvas moves on to the second page below; the document still holds this one.
  TPdfDictionary* first = page.canvas->GetPage();
  TPdfFont* arial = page.doc.GetFont("Arial");
  EXPECT_EQ(page.canvas->Attribute().Font(), arial);
  EXPECT_EQ(page.canvas->Attribute().FontSize(), 10);
  EXPECT_EQ(page.canvas->Attribute().HorizontalScaling(), 100);

  page.doc.AddPage();
  EXPECT_NE(page.canvas->GetPage(), first);
  EXPECT_BYTES_EQ(page.Content(), "/F0 10 Tf\n");
  EXPECT_EQ(page.doc.FontCount(), 1);
  // Both pages must have their own entry F0, and both entries must lead to the same dictionary.
  for (TPdfDictionary* p : {first, page.canvas->GetPage()}) {
    TPdfDictionary* fonts = TPdfDoc::ResourceDictOf(p, "Font");
    ASSERT_EQ(fonts->Count(), 1);
    EXPECT_EQ(fonts->Lookup("F0"), arial->Dict());
    // The font is written as a reference to its object number, so the pages share it instead of
    // carrying copies.
    EXPECT_BYTES_EQ(Written(*fonts), "<<\r\n/F0 " + std::to_string(arial->Dict()->Number()) + " 0 R\r\n>>");
  }
}

// The number comes from the count of fonts already in the document. F0 went to Arial when the page
// was added, so Times-Bold gets F1, Arial-Bold F2 and "arial" F3, and going back to a font brings
// its old key back.
TEST(Canvas, FontsAreNumberedInOrderOfFirstUseAndMatchedExactly) {
  OnePage page;
  page.Content().clear();
  page.canvas->SelectFont("Times-Bold", 12);
  page.canvas->SelectFont("Arial-Bold", 12);
  page.canvas->SelectFont("Times-Bold", 12);
  page.canvas->SelectFont("Times-Bold", 12);  // unchanged: nothing written
  // Same font but another size: a difference in either one is enough for a new line.
  page.canvas->SelectFont("Times-Bold", 14);
  page.canvas->SelectFont("arial", 14);  // another registered name than "Arial": a new font
  page.canvas->SelectFont("Arial", 14);
  EXPECT_BYTES_EQ(page.Content(), R"(/F1 12 Tf
/F2 12 Tf
/F1 12 Tf
/F1 14 Tf
/F3 14 Tf
/F0 14 Tf
)");
  EXPECT_EQ(page.doc.FontCount(), 4);
  const TPdfDictionary* fonts = page.Resources("Font");
  ASSERT_EQ(fonts->Count(), 4);
  const char* order[] = {"F0", "F1", "F2", "F3"};
  // Walks the entries by position, so this also fixes their order in the dictionary: the order in
  // which the fonts were first used.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fonts->ElementAt(i).Key().Value, order[i]);
  // The spelling makes a separate font object, but both spellings stand for the same base font.
  EXPECT_EQ(page.doc.GetFont("arial")->Dict()->LookupName("BaseFont")->Value, "Helvetica");

  OnePage fresh;  // "arial" right after the page's "Arial": the second font of the document
  fresh.Content().clear();
  fresh.canvas->SelectFont("arial", 10);
  EXPECT_BYTES_EQ(fresh.Content(), "/F1 10 Tf\n");
}

TEST(Canvas, MeasuresWithSpacingAndScaling) {
  struct Case {
    const char* font;
    float size, charSpace, wordSpace;
    // In percent: 100 leaves the glyphs as they are.
    std::uint16_t scaling;
    const char* text;
    float width;
  };
  const Case cases[] = {
      {"Arial", 10, 0, 0, 100, "AV", 13.34f},
      {"Arial", 10, 1, 0, 100, "AV", 14.34f},  // one spacing between two glyphs, none after the last
      {"Arial", 10, 0, 0, 100, "", 0},
      {"Arial", 10, 1.5f, 0, 100, "", -1.5f},    // an empty text measures minus the spacing
      {"Arial", 10, 0, 2, 100, "a b", 15.9f},    // 5.56 + (2.78 + 2) + 5.56
      {"Arial", 10, 0, 2, 100, "ab ", 13.9f},    // a last space gets no word spacing
      {"Arial", 10, 1, 0, 100, "A\xA0", 6.67f},  // a glyph of no width gets no spacing
      {"Arial", 10, 0, 0, 50, "AV", 6.67f},
      {"Arial", 10, 1, 0, 200, "AV", 27.68f},                // scaled glyphs, unscaled spacing
      {"Times-Roman", 12, 0, 0, 100, "\xE9t\xE9", 13.992f},  // 444 + 278 + 444 at 12
      {"FixedWidth", 9, 0, 0, 100, "code", 21.6f},
  };
  for (const Case& c : cases) {
    OnePage page;
    page.canvas->SelectFont(c.font, c.size);
    page.canvas->SetCharSpace(c.charSpace);
    page.canvas->SetWordSpace(c.wordSpace);
    // Set on the attributes, since the scaling has to be in place before the measure but no
    // operator is needed for it.
    page.canvas->Attribute().SetHorizontalScaling(c.scaling);
    // Allows for the last bits of a float, as the expected widths are decimal numbers worked out
    // by hand; the next test compares exactly.
    EXPECT_FLOAT_EQ(page.canvas->MeasureText(c.text), c.width) << c.font << " \"" << c.text << "\"";
  }
}

// The measure follows its rule step by step, each step rounded to a 32-bit float from extended
// precision: checked against that rule written out plainly, over random sizes, scalings and
// spacings and every pair of bytes' glyphs.
TEST(Canvas, MeasureRoundsEveryStepToAFloatFromExtendedPrecision) {
  OnePage page;
  // A fixed seed repeats the same sequence on every run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(11);
  // The ranges stay within what the setters accept; a value outside them, such as a size above 300
  // or a scaling below 10, would throw instead of being measured.
  std::uniform_real_distribution<float> size(0, 300), charSpace(-30, 300), wordSpace(0, 50);
  std::uniform_int_distribution<int> scaling(10, 300), byte(0, 255);
  for (const char* font : {"Arial", "Times-Bold", "FixedWidth"}) {
    page.canvas->SelectFont(font, 10);
    // A reference to the canvas's own attributes: setting values here changes what MeasureText
    // uses, without writing operators to the page.
    TPdfCanvasAttribute& a = page.canvas->Attribute();
    const TPdfFont* f = a.Font();
    for (int round = 0; round < 2000; ++round) {
      a.SetFontSize(size(random));
      // Zero spacing in every third round, zero word spacing in every second and scaling 100 in
      // every fourth, so the branches that skip a step are taken as well as the others.
      a.SetCharSpace(round % 3 == 0 ? 0 : charSpace(random));
      a.SetWordSpace(round % 2 == 0 ? 0 : wordSpace(random));
      a.SetHorizontalScaling(static_cast<std::uint16_t>(round % 4 == 0 ? 100 : scaling(random)));
      // Built from a list of three characters, so a zero byte counts as text and does not end it.
      // The blank in the middle is the one that can take word spacing; a blank drawn as the last
      // byte must not.
      const std::string text = {static_cast<char>(byte(random)), ' ', static_cast<char>(byte(random))};
      float sum = 0;
      // GetCharWidth counts characters from 1, so the same character is text[i - 1].
      for (int i = 1; i <= 3; ++i) {
        // The product is formed in long double and rounded once, by the cast. Rounding in between,
        // or joining two steps under one cast, can change the last bit of the sum.
        float v =
            static_cast<float>(static_cast<long double>(f->GetCharWidth(text, i)) * a.FontSize() / 1000);
        if (a.HorizontalScaling() != 100)
          v = static_cast<float>(a.HorizontalScaling() * static_cast<long double>(v) / 100);
        // A glyph with no width counts as 0 and gets no character spacing. At size 0 this holds
        // for all three glyphs, yet the blank still takes its word spacing below.
        v = v > 0 ? static_cast<float>(static_cast<long double>(v) + a.CharSpace()) : 0.0f;
        if (text[i - 1] == ' ' && a.WordSpace() > 0 && i != 3)
          v = static_cast<float>(static_cast<long double>(v) + a.WordSpace());
        sum = static_cast<float>(static_cast<long double>(sum) + v);
      }
      // Taken off once whatever was added before, so a text whose glyphs have no width can measure
      // less than zero.
      const float expected = static_cast<float>(static_cast<long double>(sum) - a.CharSpace());
      // Compared bit for bit, with no tolerance, and the test stops at the first difference.
      ASSERT_EQ(page.canvas->MeasureText(text), expected) << font << " size " << a.FontSize();
    }
  }
}

// Selecting a font again skips the resource lookups while no dictionary changed; every change that
// bears on them must be seen.
TEST(Canvas, SelectFontSeesEveryChangeOfTheResourcesAndOfTheFontsName) {
  struct Case {
    const char* what;
    std::function<void(OnePage&)> change;
    // The resource key expected after the change. It follows the font's own Name entry, so
    // rewriting that entry to "Gras" changes the key too.
    const char* key;
  };
  const Case cases[] = {
      {"nothing changed", [](OnePage&) {}, "F1"},
      {"the key removed from the page's fonts", [](OnePage& p) { p.Resources("Font")->Remove("F1"); }, "F1"},
      {"the font's name rewritten in place",
       [](OnePage& p) { p.doc.GetFont("Arial-Bold")->Dict()->LookupName("Name")->Value = "Gras"; }, "Gras"},
      {"the page's resources replaced",
       [](OnePage& p) {
         // Put takes ownership and returns the stored dictionary, which can therefore still be
         // filled on the next line. Its Font dictionary starts empty, so F1 has to be entered
         // again.
         auto* resources =
             p.canvas->GetPage()->Put("Resources", std::make_unique<TPdfDictionary>(p.doc.Xref()));
         resources->Put("Font", std::make_unique<TPdfDictionary>(p.doc.Xref()));
       },
       "F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnePage page;
    page.canvas->SelectFont("Arial-Bold", 12);
    // Makes another font current, so that the last selection has to go back to a font already
    // used.
    page.canvas->SelectFont("Arial", 12);
    c.change(page);
    page.canvas->SelectFont("Arial-Bold", 14);
    // Compares the dictionary itself, not just the presence of the key: an entry leading to some
    // other object would fail.
    EXPECT_EQ(page.Resources("Font")->Lookup(c.key), page.doc.GetFont("Arial-Bold")->Dict());
    const std::string tail = std::string("/") + c.key + " 14 Tf\n";
    // Looks at the end of the content alone, because the earlier selections have left their own
    // lines before it.
    EXPECT_EQ(page.Content().substr(page.Content().size() - tail.size()), tail);
  }
}

TEST(Canvas, MeasuringFollowsWidthsLoadedAnewIntoTheFont) {
  OnePage page;
  page.canvas->SelectFont("Arial", 10);
  // Measured once before the change as well, so that widths remembered from this call would show
  // up in the second one.
  EXPECT_FLOAT_EQ(page.canvas->MeasureText("AA"), 13.34f);  // 667 each
  TPdfDictionary widths;
  // Stands for the characters that have no width of their own, here all of them: two glyphs of 500
  // at size 10 make 10.
  widths.Put("MissingWidth", std::make_unique<TPdfNumber>(500));
  page.canvas->Attribute().Font()->SetDict(&widths);
  EXPECT_FLOAT_EQ(page.canvas->MeasureText("AA"), 10.0f);
  // The local dictionary is destroyed before the page and its document, so the font would be left
  // with a dangling pointer.
  page.canvas->Attribute().Font()->SetDict(nullptr);  // the font must not keep a dictionary of ours
}

// The baseline lies 0.85 of the font size below the top of the box: 100 - 8.5 = 91.5 at size 10,
// and 50 - 10.625 = 39.375, written 39.38, at 12.5. The bottom of the box has no part in it and
// serves for clipping.
TEST(Canvas, TextInRectPlacesOneLineInItsBox) {
  struct Case {
    const char* font;
    float size;
    // Left, top, right, bottom, with y growing upwards, so the top is the larger number.
    TPdfBounds bounds;
    const char* text;
    TAlignment alignment;
    bool clipping;
    std::string bytes;
  };
  // Right alignment rounds the text width and centring rounds the offset; the left edge is then
  // used as it is, as 20.5 shows. An alignment outside the enum is placed as left. With clipping,
  // the box becomes a clip path between q and Q, so that the clip ends with the text.
  const Case cases[] = {
      {"Arial", 10, {10, 100, 110, 80}, "ab", taLeftJustify, false, R"(BT
10 91.5 Td
(ab) Tj
ET
)"},
      // "ab" is 11.12 wide: right 100 - 11, centre round(44.44)
      {"Arial", 10, {10, 100, 110, 80}, "ab", taRightJustify, false, R"(BT
99 91.5 Td
(ab) Tj
ET
)"},
      {"Arial", 10, {10, 100, 110, 80}, "ab", taCenter, false, R"(BT
54 91.5 Td
(ab) Tj
ET
)"},
      // Halves go to the even neighbour: Courier 10 "ab" is 12 wide, (101 - 12) / 2 = 44.5 -> 44,
      // (103 - 12) / 2 = 45.5 -> 46.
      {"FixedWidth", 10, {0, 50, 101, 40}, "ab", taCenter, false, R"(BT
44 41.5 Td
(ab) Tj
ET
)"},
      {"FixedWidth", 10, {0, 50, 103, 40}, "ab", taCenter, false, R"(BT
46 41.5 Td
(ab) Tj
ET
)"},
      // Courier 12.5: "a" is 7.5 wide -> 8, "abc" 22.5 -> 22.
      {"FixedWidth", 12.5f, {0, 50, 100, 40}, "a", taRightJustify, false, R"(BT
92 39.38 Td
(a) Tj
ET
)"},
      {"FixedWidth", 12.5f, {0, 50, 100, 40}, "abc", taRightJustify, false, R"(BT
78 39.38 Td
(abc) Tj
ET
)"},
      {"Arial", 16, {20.5f, 700, 200, 680}, "(x)", static_cast<TAlignment>(7), false, R"(BT
20.5 686.4 Td
(\(x\)) Tj
ET
)"},
      {"Arial", 10, {10, 100, 110, 80}, "ab", taLeftJustify, true, R"(q
10 100 m
10 80 l
110 80 l
110 100 l
h
W
n
BT
10 91.5 Td
(ab) Tj
ET
Q
)"},
  };
  for (const Case& c : cases) {
    OnePage page;
    page.canvas->SelectFont(c.font, c.size);
    // Cleared after the font is selected, because that selection may write a line of its own; the
    // expected bytes begin with the text object.
    page.Content().clear();
    page.canvas->TextInRect(c.bounds, c.text, c.alignment, c.clipping);
    EXPECT_BYTES_EQ(page.Content(), c.bytes) << c.font << " " << c.text;
  }
}

// An image fills a unit square, so the matrix carries its size and position: 200 wide and 100 high
// at (32, 500). Each drawing is enclosed in q and Q, or the next matrix would be applied on top of
// the last.
TEST(Canvas, DrawXObjectPaintsByNameAndAddsTheResourceOnce) {
  OnePage page;
  page.AddImage("Img1");
  page.Content().clear();
  page.canvas->DrawXObject("Img1", 32, 500, 200, 100);
  page.canvas->DrawXObject("Img1", 32, 500, 200, 100);
  // The last four numbers are the clip rectangle. It is written before the matrix, so it is
  // measured in page units and not in those of the image.
  page.canvas->DrawXObjectEx("Img1", 32, 500, 200, 100, 40.5f, 510, 50, 60);
  EXPECT_BYTES_EQ(page.Content(), R"(q
200 0 0 100 32 500 cm
/Img1 Do
Q
q
200 0 0 100 32 500 cm
/Img1 Do
Q
q
40.5 510 50 60 re
W
n
200 0 0 100 32 500 cm
/Img1 Do
Q
)");
  const TPdfDictionary* xobjects = page.Resources("XObject");
  // Three drawings, one entry: the later ones find the name already present.
  ASSERT_EQ(xobjects->Count(), 1);
  EXPECT_EQ(xobjects->Lookup("Img1"), page.doc.FindXObject("Img1"));
  // The document's registration is by exact name; the resource key is that name too.
  EXPECT_BYTES_EQ(
      Written(*page.canvas->GetPage()->LookupDictionary("Resources")->LookupDictionary("XObject")),
      "<<\r\n/Img1 " + std::to_string(page.doc.FindXObject("Img1")->Number()) + " 0 R\r\n>>");
}

// The box is [0 0 width height]: setting one side must leave the other side and the origin as they
// were.
TEST(Canvas, MediaSizeReadsAndChangesTheMediaBox) {
  OnePage page;
  EXPECT_EQ(page.canvas->MediaHeight(), 842);
  page.canvas->SetMediaHeight(1129);
  page.canvas->SetMediaWidth(794);
  EXPECT_EQ(page.canvas->MediaHeight(), 1129);
  EXPECT_BYTES_EQ(Written(*page.canvas->GetPage()->LookupArray("MediaBox")), "[0 0 794 1129 ]");

  // With the box gone, reading falls back on the document's default height. The setters have no
  // such fallback and throw, as the failure cases below show.
  page.canvas->GetPage()->Remove("MediaBox");
  // Changed after the page was made, which shows that the default is read at the moment of the
  // call.
  page.doc.DefaultPageHeight = 900;
  EXPECT_EQ(page.canvas->MediaHeight(), 900);
}

// A measuring document has its page bound as soon as it is opened, so no AddPage is needed.
// Drawing calls leave the stream alone, but fonts and spacings must still take effect, or later
// measures would be wrong.
TEST(Canvas, MeasuringCanvasWritesNothingButKeepsResourcesAndState) {
  TPdfDoc doc;
  doc.OpenMeasuringDocument();
  TPdfCanvas* canvas = doc.GetCanvas();
  ASSERT_TRUE(canvas->MeasureOnly());
  // A snapshot instead of an assumed empty string: what matters is that the calls below add
  // nothing to it.
  const std::string before = canvas->Contents()->Data;
  canvas->SelectFont("Times-Roman", 12);
  canvas->SetCharSpace(1);
  canvas->SetWordSpace(1);
  canvas->TextInRect({0, 10, 100, 0}, "mesure", taCenter, true);
  canvas->SetLineDash({3}, 0);
  canvas->SetFillColor(0xFF);
  canvas->AppendRectangle(0, 0, 1, 1);
  canvas->AppendToContents("x");
  EXPECT_BYTES_EQ(canvas->Contents()->Data, before);
  EXPECT_NE(TPdfDoc::ResourceDictOf(canvas->GetPage(), "Font")->Lookup("F1"), nullptr);
  EXPECT_EQ(canvas->Attribute().Font(), doc.GetFont("Times-Roman"));
  EXPECT_EQ(canvas->Attribute().CharSpace(), 1);
  // Two glyphs take a spacing of 1 each and one is taken off again: 11.328 + 2 - 1 = 12.328. The
  // word spacing plays no part, as the text has no blank.
  EXPECT_FLOAT_EQ(canvas->MeasureText("ab"), 12 * 0.944f + 1);  // 444 + 500 at 12, one spacing
}

// Leaving a page stores the text state in its dictionary, and binding it again reads the state
// back. Without this, the canvas would take the state of another page for current and skip
// operators that this page needs.
TEST(Canvas, EachPageKeepsItsTextStateInHiddenEntries) {
  OnePage page;
  TPdfDictionary* first = page.canvas->GetPage();
  // All the values differ from those of a new page, so one that is not stored or not restored
  // shows up.
  page.canvas->SelectFont("Times-Bold", 14);
  page.canvas->SetCharSpace(2.5f);
  page.canvas->SetWordSpace(3);
  page.canvas->Attribute().SetHorizontalScaling(80);
  page.canvas->Attribute().SetLeading(5);
  const std::string firstContent = page.Content();

  page.doc.AddPage();  // leaves the first page: its state is stored, the new page starts afresh
  // A reference, not a copy: after BindPage below, the same name shows the restored state.
  const TPdfCanvasAttribute& a = page.canvas->Attribute();
  EXPECT_EQ(a.Font(), page.doc.GetFont("Arial"));
  EXPECT_EQ(a.FontSize(), 10);
  EXPECT_EQ(a.CharSpace(), 0);
  EXPECT_EQ(a.WordSpace(), 0);
  EXPECT_EQ(a.HorizontalScaling(), 100);
  EXPECT_EQ(a.Leading(), 0);
  ASSERT_NE(first->LookupName("_Font"), nullptr);
  EXPECT_EQ(first->LookupName("_Font")->Value, "Times-Bold");
  ASSERT_NE(first->LookupNumber("_HScalling"), nullptr);
  EXPECT_EQ(first->LookupNumber("_HScalling")->Value, 80);
  // These four are stored as reals, unlike the scaling, which is a whole number. All four values
  // are exact in binary, so the change from float to double allows an exact comparison.
  const std::pair<const char*, double> reals[] = {
      {"_Font_Size", 14}, {"_Char_Space", 2.5}, {"_Word_Space", 3}, {"_Leading", 5}};
  for (const auto& [key, value] : reals) {
    ASSERT_NE(first->LookupReal(key), nullptr) << key;
    EXPECT_EQ(first->LookupReal(key)->Value, value) << key;
  }

  TPdfDictionary* second = page.canvas->GetPage();
  // Binding also stores the state of the page being left, which the check of the second page's
  // _Font below relies on.
  page.canvas->BindPage(first);  // restores without writing
  EXPECT_EQ(a.Font(), page.doc.GetFont("Times-Bold"));
  EXPECT_EQ(a.FontSize(), 14);
  EXPECT_EQ(a.CharSpace(), 2.5f);
  EXPECT_EQ(a.WordSpace(), 3);
  EXPECT_EQ(a.HorizontalScaling(), 80);
  EXPECT_EQ(a.Leading(), 5);
  EXPECT_BYTES_EQ(page.Content(), firstContent);
  page.canvas->SelectFont("Times-Bold", 14);  // the restored state is current: nothing written
  EXPECT_BYTES_EQ(page.Content(), firstContent);
  ASSERT_NE(second->LookupName("_Font"), nullptr);
  EXPECT_EQ(second->LookupName("_Font")->Value, "Arial");

  // The hidden entries never reach the file.
  std::ostringstream file;
  // Saved while both pages carry the entries, so their absence from the output comes from the
  // writing and not from their having been removed.
  page.doc.SaveToStream(file);
  EXPECT_EQ(file.str().find("_Font"), std::string::npos);
  EXPECT_EQ(file.str().find("_HScalling"), std::string::npos);
}

TEST(Canvas, ReopenedDocumentBindsItsNewPagesSafely) {
  OnePage page;
  page.canvas->SelectFont("Times-Roman", 12);
  page.doc.CloseDocument();
  page.doc.OpenDocument();
  page.doc.AddPage();  // must not store state into the released page
  // Asks the document for its canvas again instead of using the pointer taken before the close.
  EXPECT_BYTES_EQ(page.doc.GetCanvas()->Contents()->Data, "/F0 10 Tf\n");
  EXPECT_EQ(page.doc.GetCanvas()->Attribute().Font(), page.doc.GetFont("Arial"));
}

// A call that throws must leave both the content and the text state as they were, so each case
// records them first and compares afterwards.
TEST(Canvas, FailuresNameTheOperationAndLeaveEarlierOutput) {
  // Bound is the document's canvas with a page; Unbound has a document but no page; NoDocument has
  // neither; NoMediaBox is a bound page whose box was removed.
  enum Setup { Bound, Unbound, NoDocument, NoMediaBox };
  struct Case {
    const char* what;
    Setup setup;
    std::function<void(TPdfCanvas&)> call;
    bool invalidValue;  // EPdfInvalidValue, else EPdfInvalidOperation
    const char* message;
  };
  // The values lie just past the limits, such as 9 and 301 for a scaling of 10 to 300. Where both
  // document and page are missing, SelectFont reports the document, so that check comes first. The
  // name "img1" fails although "Img1" exists, because names are matched by case.
  const Case cases[] = {
      {"word space", Bound, [](TPdfCanvas& c) { c.SetWordSpace(-0.01f); }, true,
       "SetWordSpace --invalid word space"},
      {"char space low", Bound, [](TPdfCanvas& c) { c.SetCharSpace(-30.01f); }, true,
       "SetCharSpace --invalid char space"},
      {"char space high", Bound, [](TPdfCanvas& c) { c.SetCharSpace(300.01f); }, true,
       "SetCharSpace --invalid char space"},
      {"font size low", Bound, [](TPdfCanvas& c) { c.Attribute().SetFontSize(-0.5f); }, true,
       "SetCharSpace --invalid font size"},
      {"font size high", Bound, [](TPdfCanvas& c) { c.Attribute().SetFontSize(300.5f); }, true,
       "SetCharSpace --invalid font size"},
      {"scaling low", Bound, [](TPdfCanvas& c) { c.Attribute().SetHorizontalScaling(9); }, true,
       "SetHorizontalScaling --invalid font size"},
      {"scaling high", Bound, [](TPdfCanvas& c) { c.Attribute().SetHorizontalScaling(301); }, true,
       "SetHorizontalScaling --invalid font size"},
      {"leading low", Bound, [](TPdfCanvas& c) { c.Attribute().SetLeading(-1); }, true,
       "SetLeading --invalid font size"},
      {"leading high", Bound, [](TPdfCanvas& c) { c.Attribute().SetLeading(301); }, true,
       "SetLeading --invalid font size"},
      {"GetPage", Unbound, [](TPdfCanvas& c) { c.GetPage(); }, false, "GetPage --the Page is nil"},
      {"MediaHeight", Unbound, [](TPdfCanvas& c) { c.MediaHeight(); }, false, "GetPage --the Page is nil"},
      {"SetMediaWidth", Unbound, [](TPdfCanvas& c) { c.SetMediaWidth(1); }, false,
       "GetPage --the Page is nil"},
      {"SetMediaHeight", Unbound, [](TPdfCanvas& c) { c.SetMediaHeight(1); }, false,
       "GetPage --the Page is nil"},
      {"SelectFont", Unbound, [](TPdfCanvas& c) { c.SelectFont("Arial", 10); }, false,
       "GetPage --the Page is nil"},
      {"DrawXObject", Unbound, [](TPdfCanvas& c) { c.DrawXObject("Img1", 0, 0, 1, 1); }, false,
       "GetPage --the Page is nil"},
      {"DrawXObjectEx", Unbound, [](TPdfCanvas& c) { c.DrawXObjectEx("Img1", 0, 0, 1, 1, 0, 0, 1, 1); },
       false, "GetPage --the Page is nil"},
      {"width without box", NoMediaBox, [](TPdfCanvas& c) { c.SetMediaWidth(1); }, false,
       "Can not chenge width of this page.."},
      {"height without box", NoMediaBox, [](TPdfCanvas& c) { c.SetMediaHeight(1); }, false,
       "Can not chenge width of this page.."},
      {"GetDoc", NoDocument, [](TPdfCanvas& c) { c.GetDoc(); }, false, "ERROR: GetDoc documant is nil."},
      {"font without document", NoDocument, [](TPdfCanvas& c) { c.SelectFont("Arial", 10); }, false,
       "ERROR: GetDoc documant is nil."},
      {"unknown XObject", Bound, [](TPdfCanvas& c) { c.DrawXObject("Img2", 0, 0, 1, 1); }, true,
       "DrawXObject --XObject not found: Img2"},
      {"unknown XObjectEx", Bound, [](TPdfCanvas& c) { c.DrawXObjectEx("img1", 0, 0, 1, 1, 0, 0, 1, 1); },
       true, "DrawXObjectEx --XObject not found: img1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPdfDoc doc;
    doc.OpenDocument();
    auto image = std::make_unique<TPdfImage>(doc.Xref());
    image->Dict.Put("Type", std::make_unique<TPdfName>("XObject"));
    image->Dict.Put("Subtype", std::make_unique<TPdfName>("Image"));
    // Registered in every case, so that drawing "Img1" without a page fails for want of the page
    // and not of the image.
    doc.AddImage("Img1", std::move(image));
    // Declared after the document, so they are destroyed before it; one of them points to it.
    TPdfCanvas unbound(&doc), orphan(nullptr);
    TPdfCanvas* canvas = doc.GetCanvas();
    if (c.setup == Unbound) canvas = &unbound;
    if (c.setup == NoDocument) canvas = &orphan;
    if (c.setup != Unbound && c.setup != NoDocument) doc.AddPage();
    if (c.setup == NoMediaBox) canvas->GetPage()->Remove("MediaBox");
    // A canvas without a page has no stream, so its pointer is tested before it is used.
    const std::string before = canvas->Contents() == nullptr ? "" : canvas->Contents()->Data;
    // A copy on purpose: a reference would follow the change it is meant to detect.
    const TPdfCanvasAttribute state = canvas->Attribute();
    if (c.invalidValue)
      EXPECT_THROW_MSG(c.call(*canvas), EPdfInvalidValue, c.message);
    else
      EXPECT_THROW_MSG(c.call(*canvas), EPdfInvalidOperation, c.message);
    if (canvas->Contents() != nullptr) {
      EXPECT_BYTES_EQ(canvas->Contents()->Data, before);
    }
    EXPECT_EQ(canvas->Attribute().CharSpace(), state.CharSpace());
    EXPECT_EQ(canvas->Attribute().WordSpace(), state.WordSpace());
    EXPECT_EQ(canvas->Attribute().FontSize(), state.FontSize());
    EXPECT_EQ(canvas->Attribute().HorizontalScaling(), state.HorizontalScaling());
    EXPECT_EQ(canvas->Attribute().Leading(), state.Leading());
  }
}

// SelectFont writes the operator, then sets the font, then the size, whose check throws. A caller
// that catches the error therefore finds the new font with the old size 10, and "301 Tf" on the
// page.
TEST(Canvas, SelectFontChecksTheSizeAfterWritingAndLetsLookupErrorsThrough) {
  OnePage page;
  page.Content().clear();
  EXPECT_THROW_MSG(page.canvas->SelectFont("Times-Roman", 301), EPdfInvalidValue,
                   "SetCharSpace --invalid font size");
  EXPECT_BYTES_EQ(page.Content(), "/F1 301 Tf\n");
  EXPECT_EQ(page.canvas->Attribute().Font(), page.doc.GetFont("Times-Roman"));
  EXPECT_EQ(page.canvas->Attribute().FontSize(), 10);

  page.Content().clear();
  // An unknown name fails earlier, while the font is being created, so nothing has been written
  // yet.
  EXPECT_THROW_MSG(page.canvas->SelectFont("Comic", 10), Exception, "CreateFont --InvalidFontName:Comic");
  EXPECT_BYTES_EQ(page.Content(), "");
}

}  // namespace

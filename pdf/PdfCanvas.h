#pragma once
// The page canvas: the one object through which everything visible reaches a page. It appends
// content operators, as text lines ending in LF, to the bound page's content stream, keeps the
// text state, measures text with the standard fonts' widths, writes a line of text into a box and
// paints registered image XObjects.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TPdfDoc;
class TPdfDictionary;
class TPdfStream;
class TPdfFont;
class TPdfName;
class TPdfType1Font;

// Where TextInRect places a line inside its box.
enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// A box in PDF points, y growing upwards: Top is above Bottom for a box of positive height.
struct TPdfBounds {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
};

// A real operand of a content operator: rounded to two decimals (floor of 100 * value + 0.5 in
// extended precision), then written with up to 15 significant digits, no exponent, no trailing
// zeros and always "." as decimal separator, whatever the locale: 10 -> "10", 2/3 -> "0.67",
// -2.5 -> "-2.5". Magnitudes from 10^15 up are written as whole numbers, and those above
// kLargestWrittenMagnitude (10^18, PdfTypes.h) as that bound with their sign, which readers still
// take; NaN and infinities, which no operator can carry, are written "0".
std::string FormatOperand(long double value);
// The same, appended to `out` without a temporary string.
void AppendOperand(std::string& out, long double value);
// The same for a 32-bit float, the operands' usual type, in faster arithmetic with equal results.
void AppendFloatOperand(std::string& out, float value);

// The three fill or stroke colour operands of a colour whose byte 0 is red, byte 1 green and
// byte 2 blue (byte 3 is ignored); 0 and negative values are black: 0x0080FF -> "1 0.5 0".
std::string ColorOperands(std::int32_t color);

// The text state of the canvas. Every setter checks its range and stores the value only when the
// check passed; a value out of range, NaN or an infinity throws EPdfInvalidValue.
class TPdfCanvasAttribute {
public:
  float WordSpace() const { return FWordSpace; }
  float CharSpace() const { return FCharSpace; }
  float FontSize() const { return FFontSize; }
  // The current font, not owned (the document owns its fonts); nullptr for none.
  TPdfFont* Font() const { return FFont; }
  float Leading() const { return FLeading; }
  std::uint16_t HorizontalScaling() const { return FHorizontalScaling; }

  // 0 or more, finite.
  void SetWordSpace(float value);
  // -30 to 300.
  void SetCharSpace(float value);
  // 0 to 300.
  void SetFontSize(float value);
  // 10 to 300 percent.
  void SetHorizontalScaling(std::uint16_t value);
  // 0 to 300.
  void SetLeading(float value);
  void SetFont(TPdfFont* font);

  // The width of `text` in points under this state, in 32-bit float arithmetic: per byte the
  // glyph width scaled by size and horizontal scaling, plus character spacing after every glyph
  // of non-zero width, plus word spacing after every space but a last one; the spacing after the
  // last glyph does not count. Without a font every glyph is 0 wide.
  float MeasureWidth(std::string_view text) const;

private:
  float FWordSpace = 0;
  float FCharSpace = 0;
  float FFontSize = 0;
  TPdfFont* FFont = nullptr;
  const TPdfType1Font* FType1Font = nullptr;  // the font again when it measures by its table
  float FLeading = 0;
  std::uint16_t FHorizontalScaling = 0;
};

// The page canvas of one document. It refers to its document, page and content stream without
// owning them, and owns its text state. Operators go to the bound content stream in call order;
// with MeasureOnly set, or while no page is bound, nothing is appended, but fonts, resources and
// the text state work as usual.
class TPdfCanvas {
public:
  // `doc` is not owned and may be nullptr (GetDoc then throws).
  explicit TPdfCanvas(TPdfDoc* doc);
  TPdfCanvas(const TPdfCanvas&) = delete;
  TPdfCanvas& operator=(const TPdfCanvas&) = delete;

  // Stores the text state of the page left behind in hidden entries of that page, binds `page`
  // (not owned) and its "Contents" stream, and restores the page's stored state, or, for a page
  // never bound before, selects "Arial" at 10 (the page's first content line) and resets the
  // spacing, scaling and leading. Errors of the document's font lookup pass through. In a
  // streamed document a page left for another page keeps no state, and a page already written
  // is refused with EPdfInvalidOperation "BindPage --the page is already written.".
  void BindPage(TPdfDictionary* page);
  // Forgets the bound page and stream without storing anything; for a document that releases its
  // objects.
  void Unbind();

  // The bound page; throws EPdfInvalidOperation when none is bound.
  TPdfDictionary* GetPage() const;
  // The owning document; throws EPdfInvalidOperation when there is none.
  TPdfDoc* GetDoc() const;
  // The bound content stream, or nullptr.
  TPdfStream* Contents() const { return FContents; }

  TPdfCanvasAttribute& Attribute() { return FAttribute; }
  const TPdfCanvasAttribute& Attribute() const { return FAttribute; }
  bool MeasureOnly() const { return FMeasureOnly; }
  void SetMeasureOnly(bool value) { FMeasureOnly = value; }

  // Element 3 of the page's "MediaBox", or the document's default page height without one.
  int MediaHeight() const;
  // Replace element 2 (width) or 3 (height) of the page's "MediaBox"; a page without one throws
  // EPdfInvalidOperation.
  void SetMediaWidth(int width);
  void SetMediaHeight(int height);

  // Appends the bytes as they are, unless MeasureOnly is set or no content stream is bound.
  void AppendToContents(std::string_view text);

  // Selects the document's font of registered name `name` (created on first use) at `size` for
  // the following text: adds it to the page's font resources and writes "Tf", unless font and
  // size are already current. The size is checked last, after "Tf" was written.
  void SelectFont(std::string_view name, float size);
  // Write "Tc" / "Tw" only when the value changes; the attribute checks the range first.
  void SetCharSpace(float value);
  void SetWordSpace(float value);
  float MeasureText(std::string_view text) const;

  // One line of `text` in `bounds`: left, right or centred (offsets rounded half to even), its
  // baseline 0.85 of the font size below Top; with `clipping` the text is clipped to the box
  // inside a saved graphics state. The text is neither wrapped nor cut.
  void TextInRect(const TPdfBounds& bounds, std::string_view text, TAlignment alignment, bool clipping);

  // Paints the document's XObject registered as `name` with its lower left corner at (x, y),
  // scaled to width x height, and adds it to the page's XObject resources once. An unknown name
  // throws EPdfInvalidValue.
  void DrawXObject(const std::string& name, float x, float y, float width, float height);
  // The same, clipped to the box (clipX, clipY, clipWidth, clipHeight).
  void DrawXObjectEx(const std::string& name, float x, float y, float width, float height, float clipX,
                     float clipY, float clipWidth, float clipHeight);

  // Content operators, one line each.
  void SaveGraphicsState();
  void RestoreGraphicsState();
  void ConcatMatrix(float a, float b, float c, float d, float e, float f);
  // "[16 8 ] 0 d"; an empty pattern, or one whose first element is 0, is solid: "[] 0 d".
  void SetLineDash(const std::vector<std::uint8_t>& pattern, std::uint8_t phase);
  void SetStrokeWidth(float width);
  void BeginSubpath(float x, float y);
  void AppendLine(float x, float y);
  void AppendRectangle(float x, float y, float width, float height);
  void CloseSubpath();
  void DiscardPath();
  void StrokePath();
  void CloseAndStrokePath();
  void FillPath();
  void CloseFillAndStrokePath();
  void ClipToPath();
  void OpenTextObject();
  void CloseTextObject();
  // `resourceName` carries its slash: SelectFontAndSize("/F0", 10) writes "/F0 10 Tf".
  void SelectFontAndSize(std::string_view resourceName, float size);
  void MoveTextPosition(float x, float y);
  // A literal string with the literal escapes, or a hexadecimal string for a text holding
  // double-byte characters.
  void ShowTextString(std::string_view text);
  // `name` without slash, written as a PDF name.
  void InvokeXObject(std::string_view name);
  void SetFillColor(std::int32_t color);
  void SetStrokeColor(std::int32_t color);

private:
  void StoreTextState(TPdfDictionary& page) const;
  void RestoreTextState(const TPdfDictionary& page);
  // Finds the XObject (or throws for `operation`), adds it to the page's resources once and
  // returns its own resource name.
  const std::string& AddXObjectResource(const std::string& name, const char* operation);
  // The content stream's bytes, or nullptr when nothing is to be written.
  std::string* Output();
  // The operands, blank-separated, then `op` (which starts with its blank and ends with LF).
  void AppendOperator(std::string_view op, std::initializer_list<float> operands);

  TPdfStream* FContents = nullptr;
  TPdfDictionary* FPage = nullptr;
  TPdfDoc* FDoc = nullptr;
  TPdfCanvasAttribute FAttribute;
  bool FMeasureOnly = false;
  std::string FFontSizeText;  // " <size> Tf" LF of the size SelectFontAndSize last wrote
  // What AddFontResource found for a font on FMemoPage while the dictionaries stood at FMemoEpoch.
  struct TFontMemo {
    TPdfFont* Font;
    const TPdfDictionary* FontDict;
    const TPdfName* NameObject;  // the font dictionary's "Name", nullptr for none
    std::string Key;             // the font's key in the page's resources
    std::string Line;            // "/<Key> <size> Tf" LF for LineSize
    float LineSize;
    // The line that selects the font at `size`, made again when the size changes.
    const std::string& SelectionLine(float size);
  };
  // Puts the font into the bound page's font resources unless its key is there, and returns the
  // memo of what it found.
  TFontMemo& AddFontResource(TPdfFont& font, std::string_view name);
  // The memo of the font registered as `name` on this page, when nothing can have changed since
  // it was made; nullptr otherwise.
  TFontMemo* KnownFont(std::string_view name);

  std::vector<TFontMemo> FFontMemos;
  const TPdfDictionary* FMemoPage = nullptr;
  std::uint64_t FMemoEpoch = 0;
  float FFontSizeTextOf = 0;
};

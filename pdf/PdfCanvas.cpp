#include "pdf/PdfCanvas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "pdf/PdfDoc.h"
#include "pdf/PdfTypes.h"
#include "pdf/detail/PdfFonts.h"
#include "platform/Exception.h"

namespace {

// The hidden page keys under which a page keeps the text state of its last binding.
constexpr std::string_view kFontKey = "_Font";
constexpr std::string_view kFontSizeKey = "_Font_Size";
constexpr std::string_view kWordSpaceKey = "_Word_Space";
constexpr std::string_view kCharSpaceKey = "_Char_Space";
constexpr std::string_view kScalingKey = "_HScalling";
constexpr std::string_view kLeadingKey = "_Leading";

// Every page starts its content with this font.
constexpr const char* kDefaultFont = "Arial";
constexpr float kDefaultFontSize = 10;

// The baseline of a line of text lies this fraction of the font size below the top of its box.
constexpr long double kBaselineDepth = 0.85L;

// Writes cents / 100 in plain decimal: "-12.5", "0.67", "10".
void AppendCents(std::string& out, std::int64_t cents) {
  char text[32];
  char* end = text;
  if (cents < 0) *end++ = '-';
  const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : cents;
  end = std::to_chars(end, text + sizeof text, magnitude / 100).ptr;
  const unsigned fraction = static_cast<unsigned>(magnitude % 100);
  if (fraction != 0) {
    *end++ = '.';
    *end++ = static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) *end++ = static_cast<char>('0' + fraction % 10);
  }
  // One append of a length: each character on its own would check the room again, and a pair of
  // pointers takes the string's slower replacing path.
  out.append(text, static_cast<std::size_t>(end - text));
}

// A page left behind is usually finished. Content that outgrew its room by doubling keeps up to
// half its size in slack, which in a long document adds up: give a large slack back (one copy),
// keep a small one.
void ReleaseSlack(std::string& content) {
  if (content.capacity() - content.size() > content.size() / 8) content.shrink_to_fit();
}

}  // namespace

void AppendOperand(std::string& out, long double value) {
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  value = std::clamp<long double>(value, -kLargestWrittenMagnitude, kLargestWrittenMagnitude);
  const long double cents = std::floor(value * 100.0L + 0.5L);
  // Below 10^15 cents the value has at most 15 significant digits, so the exact decimal of the
  // whole number of cents is what the 15-digit general format gives.
  if (std::fabs(cents) < 1e15L) {
    AppendCents(out, static_cast<std::int64_t>(cents));
    return;
  }
  const long double rounded = cents / 100.0L;
  char text[64];
  const auto format = std::fabs(rounded) < 1e15L ? std::chars_format::general : std::chars_format::fixed;
  const int precision = format == std::chars_format::general ? 15 : 0;
  const auto end = std::to_chars(text, text + sizeof text, rounded, format, precision).ptr;
  out.append(text, end);
}

void AppendFloatOperand(std::string& out, float value) {
  // 100 times a float is exact in a double, and the rounding that adding 0.5 may need cannot move
  // the floor: the result is that of extended precision, without the cost of x87 arithmetic.
  const double cents = std::floor(static_cast<double>(value) * 100.0 + 0.5);
  if (std::fabs(cents) < 1e15) {
    AppendCents(out, static_cast<std::int64_t>(cents));
    return;
  }
  AppendOperand(out, value);
}

std::string FormatOperand(long double value) {
  std::string text;
  AppendOperand(text, value);
  return text;
}

namespace {

// The 256 colour component texts, c / 255 each, made once.
const std::array<std::string, 256>& ColorComponentTexts() {
  static const std::array<std::string, 256> texts = [] {
    std::array<std::string, 256> made;
    for (int c = 0; c < 256; ++c) made[c] = FormatOperand(static_cast<long double>(c) / 255.0L);
    return made;
  }();
  return texts;
}

void AppendColorOperands(std::string& out, std::int32_t color) {
  if (color < 0) color = 0;
  const auto& texts = ColorComponentTexts();
  out += texts[color & 0xFF];
  out += ' ';
  out += texts[(color >> 8) & 0xFF];
  out += ' ';
  out += texts[(color >> 16) & 0xFF];
}

// A literal string with the literal escapes, or a hexadecimal string for a text holding
// double-byte characters.
void AppendTextString(std::string& out, std::string_view text) {
  if (HasMultiByteChars(text)) {
    out += '<';
    for (char c : text) AppendHexByte(out, static_cast<unsigned char>(c));
    out += '>';
    return;
  }
  out += '(';
  AppendEscapedLiteral(out, text);
  out += ')';
}

}  // namespace

std::string ColorOperands(std::int32_t color) {
  std::string text;
  AppendColorOperands(text, color);
  return text;
}

// --- TPdfCanvasAttribute ---------------------------------------------------------------------

// The range checks are written so that NaN, which compares false with every bound, fails them.

void TPdfCanvasAttribute::SetWordSpace(float value) {
  if (!(value >= 0) || std::isinf(value)) throw EPdfInvalidValue("SetWordSpace --invalid word space");
  FWordSpace = value;
}

void TPdfCanvasAttribute::SetCharSpace(float value) {
  if (!(value >= -30 && value <= 300)) throw EPdfInvalidValue("SetCharSpace --invalid char space");
  FCharSpace = value;
}

void TPdfCanvasAttribute::SetFontSize(float value) {
  if (!(value >= 0 && value <= 300)) throw EPdfInvalidValue("SetCharSpace --invalid font size");
  FFontSize = value;
}

void TPdfCanvasAttribute::SetHorizontalScaling(std::uint16_t value) {
  if (value < 10 || value > 300) throw EPdfInvalidValue("SetHorizontalScaling --invalid font size");
  FHorizontalScaling = value;
}

void TPdfCanvasAttribute::SetLeading(float value) {
  if (!(value >= 0 && value <= 300)) throw EPdfInvalidValue("SetLeading --invalid font size");
  FLeading = value;
}

void TPdfCanvasAttribute::SetFont(TPdfFont* font) {
  FFont = font;
  FType1Font = font == nullptr ? nullptr : font->AsType1Font();
}

float TPdfCanvasAttribute::MeasureWidth(std::string_view text) const {
  // Every step rounds to a 32-bit float, as in extended precision: a scaled glyph width (at most
  // 40 significant bits over a small divisor) never lies so near a float rounding boundary that a
  // double's rounding could move it across, and a sum of two floats rounds alike through any
  // wider intermediate.
  const int length = static_cast<int>(text.size());
  // A Type 1 font's widths depend on the byte alone: its table of scaled widths gives the same
  // floats as the formula, without a call per byte.
  const std::array<float, 256>* scaled =
      FType1Font == nullptr ? nullptr : &FType1Font->ScaledWidths(FFontSize, FHorizontalScaling);
  float sum = 0;
  // Without spacing, and with widths that are all numbers (never below 0), every step below adds
  // the glyph's scaled width and nothing else.
  if (scaled != nullptr && FCharSpace == 0 && !(FWordSpace > 0) && FFontSize >= 0) {
    for (char c : text) sum += (*scaled)[static_cast<unsigned char>(c)];
    return sum;
  }
  for (int i = 1; i <= length; ++i) {
    const auto code = static_cast<unsigned char>(text[i - 1]);
    float width = 0;
    if (scaled != nullptr)
      width = (*scaled)[code];
    else
      width = ScaledGlyphWidth(FFont == nullptr ? 0 : FFont->GetCharWidth(text, i), FFontSize,
                               FHorizontalScaling);
    // A glyph of no width gets no character spacing.
    width = width > 0 ? width + FCharSpace : 0.0f;
    if (code == ' ' && FWordSpace > 0 && i != length) width += FWordSpace;
    sum += width;
  }
  return sum - FCharSpace;
}

// --- TPdfCanvas: binding and state ------------------------------------------------------------

TPdfCanvas::TPdfCanvas(TPdfDoc* doc) : FDoc(doc) {}

void TPdfCanvas::BindPage(TPdfDictionary* page) {
  const bool streamed = FDoc != nullptr && FDoc->IsStreamed();
  if (streamed && FDoc->IsWrittenPage(page))
    throw EPdfInvalidOperation("BindPage --the page is already written.");
  // A streamed document writes the page left for another one and never binds it again: its state
  // would only be thrown away.
  if (FPage != nullptr && !(streamed && page != nullptr && page != FPage)) StoreTextState(*FPage);
  const std::size_t previousSize = FContents == nullptr ? 0 : FContents->Data.size();
  if (FContents != nullptr) ReleaseSlack(FContents->Data);
  FPage = page;
  FContents = page == nullptr ? nullptr : dynamic_cast<TPdfStream*>(page->Lookup("Contents"));
  // The pages of one document tend to look alike: room for as much content as the page before
  // lets the next one grow without copying itself, and without the slack of doubling.
  if (FContents != nullptr && FContents->Data.empty()) FContents->Data.reserve(previousSize);
  if (page == nullptr) return;
  if (page->Lookup(kFontKey) != nullptr) {
    RestoreTextState(*page);
    return;
  }
  FAttribute.SetFont(nullptr);
  SelectFont(kDefaultFont, kDefaultFontSize);
  FAttribute.SetCharSpace(0);
  FAttribute.SetWordSpace(0);
  FAttribute.SetHorizontalScaling(100);
  FAttribute.SetLeading(0);
}

void TPdfCanvas::Unbind() {
  FPage = nullptr;
  FContents = nullptr;
  FAttribute.SetFont(nullptr);
}

void TPdfCanvas::StoreTextState(TPdfDictionary& page) const {
  if (const TPdfFont* font = FAttribute.Font())
    page.PutHidden(kFontKey, std::make_unique<TPdfName>(font->RegisteredName()));
  page.PutHidden(kFontSizeKey, std::make_unique<TPdfReal>(FAttribute.FontSize()));
  page.PutHidden(kWordSpaceKey, std::make_unique<TPdfReal>(FAttribute.WordSpace()));
  page.PutHidden(kCharSpaceKey, std::make_unique<TPdfReal>(FAttribute.CharSpace()));
  page.PutHidden(kScalingKey, std::make_unique<TPdfNumber>(FAttribute.HorizontalScaling()));
  page.PutHidden(kLeadingKey, std::make_unique<TPdfReal>(FAttribute.Leading()));
}

void TPdfCanvas::RestoreTextState(const TPdfDictionary& page) {
  // Each key is read back as the kind of value StoreTextState put there; none writes an operator.
  auto real = [&page](std::string_view key) {
    const TPdfReal* value = page.LookupReal(key);
    return value == nullptr ? 0.0f : static_cast<float>(value->Value);
  };
  const TPdfName* font = page.LookupName(kFontKey);
  FAttribute.SetFont(font == nullptr ? nullptr : GetDoc()->GetFont(font->Value));
  FAttribute.SetFontSize(real(kFontSizeKey));
  FAttribute.SetWordSpace(real(kWordSpaceKey));
  FAttribute.SetCharSpace(real(kCharSpaceKey));
  const TPdfNumber* scaling = page.LookupNumber(kScalingKey);
  FAttribute.SetHorizontalScaling(static_cast<std::uint16_t>(scaling == nullptr ? 100 : scaling->Value));
  FAttribute.SetLeading(real(kLeadingKey));
}

TPdfDictionary* TPdfCanvas::GetPage() const {
  if (FPage == nullptr) throw EPdfInvalidOperation("GetPage --the Page is nil");
  return FPage;
}

TPdfDoc* TPdfCanvas::GetDoc() const {
  if (FDoc == nullptr) throw EPdfInvalidOperation("ERROR: GetDoc documant is nil.");
  return FDoc;
}

namespace {

TPdfArray& MediaBoxToChange(const TPdfDictionary& page) {
  TPdfArray* box = page.LookupArray("MediaBox");
  if (box == nullptr) throw EPdfInvalidOperation("Can not chenge width of this page..");
  return *box;
}

void SetMediaBoxElement(const TPdfDictionary& page, int index, int value) {
  auto* number = dynamic_cast<TPdfNumber*>(MediaBoxToChange(page).ItemAt(index));
  if (number != nullptr) number->Value = value;
}

}  // namespace

int TPdfCanvas::MediaHeight() const {
  const TPdfArray* box = GetPage()->LookupArray("MediaBox");
  if (box == nullptr) return GetDoc()->DefaultPageHeight;
  const auto* height = dynamic_cast<const TPdfNumber*>(box->ItemAt(3));
  return height == nullptr ? GetDoc()->DefaultPageHeight : height->Value;
}

void TPdfCanvas::SetMediaWidth(int width) { SetMediaBoxElement(*GetPage(), 2, width); }

void TPdfCanvas::SetMediaHeight(int height) { SetMediaBoxElement(*GetPage(), 3, height); }

// --- TPdfCanvas: text -------------------------------------------------------------------------

std::string* TPdfCanvas::Output() {
  return FMeasureOnly || FContents == nullptr ? nullptr : &FContents->Data;
}

void TPdfCanvas::AppendToContents(std::string_view text) {
  if (std::string* out = Output()) out->append(text);
}

void TPdfCanvas::SelectFont(std::string_view name, float size) {
  TFontMemo* memo = KnownFont(name);
  TPdfFont* font = memo != nullptr ? memo->Font : GetDoc()->GetFont(std::string(name));
  if (font == FAttribute.Font() && size == FAttribute.FontSize()) return;
  if (memo == nullptr) memo = &AddFontResource(*font, name);
  if (std::string* out = Output()) out->append(memo->SelectionLine(size));
  FAttribute.SetFont(font);
  FAttribute.SetFontSize(size);
}

const std::string& TPdfCanvas::TFontMemo::SelectionLine(float size) {
  if (std::bit_cast<std::uint32_t>(size) != std::bit_cast<std::uint32_t>(LineSize) || Line.empty()) {
    Line = '/';
    Line += Key;
    Line += ' ';
    AppendFloatOperand(Line, size);
    Line += " Tf\n";
    LineSize = size;
  }
  return Line;
}

TPdfCanvas::TFontMemo& TPdfCanvas::AddFontResource(TPdfFont& font, std::string_view name) {
  // The memos stay true through this function's own change to the page's fonts, which only adds a
  // key no memo holds; any other change since they were made forgets them.
  const bool memosHold = FMemoPage == FPage && FMemoEpoch == DictionaryEpoch();
  TPdfDictionary* resources = GetDoc()->ResourceDictOf(GetPage(), "Font");
  const TPdfName* resourceName = font.Dict()->LookupName("Name");
  const std::string_view key = resourceName == nullptr ? name : std::string_view(resourceName->Value);
  if (resources != nullptr && resources->Lookup(key) == nullptr) resources->Put(key, font.Dict());
  if (!memosHold) FFontMemos.clear();
  FMemoPage = FPage;
  FMemoEpoch = DictionaryEpoch();
  FFontMemos.push_back({&font, font.Dict(), resourceName, std::string(key), {}, 0});
  return FFontMemos.back();
}

TPdfCanvas::TFontMemo* TPdfCanvas::KnownFont(std::string_view name) {
  // No dictionary changed since the memo was made: the page's resources hold the font under the
  // same key, unless the font's own name was rewritten in place, which the key comparison sees.
  if (FPage == nullptr || FMemoPage != FPage || FMemoEpoch != DictionaryEpoch()) return nullptr;
  for (TFontMemo& memo : FFontMemos) {
    if (memo.Font->RegisteredName() != name || memo.FontDict != memo.Font->Dict()) continue;
    const std::string_view current =
        memo.NameObject == nullptr ? name : std::string_view(memo.NameObject->Value);
    return current == memo.Key ? &memo : nullptr;
  }
  return nullptr;
}

void TPdfCanvas::SetCharSpace(float value) {
  if (value == FAttribute.CharSpace()) return;
  FAttribute.SetCharSpace(value);
  AppendOperator(" Tc\n", {value});
}

void TPdfCanvas::SetWordSpace(float value) {
  if (value == FAttribute.WordSpace()) return;
  FAttribute.SetWordSpace(value);
  AppendOperator(" Tw\n", {value});
}

float TPdfCanvas::MeasureText(std::string_view text) const { return FAttribute.MeasureWidth(text); }

void TPdfCanvas::TextInRect(const TPdfBounds& bounds, std::string_view text, TAlignment alignment,
                            bool clipping) {
  const float room = bounds.Right - bounds.Left;
  float offset = 0;
  // A left-aligned line starts at the box's left edge whatever its width: it is not measured.
  if (alignment == taRightJustify)
    offset = static_cast<float>(room - RoundHalfToEven(MeasureText(text)));
  else if (alignment == taCenter)
    offset = static_cast<float>(RoundHalfToEven((static_cast<long double>(room) - MeasureText(text)) / 2));

  if (clipping) {
    SaveGraphicsState();
    BeginSubpath(bounds.Left, bounds.Top);
    AppendLine(bounds.Left, bounds.Bottom);
    AppendLine(bounds.Right, bounds.Bottom);
    AppendLine(bounds.Right, bounds.Top);
    CloseSubpath();
    ClipToPath();
    DiscardPath();
  }
  // BT, Td, Tj and ET as OpenTextObject, MoveTextPosition, ShowTextString and CloseTextObject
  // write them, in fewer appends: a document is mostly lines of text.
  if (std::string* out = Output()) {
    out->append("BT\n");
    AppendFloatOperand(*out, bounds.Left + offset);
    *out += ' ';
    AppendFloatOperand(*out, static_cast<float>(bounds.Top - kBaselineDepth * FAttribute.FontSize()));
    out->append(" Td\n");
    AppendTextString(*out, text);
    out->append(" Tj\nET\n");
  }
  if (clipping) RestoreGraphicsState();
}

// --- TPdfCanvas: images -----------------------------------------------------------------------

const std::string& TPdfCanvas::AddXObjectResource(const std::string& name, const char* operation) {
  TPdfStream* xobject = GetDoc()->FindXObject(name);
  if (xobject == nullptr) throw EPdfInvalidValue(std::string(operation) + " --XObject not found: " + name);
  TPdfDictionary* resources = GetDoc()->ResourceDictOf(GetPage(), "XObject");
  if (resources != nullptr && resources->Lookup(name) == nullptr) resources->Put(name, xobject);
  const TPdfName* own = xobject->Dict.LookupName("Name");
  return own == nullptr ? name : own->Value;
}

void TPdfCanvas::DrawXObject(const std::string& name, float x, float y, float width, float height) {
  const std::string& own = AddXObjectResource(name, "DrawXObject");
  SaveGraphicsState();
  ConcatMatrix(width, 0, 0, height, x, y);
  InvokeXObject(own);
  RestoreGraphicsState();
}

void TPdfCanvas::DrawXObjectEx(const std::string& name, float x, float y, float width, float height,
                               float clipX, float clipY, float clipWidth, float clipHeight) {
  const std::string& own = AddXObjectResource(name, "DrawXObjectEx");
  SaveGraphicsState();
  AppendRectangle(clipX, clipY, clipWidth, clipHeight);
  ClipToPath();
  DiscardPath();
  ConcatMatrix(width, 0, 0, height, x, y);
  InvokeXObject(own);
  RestoreGraphicsState();
}

// --- TPdfCanvas: operators --------------------------------------------------------------------

void TPdfCanvas::AppendOperator(std::string_view op, std::initializer_list<float> operands) {
  std::string* out = Output();
  if (out == nullptr) return;
  bool first = true;
  for (float operand : operands) {
    if (!first) *out += ' ';
    first = false;
    AppendFloatOperand(*out, operand);
  }
  out->append(op);
}

void TPdfCanvas::SaveGraphicsState() { AppendToContents("q\n"); }
void TPdfCanvas::RestoreGraphicsState() { AppendToContents("Q\n"); }

void TPdfCanvas::ConcatMatrix(float a, float b, float c, float d, float e, float f) {
  AppendOperator(" cm\n", {a, b, c, d, e, f});
}

void TPdfCanvas::SetLineDash(const std::vector<std::uint8_t>& pattern, std::uint8_t phase) {
  std::string* out = Output();
  if (out == nullptr) return;
  *out += '[';
  // A pattern that starts with a zero-length dash would draw nothing: it stands for a solid line.
  if (!pattern.empty() && pattern.front() != 0) {
    for (std::uint8_t element : pattern) {
      AppendIntegerText(*out, element);
      *out += ' ';
    }
  }
  *out += "] ";
  AppendIntegerText(*out, phase);
  *out += " d\n";
}

void TPdfCanvas::SetStrokeWidth(float width) { AppendOperator(" w\n", {width}); }
void TPdfCanvas::BeginSubpath(float x, float y) { AppendOperator(" m\n", {x, y}); }
void TPdfCanvas::AppendLine(float x, float y) { AppendOperator(" l\n", {x, y}); }

void TPdfCanvas::AppendRectangle(float x, float y, float width, float height) {
  AppendOperator(" re\n", {x, y, width, height});
}

void TPdfCanvas::CloseSubpath() { AppendToContents("h\n"); }
void TPdfCanvas::DiscardPath() { AppendToContents("n\n"); }
void TPdfCanvas::StrokePath() { AppendToContents("S\n"); }
void TPdfCanvas::CloseAndStrokePath() { AppendToContents("s\n"); }
void TPdfCanvas::FillPath() { AppendToContents("f\n"); }
void TPdfCanvas::CloseFillAndStrokePath() { AppendToContents("b\n"); }
void TPdfCanvas::ClipToPath() { AppendToContents("W\n"); }
void TPdfCanvas::OpenTextObject() { AppendToContents("BT\n"); }
void TPdfCanvas::CloseTextObject() { AppendToContents("ET\n"); }

void TPdfCanvas::SelectFontAndSize(std::string_view resourceName, float size) {
  std::string* out = Output();
  if (out == nullptr) return;
  out->append(resourceName);
  // Documents select a few sizes over and over: the last size's text is kept.
  if (std::bit_cast<std::uint32_t>(size) != std::bit_cast<std::uint32_t>(FFontSizeTextOf) ||
      FFontSizeText.empty()) {
    FFontSizeText = ' ';
    AppendFloatOperand(FFontSizeText, size);
    FFontSizeText += " Tf\n";
    FFontSizeTextOf = size;
  }
  out->append(FFontSizeText);
}

void TPdfCanvas::MoveTextPosition(float x, float y) { AppendOperator(" Td\n", {x, y}); }

void TPdfCanvas::ShowTextString(std::string_view text) {
  std::string* out = Output();
  if (out == nullptr) return;
  AppendTextString(*out, text);
  *out += " Tj\n";
}

void TPdfCanvas::InvokeXObject(std::string_view name) {
  std::string* out = Output();
  if (out == nullptr) return;
  // Escaped as the resource dictionary writes its key, so the two always match.
  *out += '/';
  AppendEscapedName(*out, name);
  *out += " Do\n";
}

void TPdfCanvas::SetFillColor(std::int32_t color) {
  std::string* out = Output();
  if (out == nullptr) return;
  AppendColorOperands(*out, color);
  *out += " rg\n";
}

void TPdfCanvas::SetStrokeColor(std::int32_t color) {
  std::string* out = Output();
  if (out == nullptr) return;
  AppendColorOperands(*out, color);
  *out += " RG\n";
}

#include "pdf/PdfTypes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <typeinfo>

#include "pdf/detail/PdfObjectPool.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kEndStream = "\nendstream";
constexpr std::string_view kEndObject = "\r\nendobj\r\n";

// Windows-1252 has no double-byte characters; a multi-byte code page would answer here.
bool IsLeadByte(unsigned char) { return false; }

// The bytes a name writes as "#XX": below 0x21, above 0x7E and the delimiters, by byte.
constexpr std::array<bool, 256> kNameEscapes = [] {
  std::array<bool, 256> escapes{};
  for (int b = 0; b < 256; ++b) escapes[static_cast<std::size_t>(b)] = b < 0x21 || b > 0x7E;
  for (char delimiter : std::string_view("#%()/<>[]{}"))
    escapes[static_cast<unsigned char>(delimiter)] = true;
  return escapes;
}();

bool NeedsNameEscape(unsigned char b) { return kNameEscapes[b]; }

// Appends `value` in plain decimal from its 15 significant digits, as the general format would
// print it, but never with an exponent.
void AppendPlainDecimal(std::string& out, double value) {
  char sci[32];
  const auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
  std::string_view text(sci, static_cast<std::size_t>(result.ptr - sci));
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  std::string digits;
  digits.reserve(15);
  digits += text[0];
  digits.append(text.substr(2, e - 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  std::string_view exponentText = text.substr(e + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integerDigits) {
    out += digits;
    out.append(integerDigits - digits.size(), '0');
    return;
  }
  out.append(digits, 0, integerDigits);
  out += '.';
  out.append(digits, integerDigits);
}

void AppendReference(std::string& out, std::int32_t number, std::int32_t generation) {
  AppendIntegerText(out, number);
  out += ' ';
  AppendIntegerText(out, generation);
  out += " R";
}

// The one escape of each byte that a literal string escapes, by byte; nullptr for a byte copied as
// it is.
constexpr std::array<const char*, 256> kLiteralEscapes = [] {
  std::array<const char*, 256> escapes{};
  escapes['('] = "\\(";
  escapes[')'] = "\\)";
  escapes['\\'] = "\\\\";
  escapes['\r'] = "\\r";
  escapes['\n'] = "\\n";
  escapes['\t'] = "\\t";
  escapes['\b'] = "\\b";
  escapes['\f'] = "\\f";
  return escapes;
}();

// The value as that class, or nullptr: dynamic_cast's answer, found at once for a value of
// exactly that class, the common case, without walking the class tree.
template <class T>
T* As(TPdfObject* object) {
  if (object != nullptr && typeid(*object) == typeid(T)) return static_cast<T*>(object);
  return dynamic_cast<T*>(object);
}

// Byte for byte equality of two keys. Keys of one dictionary mostly differ in length or in their
// first byte: those are told apart without calling memcmp.
bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return a.front() == b.front() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// What a container keeps for a value handed to it: the value itself when direct (taken over), a
// new reference object when numbered or a reference.
std::unique_ptr<TPdfObject> HeldFormOf(TPdfObject* object) {
  if (object->Kind() == okDirect) return std::unique_ptr<TPdfObject>(object);
  return TPdfVirtualObject::CreateVirtual(object->Number());
}

// The value a member stands for: the numbered object of a reference, or the member itself.
TPdfObject* ResolveThrough(const TPdfObjectMgr* xref, TPdfObject* member) {
  if (member == nullptr || member->Kind() != okVirtual) return member;
  if (xref == nullptr) return nullptr;
  try {
    return xref->ObjectByNumber(member->Number());
  } catch (const EListError&) {
    return nullptr;  // a reference to a number the table does not have resolves to nothing
  }
}

}  // namespace

// ---- TPdfObject ----

void* TPdfObject::operator new(std::size_t size) { return AllocatePdfObject(size); }

void TPdfObject::operator delete(void* block, std::size_t size) noexcept { FreePdfObject(block, size); }

void* TPdfObject::operator new(std::size_t size, std::align_val_t alignment) {
  return ::operator new(size, alignment);
}

void TPdfObject::operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
  ::operator delete(block, alignment);
}

void TPdfObject::WriteBody(std::ostream& stream) {
  std::string buffer;
  AppendBody(buffer);
  WriteText(buffer, stream);
}

void TPdfObject::WriteValue(std::ostream& stream) {
  std::string buffer;
  AppendValue(buffer);
  WriteText(buffer, stream);
}

void TPdfObject::WriteIndirect(std::ostream& stream) {
  std::string buffer;
  AppendIndirect(buffer);
  WriteText(buffer, stream);
}

void TPdfObject::AppendBody(std::string&) {}

void TPdfObject::AppendValue(std::string& out) {
  if (FKind == okDirect) {
    AppendBody(out);
  } else {
    AppendReference(out, FNumber, Generation());
  }
}

void TPdfObject::AppendObjectLine(std::string& out) const {
  if (FKind != okIndirect) throw EPdfInvalidOperation("internal error wrong object type");
  AppendIntegerText(out, FNumber);
  out += ' ';
  AppendIntegerText(out, Generation());
  out += " obj\r\n";
}

void TPdfObject::AppendIndirect(std::string& out) {
  AppendObjectLine(out);
  AppendBody(out);
  out += kEndObject;
}

const std::string* TPdfObject::AppendIndirectHead(std::string& out) {
  AppendObjectLine(out);
  return AppendBodyHead(out);
}

void TPdfObject::AppendIndirectTail(std::string& out, bool stream) const {
  if (stream) out += kEndStream;
  out += kEndObject;
}

const std::string* TPdfObject::AppendBodyHead(std::string& out) {
  AppendBody(out);
  return nullptr;
}

void TPdfObject::AssignNumber(std::int32_t n) {
  FNumber = n;
  FKind = n > 0 ? okIndirect : okDirect;
}

void TPdfObject::MakeVirtual(std::int32_t number) {
  FNumber = number;
  FKind = okVirtual;
}

// ---- TPdfVirtualObject ----

TPdfVirtualObject::TPdfVirtualObject() {
  throw Exception("virtualObject must be create by CreateVirtual method.");
}

TPdfVirtualObject::TPdfVirtualObject(TNumberTag, std::int32_t number) { MakeVirtual(number); }

std::unique_ptr<TPdfVirtualObject> TPdfVirtualObject::CreateVirtual(std::int32_t number) {
  return std::unique_ptr<TPdfVirtualObject>(new TPdfVirtualObject(TNumberTag{}, number));
}

// ---- simple values ----

void TPdfNull::AppendBody(std::string& out) { out += "null"; }

void TPdfBoolean::AppendBody(std::string& out) { out += Value ? "true" : "false"; }

void TPdfNumber::AppendBody(std::string& out) { AppendIntegerText(out, Value); }

void TPdfReal::AppendBody(std::string& out) { AppendRealText(out, Value); }

void TPdfText::AppendBody(std::string& out) {
  if (HasMultiByteChars(Value)) {
    out += '<';
    out += UnicodeMarkerText();
    out += UnicodeHexOf(Value);
    out += '>';
    return;
  }
  out += '(';
  AppendEscapedLiteral(out, Value);
  out += ')';
}

void TPdfName::AppendBody(std::string& out) {
  out += '/';
  AppendEscapedName(out, Value);
}

void TPdfBinary::AppendBody(std::string& out) { out += Data; }

// ---- TPdfArray ----

TPdfArray::TPdfArray(TPdfObjectMgr* xref) : FXref(xref) {}

TPdfArray::TPdfArray(TPdfObjectMgr* xref, std::initializer_list<std::int32_t> numbers)
    : TPdfArray(xref, std::span<const std::int32_t>(numbers.begin(), numbers.size())) {}

TPdfArray::TPdfArray(TPdfObjectMgr* xref, std::span<const std::int32_t> numbers) : FXref(xref) {
  FMembers.reserve(numbers.size());
  for (std::int32_t n : numbers) FMembers.push_back(std::make_unique<TPdfNumber>(n));
}

void TPdfArray::Append(TPdfObject* object) {
  if (object == nullptr) return;
  // Only a direct value can be a member itself. A numbered value or a reference is held as a
  // reference object of the array's own, which no operation hands out: the scan could never find
  // it, and skipping it keeps a page tree's Kids from costing more with every page.
  if (object->Kind() == okDirect)
    for (const auto& member : FMembers)
      if (member.get() == object) return;
  FMembers.push_back(HeldFormOf(object));
}

void TPdfArray::Reserve(std::int32_t count) {
  if (count > 0) FMembers.reserve(static_cast<std::size_t>(count));
}

TPdfObject* TPdfArray::Resolve(TPdfObject* member) const { return ResolveThrough(FXref, member); }

TPdfObject* TPdfArray::ItemAt(std::int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError::IndexOutOfBounds(index);
  return Resolve(FMembers[static_cast<std::size_t>(index)].get());
}

TPdfName* TPdfArray::FindNameItem(std::string_view text) const {
  for (const auto& member : FMembers) {
    auto* name = As<TPdfName>(Resolve(member.get()));
    if (name != nullptr && name->Value == text) return name;
  }
  return nullptr;
}

bool TPdfArray::RemoveNameItem(std::string_view text) {
  for (auto it = FMembers.begin(); it != FMembers.end(); ++it) {
    auto* name = As<TPdfName>(Resolve(it->get()));
    if (name == nullptr || name->Value != text) continue;
    // A direct member is destroyed with its slot; a reference only loses its reference object.
    FMembers.erase(it);
    return true;
  }
  return false;
}

void TPdfArray::AppendBody(std::string& out) {
  out += '[';
  for (const auto& member : FMembers) {
    member->AppendValue(out);
    out += ' ';
  }
  out += ']';
}

// ---- TPdfDictionary ----

TPdfDictionaryElement::TPdfDictionaryElement(std::string key, std::unique_ptr<TPdfObject> value, bool hidden)
    : FKey(std::move(key)), FValue(std::move(value)), FHidden(hidden) {}

TPdfDictionaryElement::TPdfDictionaryElement(TPdfDictionaryElement&& other) noexcept
    : FKey(std::move(other.FKey.Value)), FValue(std::move(other.FValue)), FHidden(other.FHidden) {}

TPdfDictionaryElement& TPdfDictionaryElement::operator=(TPdfDictionaryElement&& other) noexcept {
  FKey.Value = std::move(other.FKey.Value);
  FValue = std::move(other.FValue);
  FHidden = other.FHidden;
  return *this;
}

TPdfDictionary::TPdfDictionary(TPdfObjectMgr* xref) : FXref(xref) {}

void TPdfDictionary::CheckKey(std::string_view key) {
  // A key is written as a name, which cannot carry NUL (EscapeName leaves it out): "a\0" would be
  // written as the key "a" a second time, which readers refuse.
  if (key.find('\0') != std::string_view::npos) throw EPdfInvalidValue("internal error. wrong key.");
}

void TPdfDictionary::Put(std::string_view key, TPdfObject* value) { PutElement(key, value, false); }

void TPdfDictionary::PutHidden(std::string_view key, TPdfObject* value) { PutElement(key, value, true); }

namespace {

std::atomic<std::uint64_t> Epoch{0};

void NextEpoch() { Epoch.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

std::uint64_t DictionaryEpoch() { return Epoch.load(std::memory_order_relaxed); }

TPdfDictionary::~TPdfDictionary() { NextEpoch(); }

void TPdfDictionary::PutElement(std::string_view key, TPdfObject* value, bool hidden) {
  NextEpoch();
  CheckKey(key);
  // d.Put(k, d.Lookup(k)) hands back the value the key holds: it moves with the key rather than
  // being destroyed by the removal before it is held again.
  std::unique_ptr<TPdfObject> held;
  for (auto it = FElements.begin(); it != FElements.end(); ++it) {
    if (!SameKey(it->Key().Value, key)) continue;
    if (value != nullptr && it->Value() == value) held = it->TakeValue();
    FElements.erase(it);
    break;
  }
  if (value == nullptr) throw EPdfInvalidValue("internal error. wrong object.");
  FElements.emplace_back(std::string(key), held != nullptr ? std::move(held) : HeldFormOf(value), hidden);
}

void TPdfDictionary::Remove(std::string_view key) {
  for (auto it = FElements.begin(); it != FElements.end(); ++it) {
    if (SameKey(it->Key().Value, key)) {
      NextEpoch();
      FElements.erase(it);
      return;
    }
  }
}

void TPdfDictionary::Reserve(std::int32_t count) {
  if (count > 0) FElements.reserve(static_cast<std::size_t>(count));
}

const TPdfDictionaryElement* TPdfDictionary::FindElement(std::string_view key) const {
  for (const auto& element : FElements)
    if (SameKey(element.Key().Value, key)) return &element;
  return nullptr;
}

TPdfObject* TPdfDictionary::Lookup(std::string_view key) const {
  const TPdfDictionaryElement* element = FindElement(key);
  return element == nullptr ? nullptr : ResolveThrough(FXref, element->Value());
}

TPdfNumber* TPdfDictionary::LookupNumber(std::string_view key) const { return As<TPdfNumber>(Lookup(key)); }
TPdfReal* TPdfDictionary::LookupReal(std::string_view key) const { return As<TPdfReal>(Lookup(key)); }
TPdfName* TPdfDictionary::LookupName(std::string_view key) const { return As<TPdfName>(Lookup(key)); }
TPdfText* TPdfDictionary::LookupText(std::string_view key) const { return As<TPdfText>(Lookup(key)); }
TPdfBoolean* TPdfDictionary::LookupBoolean(std::string_view key) const {
  return As<TPdfBoolean>(Lookup(key));
}
TPdfDictionary* TPdfDictionary::LookupDictionary(std::string_view key) const {
  return As<TPdfDictionary>(Lookup(key));
}
TPdfArray* TPdfDictionary::LookupArray(std::string_view key) const { return As<TPdfArray>(Lookup(key)); }

const TPdfDictionaryElement& TPdfDictionary::ElementAt(std::int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError::IndexOutOfBounds(index);
  return FElements[static_cast<std::size_t>(index)];
}

void TPdfDictionary::AppendBody(std::string& out) {
  out += "<<\r\n";
  for (const auto& element : FElements) {
    if (element.Hidden()) continue;
    out += '/';
    AppendEscapedName(out, element.Key().Value);
    out += ' ';
    element.Value()->AppendValue(out);
    out += kCrLf;
  }
  out += ">>";
}

// ---- TPdfStream ----

TPdfStream::TPdfStream(TPdfObjectMgr* xref) : Dict(xref) {
  Dict.Reserve(2);
  Dict.Put("Length", std::make_unique<TPdfNumber>(0));
  Dict.Put("Filter", std::make_unique<TPdfArray>(xref));
}

void TPdfStream::AppendHead(std::string& out) {
  TPdfNumber* length = Dict.LookupNumber("Length");
  if (TPdfArray* filter = Dict.LookupArray("Filter")) filter->RemoveNameItem("FlateDecode");
  if (length == nullptr) length = Dict.Put("Length", std::make_unique<TPdfNumber>(0));
  length->Value = static_cast<std::int32_t>(Data.size());
  Dict.AppendValue(out);
  out += "\r\nstream\r\n";
}

void TPdfStream::AppendBody(std::string& out) {
  AppendHead(out);
  out.reserve(out.size() + Data.size() + kEndStream.size());
  out += Data;  // the copy of the data that this write takes
  out += kEndStream;
}

const std::string* TPdfStream::AppendBodyHead(std::string& out) {
  AppendHead(out);
  return &Data;
}

// ---- dictionary wrapper and helpers ----

std::string TypeNameOf(const TPdfDictionary* dictionary) {
  if (dictionary == nullptr) return {};
  const TPdfName* type = dictionary->LookupName("Type");
  return type == nullptr ? std::string() : type->Value;
}

void WriteText(std::string_view text, std::ostream& stream) {
  if (!text.empty()) stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void AppendEscapedName(std::string& out, std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // A name cannot carry NUL, not even as "#00": readers end the name there and lose their way in
    // the dictionary around it. The byte is left out.
    if (b == 0) continue;
    if (NeedsNameEscape(b)) {
      out += '#';
      AppendHexByte(out, b);
    } else {
      out += c;
    }
  }
}

std::string EscapeName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedName(out, text);
  return out;
}

void AppendEscapedLiteral(std::string& out, std::string_view text) {
  // Runs of bytes without escape are copied whole: most texts have none at all.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* escape = kLiteralEscapes[static_cast<unsigned char>(text[i])];
    if (escape == nullptr) continue;
    out.append(text, start, i - start);
    out += escape;
    start = i + 1;
  }
  out.append(text, start);
}

std::string EscapeLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendEscapedLiteral(out, text);
  return out;
}

std::string HexOfBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) AppendHexByte(out, static_cast<unsigned char>(c));
  return out;
}

std::string UnicodeHexOf(std::string_view text) {
  std::string out;
  const std::u16string units = Win1252ToUtf16(text);
  out.reserve(units.size() * 4);
  for (char16_t unit : units) {
    AppendHexByte(out, static_cast<unsigned char>(unit >> 8));
    AppendHexByte(out, static_cast<unsigned char>(unit & 0xFF));
  }
  return out;
}

std::string UnicodeMarkerText() { return "FEFF001B" + HexOfBytes("en") + "001B"; }

bool HasMultiByteChars(std::string_view text) {
  for (char c : text)
    if (IsLeadByte(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string PdfDateText(TDateTime) {
  const TDateTimeParts now = NowParts();
  std::string text = "D:";
  text.reserve(16);
  AppendZeroPadded(text, now.Year, 4);
  for (int part : {now.Month, now.Day, now.Hour, now.Minute, now.Second}) AppendZeroPadded(text, part, 2);
  return text;
}

std::int32_t CountChars(std::string_view text) {
  std::int32_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    ++count;
    // A lead byte and its trail byte make one character.
    if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
  }
  return count;
}

void AppendIntegerText(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

void AppendRealText(std::string& out, double value) {
  if (!std::isfinite(value) || value == 0) {
    out += '0';  // also for -0: "-0" reads oddly and means the same
    return;
  }
  AppendPlainDecimal(out, std::clamp(value, -kLargestWrittenMagnitude, kLargestWrittenMagnitude));
}

std::string RealText(double value) {
  std::string out;
  AppendRealText(out, value);
  return out;
}

void AppendZeroPadded(std::string& out, std::int64_t value, std::size_t width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value < 0 ? 0 : value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, '0');
  out.append(digits, length);
}

void AppendHexByte(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

long double RoundHalfToEven(long double value) {
  const long double below = std::floor(value);
  const long double rest = value - below;
  if (rest > 0.5L) return below + 1;
  if (rest < 0.5L) return below;
  return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

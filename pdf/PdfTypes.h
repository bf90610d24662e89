#pragma once
// PDF values in memory and their exact file syntax.
//
// Every piece of a file is built as a tree of values first. A value is either direct (written in
// place, owned by the one container that holds it) or numbered by an object table (owned by the
// table, written once as "n 0 obj ... endobj" and everywhere else as the reference "n 0 R").
//
// Ownership, in one place:
//  - A container (array, dictionary, stream) owns the direct values handed to it.
//  - A numbered value is owned by its object table alone. Handing one to a container makes the
//    container hold (and own) a new reference object with the same number; the numbered value
//    itself is not taken. The same holds for a reference object handed in: the container makes its
//    own copy and the caller keeps the one it handed.
//  - A direct value may sit in one container only; handing it to two is a caller error that the
//    model does not detect.
//
// Text is byte text in the program's 8-bit code page (Windows-1252). Numbers are formatted with
// std::to_chars only, so the user's locale never changes a byte of the output.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

enum TPdfObjectKind : std::uint8_t {
  okDirect = 0,    // written in place, owned by its container
  okIndirect = 1,  // numbered by the object table, owned by it
  okVirtual = 2,   // a TPdfVirtualObject: a reference to a numbered object
};

class TPdfObject;

// The object table seen from the values: arrays and dictionaries use it to resolve references.
class TPdfObjectMgr {
public:
  virtual ~TPdfObjectMgr() = default;
  // Numbers a direct value and takes ownership of it. Throws EPdfInvalidOperation when the value
  // is not direct; ownership is then not taken.
  virtual void AddObject(TPdfObject* object) = 0;
  // The numbered value of that number (not owned), nullptr for the free entry 0. Throws
  // EListError for a number outside the table.
  virtual TPdfObject* ObjectByNumber(std::int32_t number) const = 0;
};

class TPdfObject {
public:
  TPdfObject() = default;
  TPdfObject(const TPdfObject&) = delete;
  TPdfObject& operator=(const TPdfObject&) = delete;
  virtual ~TPdfObject() = default;

  // Values live in a pool of small blocks shared by all documents, cheaper in time and room than
  // the general heap for the many small values of a document; a type aligned beyond 16 bytes gets
  // the global operator new's memory instead.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept;

  TPdfObjectKind Kind() const { return FKind; }
  std::int32_t Number() const { return FNumber; }  // -1 until numbered
  // Always 0 in files we write, so no value stores it: a smaller object for every value.
  std::int32_t Generation() const { return 0; }

  // Writes the value's own syntax, whatever its kind. The base writes nothing.
  void WriteBody(std::ostream& stream);
  // Direct values write their body; numbered and reference values write "n g R".
  void WriteValue(std::ostream& stream);
  // "n g obj" CR LF, the body, CR LF "endobj" CR LF. Throws EPdfInvalidOperation
  // "internal error wrong object type" unless the value is numbered.
  void WriteIndirect(std::ostream& stream);

  // The same three, appending to a byte buffer instead of a stream; the writers above format into
  // one buffer and hand it to the stream in one call.
  virtual void AppendBody(std::string& out);
  void AppendValue(std::string& out);
  void AppendIndirect(std::string& out);
  // AppendIndirect in three parts, so that a stream's data can be placed without a copy of its
  // own: AppendIndirectHead appends what comes before the data and returns the data (nullptr for a
  // value that is no stream), AppendIndirectTail what comes after it.
  const std::string* AppendIndirectHead(std::string& out);
  void AppendIndirectTail(std::string& out, bool stream) const;
  // AppendBody before a stream's data, and that data; the base appends the whole body.
  virtual const std::string* AppendBodyHead(std::string& out);

  // Number := n; the value becomes numbered when n > 0, direct otherwise. For the object table.
  void AssignNumber(std::int32_t n);

protected:
  // Reference objects are born virtual.
  void MakeVirtual(std::int32_t number);

private:
  // "n g obj" CR LF; throws as WriteIndirect does unless the value is numbered.
  void AppendObjectLine(std::string& out) const;

  TPdfObjectKind FKind = okDirect;
  std::int32_t FNumber = -1;
};

// A reference to a numbered value. It writes nothing of its own, only "n 0 R" where it is used.
class TPdfVirtualObject : public TPdfObject {
public:
  // Throws Exception "virtualObject must be create by CreateVirtual method.": a reference needs a
  // number.
  TPdfVirtualObject();
  // A new reference to object `number`, owned by the caller.
  static std::unique_ptr<TPdfVirtualObject> CreateVirtual(std::int32_t number);

private:
  struct TNumberTag {};
  TPdfVirtualObject(TNumberTag, std::int32_t number);
};

class TPdfNull : public TPdfObject {
public:
  void AppendBody(std::string& out) override;
};

class TPdfBoolean : public TPdfObject {
public:
  explicit TPdfBoolean(bool value = false) : Value(value) {}
  void AppendBody(std::string& out) override;
  bool Value;
};

class TPdfNumber : public TPdfObject {
public:
  explicit TPdfNumber(std::int32_t value = 0) : Value(value) {}
  void AppendBody(std::string& out) override;
  std::int32_t Value;
};

class TPdfReal : public TPdfObject {
public:
  explicit TPdfReal(double value = 0) : Value(value) {}
  // Plain decimal, at most 15 significant digits, "." always.
  void AppendBody(std::string& out) override;
  double Value;
};

class TPdfText : public TPdfObject {
public:
  explicit TPdfText(std::string value = {}) : Value(std::move(value)) {}
  // A literal string "(...)" with the escapes of EscapeLiteral.
  void AppendBody(std::string& out) override;
  std::string Value;
};

class TPdfName : public TPdfObject {
public:
  explicit TPdfName(std::string value = {}) : Value(std::move(value)) {}
  // "/" and the escaped name.
  void AppendBody(std::string& out) override;
  std::string Value;  // unescaped, without the slash
};

class TPdfArray : public TPdfObject {
public:
  // `xref` (not owned, may be nullptr) resolves the references among the members.
  explicit TPdfArray(TPdfObjectMgr* xref = nullptr);
  // One TPdfNumber member per integer, in order.
  TPdfArray(TPdfObjectMgr* xref, std::initializer_list<std::int32_t> numbers);
  TPdfArray(TPdfObjectMgr* xref, std::span<const std::int32_t> numbers);

  // Adds `object` at the end, unless this very object is a member already. A direct object is
  // taken over (the array owns and destroys it); for a numbered or reference object the array adds
  // and owns a new reference object, and the caller's object is not taken.
  void Append(TPdfObject* object);
  // Convenience for direct values: returns the value, now owned by the array. A reference object
  // handed this way is replaced by the array's own copy and destroyed; nullptr is returned then.
  template <class T>
  T* Append(std::unique_ptr<T> object) {
    T* raw = object.get();
    if (raw == nullptr || raw->Kind() != okDirect) {
      Append(static_cast<TPdfObject*>(raw));
      return nullptr;
    }
    Append(static_cast<TPdfObject*>(object.release()));
    return raw;
  }

  // The member at 0-based `index`, a reference resolved through the table (nullptr when the array
  // has no table or the number is unknown). Throws EListError for an index out of range.
  TPdfObject* ItemAt(std::int32_t index) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(FMembers.size()); }
  // Room for `count` members in all, as TPdfDictionary::Reserve.
  void Reserve(std::int32_t count);
  // The first member (resolved) that is a name equal to `text` byte for byte, or nullptr.
  TPdfName* FindNameItem(std::string_view text) const;
  // Removes the first such name; destroys it when direct. True when one was removed.
  bool RemoveNameItem(std::string_view text);

  TPdfObjectMgr* Xref() const { return FXref; }
  void AppendBody(std::string& out) override;

private:
  TPdfObject* Resolve(TPdfObject* member) const;

  std::vector<std::unique_ptr<TPdfObject>> FMembers;
  TPdfObjectMgr* FXref;
};

// One key and value of a dictionary; it owns both.
class TPdfDictionaryElement {
public:
  TPdfDictionaryElement(std::string key, std::unique_ptr<TPdfObject> value, bool hidden);
  // The value, leaving the element without one: for putting a key's own value back under it.
  std::unique_ptr<TPdfObject> TakeValue() { return std::move(FValue); }
  // Moving hands the key's text and the value over; a dictionary's list moves its elements.
  TPdfDictionaryElement(TPdfDictionaryElement&& other) noexcept;
  TPdfDictionaryElement& operator=(TPdfDictionaryElement&& other) noexcept;
  const TPdfName& Key() const { return FKey; }
  TPdfObject* Value() const { return FValue.get(); }  // unresolved: may be a reference
  // A hidden element is stored, found and replaced like any other, but never written.
  bool Hidden() const { return FHidden; }

private:
  TPdfName FKey;  // held in the element: a key costs no allocation of its own
  std::unique_ptr<TPdfObject> FValue;
  bool FHidden;
};

class TPdfDictionary : public TPdfObject {
public:
  // `xref` (not owned, may be nullptr) resolves the references among the values.
  explicit TPdfDictionary(TPdfObjectMgr* xref = nullptr);
  // Moves DictionaryEpoch on: what was found in a dictionary is gone with it.
  ~TPdfDictionary() override;

  // Removes the element of that key, then appends (key, value) at the end, so a replaced key moves
  // to the end of the output. Ownership of `value` as for TPdfArray::Append. Throws
  // EPdfInvalidValue "internal error. wrong object." for a null value (the old element is gone by
  // then), and "internal error. wrong key." for a key holding a NUL byte, which no file can carry
  // (nothing is changed then; a direct value is not taken).
  void Put(std::string_view key, TPdfObject* value);
  // The same, but the element is never written.
  void PutHidden(std::string_view key, TPdfObject* value);
  // Convenience for direct values; returns the value now owned by the dictionary (nullptr when a
  // reference object was handed in, which is then destroyed).
  template <class T>
  T* Put(std::string_view key, std::unique_ptr<T> value) {
    return PutOwned(key, std::move(value), false);
  }
  template <class T>
  T* PutHidden(std::string_view key, std::unique_ptr<T> value) {
    return PutOwned(key, std::move(value), true);
  }
  // Destroys the first element of that key, if any.
  void Remove(std::string_view key);
  // Room for `count` elements in all, for a builder that knows how many it will put: saves the
  // list's growing, changes nothing else.
  void Reserve(std::int32_t count);

  // The value of the first element (hidden or not) of that key, compared byte for byte; a reference
  // is resolved through the table. nullptr when absent or unresolvable.
  TPdfObject* Lookup(std::string_view key) const;
  // Lookup taken as that class; nullptr when absent or of another class.
  TPdfNumber* LookupNumber(std::string_view key) const;
  TPdfReal* LookupReal(std::string_view key) const;
  TPdfName* LookupName(std::string_view key) const;
  TPdfText* LookupText(std::string_view key) const;
  TPdfBoolean* LookupBoolean(std::string_view key) const;
  TPdfDictionary* LookupDictionary(std::string_view key) const;
  TPdfArray* LookupArray(std::string_view key) const;

  // The elements in order; ElementAt throws EListError for an index out of range.
  const TPdfDictionaryElement& ElementAt(std::int32_t index) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(FElements.size()); }

  TPdfObjectMgr* Xref() const { return FXref; }
  void AppendBody(std::string& out) override;

private:
  void PutElement(std::string_view key, TPdfObject* value, bool hidden);
  template <class T>
  T* PutOwned(std::string_view key, std::unique_ptr<T> value, bool hidden) {
    CheckKey(key);  // before the value is released, so that a refused one is destroyed
    T* raw = value.get();
    if (raw == nullptr || raw->Kind() != okDirect) {
      PutElement(key, raw, hidden);
      return nullptr;
    }
    PutElement(key, value.release(), hidden);
    return raw;
  }
  const TPdfDictionaryElement* FindElement(std::string_view key) const;
  static void CheckKey(std::string_view key);

  std::vector<TPdfDictionaryElement> FElements;
  TPdfObjectMgr* FXref;
};

// A dictionary and a block of bytes. No data is ever compressed: a "FlateDecode" filter is dropped
// when the stream is written, and "Length" is recomputed on every write.
class TPdfStream : public TPdfObject {
public:
  // `Dict` receives "Length" 0 and then "Filter" [] (both using `xref`, which may be nullptr).
  explicit TPdfStream(TPdfObjectMgr* xref = nullptr);
  // Final: what a stream writes varies by its dictionary and data only, and SaveToString places
  // the data between AppendBodyHead and the tail without asking AppendBody.
  void AppendBody(std::string& out) final;
  const std::string* AppendBodyHead(std::string& out) final;
  // What the body writes before the data: "Length" brought up to date, "FlateDecode" dropped,
  // the dictionary, CR LF "stream" CR LF.
  void AppendHead(std::string& out);

  TPdfDictionary Dict;  // always direct, owned by the stream
  std::string Data;     // the stream's bytes, owned
};

class TPdfXObject : public TPdfStream {
public:
  using TPdfStream::TPdfStream;
};

class TPdfImage : public TPdfXObject {
public:
  using TPdfXObject::TPdfXObject;
};

// Raw bytes written unchanged.
class TPdfBinary : public TPdfObject {
public:
  void AppendBody(std::string& out) override;
  std::string Data;
};

// Typed access to one dictionary, which the object table owns (the wrapper does not).
class TPdfDictionaryWrapper {
public:
  TPdfDictionaryWrapper() = default;
  TPdfDictionaryWrapper(const TPdfDictionaryWrapper&) = delete;
  TPdfDictionaryWrapper& operator=(const TPdfDictionaryWrapper&) = delete;
  virtual ~TPdfDictionaryWrapper() = default;

  TPdfDictionary* Dict() const { return FDict; }
  virtual void SetDict(TPdfDictionary* dict) { FDict = dict; }

private:
  TPdfDictionary* FDict = nullptr;
};

// A number that moves on whenever any dictionary of the process gains, loses or replaces an
// element, or is destroyed. While it stands still, what was looked up in dictionaries is still
// there: callers that look the same things up over and over may keep the answers.
std::uint64_t DictionaryEpoch();

// Rows of constant tables that fill dictionaries: a name value, or an integer value, per key.
struct TPDF_STR_TBL {
  std::string_view Key;
  std::string_view Value;
};
struct TPDF_INT_TBL {
  std::string_view Key;
  std::int32_t Value;
};

// The "Type" name of the dictionary, or "" when there is none (or no dictionary).
std::string TypeNameOf(const TPdfDictionary* dictionary);
// Writes exactly the bytes of `text`.
void WriteText(std::string_view text, std::ostream& stream);
// A name's bytes with "#XX" (upper case) for bytes below 0x21, above 0x7E and # % ( ) / < > [ ] { }.
// NUL bytes, which no name can hold, are left out.
std::string EscapeName(std::string_view text);
// A literal string's bytes with backslash escapes for ( ) \ CR LF tab backspace form feed.
std::string EscapeLiteral(std::string_view text);
// Two upper-case hexadecimal digits per byte.
std::string HexOfBytes(std::string_view text);
// The text as UTF-16 code units, four upper-case hexadecimal digits each, high byte first.
std::string UnicodeHexOf(std::string_view text);
// "FEFF001B656E001B": the UTF-16 byte-order mark and the language escape for English.
std::string UnicodeMarkerText();
// True when a byte of the text belongs to a double-byte character of the code page; never with
// Windows-1252.
bool HasMultiByteChars(std::string_view text);
// "D:YYYYMMDDHHMMSS" of the local time of the call; `date` is not consulted, so a document's dates
// are always the moment they were stamped.
std::string PdfDateText(TDateTime date);
// The number of characters: bytes, a double-byte character counting once.
std::int32_t CountChars(std::string_view text);

// The largest magnitude a real or an operand is written with; larger ones are written as this
// bound with their sign. Readers take a whole number as a 64-bit integer and refuse one of 2^63 or
// more, and 10^18 keeps that margin whatever the digits.
inline constexpr double kLargestWrittenMagnitude = 1e18;

// Number formatting shared by the writers: decimal integers, and reals in plain decimal with at
// most 15 significant digits and "." (non-finite values write "0", magnitudes are clamped to
// kLargestWrittenMagnitude).
void AppendIntegerText(std::string& out, std::int64_t value);
void AppendRealText(std::string& out, double value);
std::string RealText(double value);

// The one way each writer of this library spells these things, appended to `out`:
// the decimal digits of `value` left-padded with "0" to `width` (a negative value counts as 0, a
// longer text is kept whole)...
void AppendZeroPadded(std::string& out, std::int64_t value, std::size_t width);
// ... two upper-case hexadecimal digits of a byte ...
void AppendHexByte(std::string& out, unsigned char byte);
// ... the bytes of a literal string with the escapes of EscapeLiteral ...
void AppendEscapedLiteral(std::string& out, std::string_view text);
// ... and the bytes of a name with the escapes of EscapeName.
void AppendEscapedName(std::string& out, std::string_view text);

// The nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever the
// floating-point unit's rounding mode. In extended precision, so a float or a double is rounded
// exactly.
long double RoundHalfToEven(long double value);

#pragma once
// The object table and the fixed skeleton of a file: header line, numbered objects, cross-reference
// table, trailer.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "pdf/PdfTypes.h"

// One line of the cross-reference table. An "n" entry owns its numbered object.
class TPdfXrefEntry {
public:
  // The free entry 0: status "f", generation 65535, no value.
  TPdfXrefEntry();
  // An entry in use holding `value`, which it owns.
  explicit TPdfXrefEntry(std::unique_ptr<TPdfObject> value);

  // The 18-byte line without line end: offset (10 digits), generation (5 digits), status.
  std::string AsLine() const;
  void AppendLine(std::string& out) const;

  TPdfObject* Value() const { return FValue.get(); }

  std::string Status;        // "n" in use, "f" free
  std::int32_t Offset = -1;  // byte offset in the file, -1 until written
  std::int32_t Generation = 0;
  // Set when a streamed document has written the object for good (TPdfXref::SealObject).
  bool Sealed = false;

  // Destroys the value; the entry keeps its number, offset and status.
  void ReleaseValue() { FValue.reset(); }

private:
  std::unique_ptr<TPdfObject> FValue;
};

// Decimal digits of `value` (a negative value counts as "0"), left-padded with "0" to `width`;
// a longer text is kept whole.
std::string PadNumber(std::int32_t value, std::int32_t width);

// The object table of a document. Numbers run from 1 in registration order, with no gaps and no
// reuse; entry 0 is the free entry. The table owns every numbered object.
class TPdfXref : public TPdfObjectMgr {
public:
  TPdfXref();

  // Numbers the direct `object` and takes ownership of it (it must be heap-allocated and owned by
  // nobody else). Throws EPdfInvalidOperation "AddObject --wrong object type." for a value that is
  // numbered already or a reference; then nothing is registered and ownership is not taken.
  void AddObject(TPdfObject* object) override;
  // The same for an owned value; returns it, now owned by the table. On failure the value is
  // destroyed with the argument.
  template <class T>
  T* AddObject(std::unique_ptr<T> object) {
    T* raw = object.get();
    AddObject(static_cast<TPdfObject*>(raw));
    object.release();
    return raw;
  }
  // Non-owning; nullptr for entry 0. Throws EListError for a number outside the table, and
  // EPdfInvalidOperation "ObjectByNumber --object <n> is already written." for a sealed object: so a
  // reference to it, in an array or a dictionary, no longer resolves either.
  TPdfObject* ObjectByNumber(std::int32_t number) const override;
  // For a streamed document, which writes a page's objects once the page is finished: the object
  // `number` is in the file at its entry's Offset and can no longer be read back. Its value is
  // destroyed, unless `keepValue`, which keeps it for those that point to it (a page's emptied
  // dictionary, to which destinations point). Throws EListError for a number outside the table.
  void SealObject(std::int32_t number, bool keepValue);
  bool IsSealed(std::int32_t number) const;

  // Throws EListError for an index outside the table.
  TPdfXrefEntry& EntryAt(std::int32_t index);
  std::int32_t EntryCount() const { return static_cast<std::int32_t>(FEntries.size()); }

  // "xref", "0 <count>" and one 20-byte line per entry, written in one call.
  void WriteTo(std::ostream& stream) const;
  void AppendTo(std::string& out) const;

private:
  std::vector<TPdfXrefEntry> FEntries;
};

// The header line "%PDF-1.2 " CR LF.
class TPdfHeader {
public:
  void WriteTo(std::ostream& stream) const;
  void AppendTo(std::string& out) const;
};

// The trailer: its dictionary (Size, Root, Info) and the offset of the cross-reference table.
class TPdfTrailer {
public:
  // `xref` (not owned) resolves the dictionary's references. The dictionary starts with "Size" 0.
  explicit TPdfTrailer(TPdfObjectMgr* xref);

  // "trailer", the dictionary, "startxref", the offset and "%%EOF", each line ending in CR LF.
  void WriteTo(std::ostream& stream);
  void AppendTo(std::string& out);

  TPdfDictionary Dict;
  std::int32_t XrefOffset = 0;
};

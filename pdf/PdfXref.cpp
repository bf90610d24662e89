/*
 * Numbers PDF objects by their position in a vector and renders the header line, that table and
 * the trailer as text. Each WriteTo builds its whole text through AppendTo before passing it on.
 * Offsets and trailer values are printed as they stand, so they must be filled in before
 * rendering.
 */
#include "pdf/PdfXref.h"

#include <ostream>

#include "platform/Exception.h"

// ---- TPdfXrefEntry ----

TPdfXrefEntry::TPdfXrefEntry() : Status("f"), Offset(-1), Generation(65535) {}

// Generation is declared before FValue, so it is read from the object before the pointer is moved
// away; `value` must not be null.
TPdfXrefEntry::TPdfXrefEntry(std::unique_ptr<TPdfObject> value)
    : Status("n"), Offset(-1), Generation(value->Generation()), FValue(std::move(value)) {}

void TPdfXrefEntry::AppendLine(std::string& out) const {
  // Offset 1234 with generation 0 in use gives "0000001234 00000 n"; an unset offset of -1 prints
  // as ten zeros.
  AppendZeroPadded(out, Offset, 10);
  out += ' ';
  AppendZeroPadded(out, Generation, 5);
  out += ' ';
  out += Status;
}

std::string TPdfXrefEntry::AsLine() const {
  std::string line;
  AppendLine(line);
  return line;
}

std::string PadNumber(std::int32_t value, std::int32_t width) {
  std::string out;
  // A negative width cast straight to size_t would become a huge padding length.
  AppendZeroPadded(out, value, width < 0 ? 0 : static_cast<std::size_t>(width));
  return out;
}

// ---- TPdfXref ----

TPdfXref::TPdfXref() { FEntries.emplace_back(); }

void TPdfXref::AddObject(TPdfObject* object) {
  if (object == nullptr || object->Kind() != okDirect)
    throw EPdfInvalidOperation("AddObject --wrong object type.");
  FEntries.emplace_back(std::unique_ptr<TPdfObject>(object));
  // The new entry is already counted: the first object sees a count of 2, because entry 0 exists,
  // and gets number 1.
  object->AssignNumber(EntryCount() - 1);
}

TPdfObject* TPdfXref::ObjectByNumber(std::int32_t number) const {
  if (number < 0 || number >= EntryCount()) throw EListError::IndexOutOfBounds(number);
  const TPdfXrefEntry& entry = FEntries[static_cast<std::size_t>(number)];
  // Tested before the value is fetched, so an object that SealObject kept is refused as well.
  if (entry.Sealed) {
    std::string message = "ObjectByNumber --object ";
    AppendIntegerText(message, number);
    throw EPdfInvalidOperation(message + " is already written.");
  }
  return entry.Value();
}

void TPdfXref::SealObject(std::int32_t number, bool keepValue) {
  TPdfXrefEntry& entry = EntryAt(number);
  entry.Sealed = true;
  if (!keepValue) entry.ReleaseValue();
}

bool TPdfXref::IsSealed(std::int32_t number) const {
  if (number < 0 || number >= EntryCount()) throw EListError::IndexOutOfBounds(number);
  return FEntries[static_cast<std::size_t>(number)].Sealed;
}

TPdfXrefEntry& TPdfXref::EntryAt(std::int32_t index) {
  if (index < 0 || index >= EntryCount()) throw EListError::IndexOutOfBounds(index);
  return FEntries[static_cast<std::size_t>(index)];
}

void TPdfXref::AppendTo(std::string& out) const {
  // An entry takes 18 bytes plus CR LF; the 16 cover the heading with a count of up to six digits.
  out.reserve(out.size() + 16 + FEntries.size() * 20);
  out += "xref\r\n0 ";
  AppendIntegerText(out, EntryCount());
  out += "\r\n";
  for (const auto& entry : FEntries) {
    entry.AppendLine(out);
    out += "\r\n";
  }
}

void TPdfXref::WriteTo(std::ostream& stream) const {
  std::string text;
  AppendTo(text);
  WriteText(text, stream);
}

// ---- TPdfHeader ----

void TPdfHeader::AppendTo(std::string& out) const { out += "%PDF-1.2 \r\n"; }

void TPdfHeader::WriteTo(std::ostream& stream) const {
  std::string text;
  AppendTo(text);
  WriteText(text, stream);
}

// ---- TPdfTrailer ----

TPdfTrailer::TPdfTrailer(TPdfObjectMgr* xref) : Dict(xref) {
  // AppendTo does not update this 0, so the real count must be put in before writing.
  Dict.Put("Size", std::make_unique<TPdfNumber>(0));
}

void TPdfTrailer::AppendTo(std::string& out) {
  out += "trailer\r\n";
  Dict.AppendValue(out);
  out += "\r\nstartxref\r\n";
  AppendIntegerText(out, XrefOffset);
  out += "\r\n%%EOF\r\n";
}

void TPdfTrailer::WriteTo(std::ostream& stream) {
  std::string text;
  AppendTo(text);
  WriteText(text, stream);
}

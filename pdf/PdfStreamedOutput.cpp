#include "pdf/detail/PdfStreamedOutput.h"

#include <algorithm>
#include <ostream>

#include "pdf/PdfTypes.h"
#include "pdf/PdfXref.h"
#include "platform/Exception.h"

namespace {

// Bytes are gathered and handed to the stream in blocks of about this size; a stream's data of
// this size or more goes to the stream as it is, without a copy.
constexpr std::size_t kBlockSize = 64 * 1024;

// What stays of an object once it is written. Fonts are looked up by every page that uses them
// and images are painted by name on later pages: they stay, an image without its data. A page's
// dictionary stays, emptied, for the destinations that point to it, but can no longer be read
// back through the table; every other object goes.
void Seal(TPdfXref& xref, std::int32_t number) {
  TPdfObject* value = xref.EntryAt(number).Value();
  if (auto* dict = dynamic_cast<TPdfDictionary*>(value)) {
    const std::string type = TypeNameOf(dict);
    if (type == "Font") return;
    if (type == "Page") {
      dict->Clear();
      xref.SealObject(number, true);
      return;
    }
  } else if (auto* stream = dynamic_cast<TPdfStream*>(value)) {
    if (TypeNameOf(&stream->Dict) == "XObject") {
      std::string().swap(stream->Data);
      return;
    }
  }
  xref.SealObject(number, false);
}

}  // namespace

TPdfStreamedOutput::TPdfStreamedOutput(std::ostream& stream, std::int32_t firstNumber)
    : FStream(&stream), FNext(firstNumber), FFirstNumber(firstNumber) {}

void TPdfStreamedOutput::WriteHeader(const TPdfHeader& header) {
  header.AppendTo(FBuffer);
  Flush();
}

void TPdfStreamedOutput::KeepUntilFinish(std::int32_t number) {
  if (FKept.empty() || FKept.back() < number) {
    FKept.push_back(number);
  } else if (!WaitsForFinish(number)) {
    FKept.insert(std::lower_bound(FKept.begin(), FKept.end(), number), number);
  }
}

bool TPdfStreamedOutput::WaitsForFinish(std::int32_t number) const {
  return number < FFirstNumber || std::binary_search(FKept.begin(), FKept.end(), number);
}

std::int32_t TPdfStreamedOutput::Position() const {
  return static_cast<std::int32_t>(FWritten + static_cast<std::int64_t>(FBuffer.size()));
}

void TPdfStreamedOutput::WriteThrough(const std::string& bytes) {
  FStream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A stream without exceptions only records its failure; the caller must not take a half
  // written file for a saved one.
  if (!*FStream) throw Exception("Stream write error");
  FWritten += static_cast<std::int64_t>(bytes.size());
}

void TPdfStreamedOutput::Flush() {
  if (FBuffer.empty()) return;
  WriteThrough(FBuffer);
  FBuffer.clear();
}

void TPdfStreamedOutput::WriteObject(TPdfXref& xref, std::int32_t number) {
  TPdfXrefEntry& entry = xref.EntryAt(number);
  TPdfObject* value = entry.Value();
  if (value == nullptr) return;
  entry.Offset = Position();
  const std::string* data = value->AppendIndirectHead(FBuffer);
  if (data != nullptr && data->size() >= kBlockSize) {
    Flush();
    WriteThrough(*data);
  } else if (data != nullptr) {
    FBuffer += *data;
  }
  value->AppendIndirectTail(FBuffer, data != nullptr);
  if (FBuffer.size() >= kBlockSize) Flush();
}

void TPdfStreamedOutput::WriteObjectsBefore(TPdfXref& xref, std::int32_t end) {
  for (; FNext < end; ++FNext) {
    if (WaitsForFinish(FNext)) continue;
    WriteObject(xref, FNext);
    Seal(xref, FNext);
  }
}

void TPdfStreamedOutput::Finish(TPdfXref& xref, TPdfTrailer& trailer) {
  WriteObjectsBefore(xref, xref.EntryCount());
  for (std::int32_t n = 1; n < xref.EntryCount(); ++n)
    if (WaitsForFinish(n)) WriteObject(xref, n);
  trailer.XrefOffset = Position();
  xref.AppendTo(FBuffer);
  trailer.Dict.LookupNumber("Size")->Value = xref.EntryCount();
  trailer.AppendTo(FBuffer);
  Flush();
  FStream->flush();
  if (!*FStream) throw Exception("Stream write error");
  std::string().swap(FBuffer);
  FStream = nullptr;
  FFinished = true;
}

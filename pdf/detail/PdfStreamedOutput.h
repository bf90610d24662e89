#pragma once
// What a streamed document (TPdfDoc::OpenStreamedDocument) writes and keeps: the stream it writes
// to, the bytes gathered for it, where the file stands, and which numbered objects wait for the
// end of the file. Every other object is written, in number order, once the page it belongs to is
// finished, and then sealed in the object table.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class TPdfXref;
class TPdfTrailer;
class TPdfHeader;

class TPdfStreamedOutput {
public:
  // `stream` is not owned and must outlive the writing. Objects numbered below `firstNumber` (the
  // ones an opened document starts with: catalog, information, page tree) wait for the end.
  TPdfStreamedOutput(std::ostream& stream, std::int32_t firstNumber);

  // Writes the header line and hands it to the stream at once.
  void WriteHeader(const TPdfHeader& header);
  // The object `number` waits for the end of the file: the document's own objects made after the
  // start (page tree nodes, outline entries, an information dictionary made late).
  void KeepUntilFinish(std::int32_t number);
  // Writes every object numbered from the last call's `end` up to `end` (excluded) that does not
  // wait for the end, and seals it: fonts stay whole, images lose their data, page dictionaries
  // are emptied, every other object is destroyed.
  void WriteObjectsBefore(TPdfXref& xref, std::int32_t end);
  // Writes what is left, the objects that waited, the cross-reference table and the trailer, and
  // hands everything to the stream, which is not used after this.
  void Finish(TPdfXref& xref, TPdfTrailer& trailer);
  bool Finished() const { return FFinished; }

private:
  bool WaitsForFinish(std::int32_t number) const;
  void WriteObject(TPdfXref& xref, std::int32_t number);
  std::int32_t Position() const;
  // Hands the gathered bytes to the stream; throws Exception "Stream write error" when the stream
  // fails without throwing itself.
  void Flush();
  void WriteThrough(const std::string& bytes);

  std::ostream* FStream;
  std::string FBuffer;
  std::int64_t FWritten = 0;  // bytes handed to the stream
  std::int32_t FNext;         // the first number not yet considered
  std::int32_t FFirstNumber;
  std::vector<std::int32_t> FKept;  // ascending
  bool FFinished = false;
};

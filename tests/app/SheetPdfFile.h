#pragma once
// Reads back a PDF file that the program wrote, the way a viewer finds its way through it: from
// "startxref" to the cross-reference table, and from each table line to its object. Every step is
// checked, so a file whose offsets or object lines are wrong does not read at all.

#include <map>
#include <string>
#include <string_view>
#include <vector>

class TSheetPdfFile {
public:
  // Parses `bytes`; throws std::runtime_error naming the first fault found.
  explicit TSheetPdfFile(std::string bytes);

  // The numbers of the objects in use, in increasing order.
  std::vector<int> Numbers() const;
  // The text of object `number` between its "N 0 obj" line and its "endobj" line (for a stream,
  // its dictionary only). Throws std::out_of_range for an object that is not there.
  const std::string& Dictionary(int number) const;
  // The data of stream object `number` (its Length bytes), empty for other objects.
  const std::string& StreamData(int number) const;
  // The value written after "/<key> " on a line of the object's dictionary (nested dictionaries
  // included), or "" when no line holds that key.
  std::string Value(int number, std::string_view key) const;
  // The objects whose dictionary has the line "/Type /<type>", in increasing order.
  std::vector<int> OfType(std::string_view type) const;
  // The object number of a reference value "N 0 R"; throws std::runtime_error otherwise.
  static int Reference(const std::string& value);

  // The trailer dictionary's text.
  const std::string& Trailer() const { return FTrailerText; }

private:
  void ReadObject(int number, std::size_t offset);

  std::string FBytes;
  std::map<int, std::string> FDictionaries;
  std::map<int, std::string> FStreams;
  std::string FTrailerText;
};

// The lines of a content stream (LF or CR LF ends a line).
std::vector<std::string> ContentLines(std::string_view content);

#include "worksheet/ExportFileName.h"

#include <climits>
#include <cstddef>

namespace {

constexpr char kReplacement = '_';

// The length of the UTF-8 control character at `at` (C0, DEL or C1), or 0 for any other.
std::size_t ControlCharacterLength(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20 || byte == 0x7F) return 1;
  const bool c1 = byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                  static_cast<unsigned char>(text[at + 1]) <= 0x9F;
  return c1 ? 2 : 0;
}

// The names part with what could choose a folder, hide the file, garble the name or make the save
// dialog read another name replaced.
std::string HarmlessNames(std::string_view names) {
  std::string harmless;
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t control = ControlCharacterLength(names, at);
    // The save dialog reads a name in double quotes as a list of files.
    if (control > 0 || names[at] == '/' || names[at] == '"' || (at == 0 && names[at] == '.')) {
      harmless += kReplacement;
      at += control > 0 ? control : 1;
    } else {
      harmless += names[at++];
    }
  }
  return harmless;
}

// Cuts `text` to at most `room` bytes without splitting a UTF-8 character.
void CutToBytes(std::string& text, std::size_t room) {
  if (text.size() <= room) return;
  std::size_t end = room;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

// The names part made harmless, cut so that `suffix` fits in a name the system takes, then `suffix`.
std::string NamedFile(std::string_view surname, std::string_view firstName, const std::string& suffix) {
  std::string names(surname);
  names.append(" ").append(firstName);
  std::string name = HarmlessNames(names);
  CutToBytes(name, suffix.size() < NAME_MAX ? NAME_MAX - suffix.size() : 0);
  return name + suffix;
}

}  // namespace

std::string DefaultExportFileName(std::string_view surname, std::string_view firstName,
                                  const TDateTimeParts& today, const TFormatSettings& settings) {
  // A copy of the settings with a blank separator: a "/" or "." in a file name would be read as a
  // folder or an extension.
  TFormatSettings blanks = settings;
  blanks.DateSeparator = ' ';
  return NamedFile(surname, firstName, "_" + FormatShortDate(today, blanks) + ".pdf");
}

std::string PatientDataFileName(std::string_view surname, std::string_view firstName,
                                const TDateTimeParts& today) {
  TFormatSettings iso;
  iso.DateSeparator = '-';
  return NamedFile(surname, firstName, "_donnees_" + FormatDate("yyyy/MM/dd", today, iso) + ".json");
}

std::string DefaultHistoryFileName(std::string_view surname, std::string_view firstName,
                                   const TDateTimeParts& today) {
  TFormatSettings iso;
  iso.DateSeparator = '-';
  return NamedFile(surname, firstName, "_historique_" + FormatDate("yyyy/MM/dd", today, iso) + ".pdf");
}

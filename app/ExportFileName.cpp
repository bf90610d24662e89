#include "app/ExportFileName.h"

std::string DefaultExportFileName(std::string_view surname, std::string_view firstName,
                                  const TDateTimeParts& today, const TFormatSettings& settings) {
  // A copy of the settings with a blank separator: a "/" or "." in a file name would be read as a
  // folder or an extension.
  TFormatSettings blanks = settings;
  blanks.DateSeparator = ' ';
  std::string name;
  name.append(surname).append(" ").append(firstName).append("_");
  name.append(FormatShortDate(today, blanks)).append(".pdf");
  return name;
}

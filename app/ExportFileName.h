#pragma once
// The file name the export proposes for a patient's sheet.

#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

// surname + " " + first name + "_" + `today` in the short date format of `settings` with a blank
// for each date separator + ".pdf": "ABC Def_15 12 2026.pdf" for a day-month-year format. The
// names are taken as they are (UTF-8), empty ones included. `settings` itself is not changed, so
// the dates the program shows keep their separator.
std::string DefaultExportFileName(std::string_view surname, std::string_view firstName,
                                  const TDateTimeParts& today, const TFormatSettings& settings);

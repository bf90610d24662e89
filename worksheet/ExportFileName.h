#pragma once
// The file names the program proposes for a patient's exported sheet, printed history and data.

#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

// surname + " " + first name + "_" + `today` in the short date format of `settings` with a blank
// for each date separator + ".pdf": "ABC Def_15 12 2026.pdf" for a day-month-year format. The
// names are UTF-8 and may be empty; what they hold never chooses a folder or hides the file: a
// "/", a double quote (which the save dialog reads as a list of files), a control character (C0,
// DEL or C1) and a dot at the very start of the name become "_".
// A name longer than the system takes (NAME_MAX bytes) loses the end of its names part, on a
// character's boundary, and keeps "_", the date and ".pdf". `settings` itself is not changed, so
// the dates the program shows keep their separator.
std::string DefaultExportFileName(std::string_view surname, std::string_view firstName,
                                  const TDateTimeParts& today, const TFormatSettings& settings);

// surname + " " + first name + "_donnees_" + `today` as AAAA-MM-JJ + ".json", the name the export
// of a patient's data proposes: "DUPONT Jean_donnees_2026-12-15.json". The names part is made
// harmless and cut as above.
std::string PatientDataFileName(std::string_view surname, std::string_view firstName,
                                const TDateTimeParts& today);

// surname + " " + first name + "_historique_" + `today` as AAAA-MM-JJ + ".pdf", the names made
// harmless and cut to the system's limit as DefaultExportFileName does: "DUPONT Jean_historique_
// 2027-01-02.pdf". The date's form sorts a patient's histories by date whatever the locale.
std::string DefaultHistoryFileName(std::string_view surname, std::string_view firstName,
                                   const TDateTimeParts& today);

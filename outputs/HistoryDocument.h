#pragma once
// The printed history of a patient: an A4 PDF of every visit, written by the program's PDF writer
// in its streamed mode through the safe save. The first page carries the heading (the title
// between two black bars as on the exported sheet, the identity, the date the document was made),
// the weight trend chart drawn as vectors, the last visit's results and the changes over one and
// six months with their flags; then the table of every visit, oldest first (date, height, weight,
// body-mass index, ideal, minimal, maximal and differential weights, note), continued over as many
// pages as it takes with its heading on each, and "Page N / M" at the foot of every page.
//
// The pages are laid out first, then written: the page count is known before the first page goes
// out. A row never splits across two pages, and a long note wraps inside its row; only a note
// taller than a whole page goes on over the pages after it, its row's figures on its first part
// and "(suite)" under the date of the others, so that nothing of it is lost.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/SafeFileWrite.h"
#include "worksheet/VisitHistory.h"

// One row of the visits' table on a page: a visit's row, or a part of the row of a visit whose
// note is taller than a page.
struct THistoryRow {
  std::size_t Entry = 0;      // the visit's index in the history
  std::size_t FirstLine = 0;  // the first of the note's lines this part shows
  std::size_t LineCount = 0;  // how many it shows
  bool Continued = false;     // a part after the first
  double Top = 0;             // points from the page's top
  double Height = 0;
};

struct THistoryPage {
  // The table's heading lies at TableTop (points from the page's top), and only on a page with rows.
  double TableTop = 0;
  std::vector<THistoryRow> Rows;
};

// Where everything of the visits' table goes, page by page, and each note in its lines.
struct THistoryLayout {
  std::vector<THistoryPage> Pages;
  std::vector<std::vector<std::string>> NoteLines;  // per visit, in the code page, as written
};

// The layout of the history of `visits` (oldest first, as the register's PatientHistory gives
// them, through HistoryVisitsOf). Always one page at least.
THistoryLayout LayOutPatientHistory(const std::vector<THistoryVisit>& visits);

// The document made on `today`, its dates and numbers in the forms of `settings`, saved to the
// file `path` through the safe save (platform/SafeFileWrite.h): until the whole file is written
// the old one stays, and a failure leaves no half file. Errors of the file system are ESaveError;
// `seams` and the result as WriteFileSafely has them.
TSaveResult SavePatientHistory(const std::string& path, const THistoryPatient& patient,
                               const std::vector<THistoryVisit>& visits, const TFormatSettings& settings,
                               const TDateTimeParts& today, const TSaveSeams& seams = {});

// The same document written to `stream` (not owned) as it is made, for a stream that cannot be
// put back, such as standard output: a stream that fails throws Exception "Stream write error"
// with what was written left there.
void WritePatientHistory(std::ostream& stream, const THistoryPatient& patient,
                         const std::vector<THistoryVisit>& visits, const TFormatSettings& settings,
                         const TDateTimeParts& today);

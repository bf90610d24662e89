#pragma once
// The patient register on the command line: its options (what the parser takes and --help lists)
// and its actions, run without a window. Kept apart from the worksheet's options so that the
// program's field catalogue can take them over as they are.
//
//   --registre ADRESSE            the register to use (RegisterAddress.h says which when absent)
//   --enregistrer                 files the visit the record options describe
//   --historique [--json]         the patient's visits, oldest first, with the five results
//   --exporter-historique FICHIER the patient's printed history as a PDF file ("-": standard output)
//   --rechercher TEXTE [--json]   patients whose surname or first name starts with TEXTE, or who
//                                 were born on the date TEXTE
//   --supprimer-visite DATE --oui, --supprimer-patient --oui
//   --sauvegarder-registre FICHIER, --copier-registre VERS
//
// The register is opened by these actions only, never when the program starts.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/FormatSettings.h"
#include "worksheet/PatientRecord.h"

class QCommandLineParser;
struct TRecordArguments;

// One register option as the parser takes it and --help lists it.
struct TRegisterOption {
  const char* Name;
  const char* ValueName;  // null for a switch
  const char* Description;
};
const std::vector<TRegisterOption>& RegisterOptions();

// The register options as given.
struct TRegisterArguments {
  std::optional<QString> Address;        // --registre
  bool File = false;                     // --enregistrer
  bool History = false;                  // --historique
  std::optional<QString> ExportHistory;  // --exporter-historique
  std::optional<QString> Search;         // --rechercher
  std::optional<QString> DeleteVisit;    // --supprimer-visite
  bool DeletePatient = false;            // --supprimer-patient
  bool Confirmed = false;                // --oui
  std::optional<QString> BackUp;         // --sauvegarder-registre
  std::optional<QString> CopyTo;         // --copier-registre

  // How many register actions were asked for.
  int ActionCount() const {
    return int(File) + int(History) + int(ExportHistory.has_value()) + int(Search.has_value()) +
           int(DeleteVisit.has_value()) + int(DeletePatient) + int(BackUp.has_value()) +
           int(CopyTo.has_value());
  }
  // Whether an action works on the patient that the record options name.
  bool NeedsPatient() const { return File || History || ExportHistory || DeleteVisit || DeletePatient; }
};

TRegisterArguments RegisterArgumentsOf(const QCommandLineParser& parser);

// The first rule the register options break, as the text of a usage error (without the
// program's name), or empty. `recordGiven` says whether record options were given.
QString RegisterUsageError(const TRegisterArguments& arguments, bool recordGiven);

// What the register's action asks of the patient that `given` and `record` do not give, as the
// whole line to print, or empty: an action on a patient needs a surname or a first name, and
// filing needs the height and the weight as measured (not "Nouveau"'s defaults).
QString RegisterRecordError(const TRegisterArguments& arguments, const TRecordArguments& given,
                            const TPatientRecord& record);

// Whether the program's arguments (argv, after the program's name) are all valid UTF-8: the
// register stores texts exactly, and an argument that does not decode would be stored altered.
// `error` gets the French line when one is not.
bool ArgumentsAreText(int argc, char** argv, QString& error);

// Runs the one register action of `arguments` on `record` (the patient as the window would hold
// it, used by the actions that need a patient). Writes its output on standard output and its
// French lines on standard error; returns the exit status: 0, 1 when the register cannot be
// opened, read or written, or holds no such patient or visit, or the history cannot be written,
// 2 for a value it does not take.
int RunRegisterAction(const TRegisterArguments& arguments, const TPatientRecord& record, bool json,
                      const TFormatSettings& settings);

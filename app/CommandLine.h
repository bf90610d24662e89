#pragma once
// The program's command line. Without arguments Corpulix opens its window. With an action
// (--calculer, --exporter, --imprimer, or one of the register's, RegisterCommandLine.h) it works
// on the patient record given by the record options
// and opens no window; --help and --version print and end. Every text here is French: the program
// speaks French to its users, on the terminal as in the window.
//
// Parsing only sorts the arguments out: it needs no application object and no display, so --help
// answers anywhere. The values of the record options are read later (CommandLineRecord.h), against
// the user's formats.

#include <optional>

#include <QString>
#include <QStringList>

#include "app/RegisterCommandLine.h"
#include "platform/FormatSettings.h"

// The record options as given, each absent when not on the command line.
struct TRecordArguments {
  std::optional<QString> Surname;    // --nom
  std::optional<QString> FirstName;  // --prenom
  std::optional<QString> BirthDate;  // --naissance
  std::optional<QString> Sex;        // --sexe
  std::optional<QString> Height;     // --taille
  std::optional<QString> Weight;     // --poids

  bool Any() const { return Surname || FirstName || BirthDate || Sex || Height || Weight; }
};

struct TCommandLine {
  enum TKind {
    ckWindow,      // no argument: the window, as always
    ckHelp,        // --help
    ckVersion,     // --version
    ckActions,     // one or more actions on the record
    ckUsageError,  // an argument the program does not take: Error says which
  };
  TKind Kind = ckWindow;
  // For ckUsageError: one French line naming the option or argument and what is accepted.
  QString Error;

  TRecordArguments Record;
  bool Compute = false;                // --calculer
  bool Json = false;                   // --json
  std::optional<QString> ExportPath;   // --exporter; "-" is standard output
  bool Print = false;                  // --imprimer
  std::optional<QString> PrinterName;  // --imprimante
  TRegisterArguments Register;         // the patient register's options
};

// Sorts out `arguments` (the program's name first, as in argv). An option given twice keeps its
// last value.
TCommandLine ParseCommandLine(const QStringList& arguments);

// The text of --help: usage, what the program does, every option. Dates are shown in the order
// and with the separator of `settings`.
QString HelpText(const TFormatSettings& settings);
// The short usage printed after a usage error.
QString UsageText();
// The text of --version.
QString VersionText();

// "JJ/MM/AAAA" or "MM/JJ/AAAA" with the date separator of `settings`: the user's short date form,
// as the command line names it.
QString ShortDatePattern(const TFormatSettings& settings);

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

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/commandline/RegisterCommandLine.h"
#include "platform/FormatSettings.h"
#include "worksheet/PatientRecord.h"

// The record options as given: one value for each field whose option was on the command line (the
// options are the catalogue's, FieldCatalogue.h).
struct TRecordArguments {
  // The value given for the field that fills `member`, or null when its option was not given.
  const QString* Find(std::string TPatientRecord::*member) const;
  // Gives the field that fills `member` the value `value`, replacing one given before.
  void Set(std::string TPatientRecord::*member, const QString& value);
  bool Any() const { return !FGiven.empty(); }

private:
  std::vector<std::pair<std::string TPatientRecord::*, QString>> FGiven;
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
  TRegisterArguments Register;         // the patient register's options (RegisterCommandLine.h)
};

// The arguments of main() as text. A byte that is not part of UTF-8 text is kept as a character of
// its own (U+DC80 to U+DCFF, lone surrogates that no text holds), so that ArgumentBytes gives it back.
QStringList DecodeArguments(int argc, char* argv[]);
// The bytes of an argument decoded by DecodeArguments, exactly as given: a path for the system.
std::string ArgumentBytes(const QString& argument);
// An argument as a line may show it: control characters, the characters that reorder text and bytes
// that are not UTF-8 as escapes ("\x1B", "\u202E", "\xFF"), and a backslash doubled, so that a value
// can neither move the cursor or colour the terminal nor pass for another text.
QString ShownArgument(const QString& argument);

// Sorts out `arguments` (the program's name first, as in argv). An option given twice keeps its
// last value.
TCommandLine ParseCommandLine(const QStringList& arguments);

// The text of --help: usage, what the program does, every option (the record options with their
// help lines from the catalogue). Dates are shown in the order and with the separator of
// `settings`. Its lines, like the usage's, leave the last column of an 80-column terminal free.
QString HelpText(const TFormatSettings& settings);
// The short usage printed after a usage error: the record options of the catalogue, wrapped.
QString UsageText();
// "corpulix : " and `text`: one line of the command line on standard error, with the
// non-breaking space before the colon that French typography asks for.
QString CommandLineMessage(const QString& text);
// `text` between French quotation marks, with non-breaking spaces inside: "« text »".
QString FrenchQuoted(const QString& text);
// The text of --version.
QString VersionText();

// "JJ/MM/AAAA" or "MM/JJ/AAAA" with the date separator of `settings`: the user's short date form,
// as the command line names it.
QString ShortDatePattern(const TFormatSettings& settings);
// Whether the user's short date form puts the month first.
bool MonthFirst(const TFormatSettings& settings);

// Writes `text` to `stream` in UTF-8, as it is, and flushes it: the one way the command line
// prints. False, errno set, when the stream did not take it all.
bool WriteUtf8(std::FILE* stream, const QString& text);

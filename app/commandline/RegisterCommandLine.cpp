/*
 * Carries out one action of the patient register from the command line: filing a visit, searching,
 * printing or exporting a history, deleting, backing up or copying. RegisterOptions declares the
 * options, RegisterArgumentsOf turns a parsed command line into TRegisterArguments, and the checks
 * after it refuse bad combinations before RunRegisterAction opens the register. RunRegisterAction
 * hands over to Run, which picks the action and throws ERegisterError for a value it refuses; the
 * outcome becomes the exit status 0, 1 or 2. Data goes to standard output and sentences for the
 * user go to standard error through Say, so a script can read the one without the other.
 */
#include "app/commandline/RegisterCommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <vector>

#include <QCommandLineParser>
#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>

#include "app/commandline/CommandLine.h"
#include "outputs/HistoryDocument.h"
#include "platform/DateTime.h"
#include "platform/DescriptorBuffer.h"
#include "platform/NumberFormat.h"
#include "platform/SafeFileWrite.h"
#include "register/PatientRegister.h"
#include "register/RegisterHistory.h"
#include "worksheet/SavingFailureText.h"

namespace {

// The option names without their dashes, shared by RegisterOptions and RegisterArgumentsOf so that
// both spell them alike. The French sentences below write the options out in full, so renaming one
// means changing those sentences too.
const char kAddress[] = "registre";
const char kFile[] = "enregistrer";
const char kHistory[] = "historique";
const char kExportHistory[] = "exporter-historique";
const char kSearch[] = "rechercher";
const char kDeleteVisit[] = "supprimer-visite";
const char kDeletePatient[] = "supprimer-patient";
const char kConfirmed[] = "oui";
const char kBackUp[] = "sauvegarder-registre";
const char kCopyTo[] = "copier-registre";

// Declared ahead because Say uses it before its definition.
QString French(const QString& text);

// Takes the bare sentence: the typography, the program's prefix and the line end are added here,
// so callers write ordinary spaces and no newline.
void Say(const QString& line) { WriteUtf8(stderr, CommandLineMessage(French(line)) + QLatin1Char('\n')); }

// Escapes first and quotes afterwards, so that only the user's value goes through the escaping and
// not the quotation marks around it.
QString Quoted(const QString& text) { return FrenchQuoted(ShownArgument(text)); }

// The spaces of a text before a colon and inside « », non-breaking as French typography asks.
QString French(const QString& text) {
  // Works on a copy, since replace changes the string it is called on. Only ordinary spaces are
  // matched, so a part that FrenchQuoted has already set with non-breaking spaces comes through
  // unchanged.
  return QString(text)
      .replace(QStringLiteral(" :"), QStringLiteral("\u00a0:"))
      .replace(QStringLiteral("« "), QStringLiteral("«\u00a0"))
      .replace(QStringLiteral(" »"), QStringLiteral("\u00a0»"));
}

// A JSON string: the text with its quotes, backslashes and control characters escaped.
QString JsonString(const QString& text) {
  // Goes through the text one UTF-16 unit at a time. Letters beyond ASCII are kept as they are,
  // which JSON allows in UTF-8 output, and both halves of a surrogate pair pass in order.
  QString json = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
      json += QLatin1Char('\\') + c;
    } else if (c.unicode() < 0x20) {
      json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    } else {
      json += c;
    }
  }
  return json + QLatin1Char('"');
}

// A result text ("24,30") as a JSON number.
QString JsonNumber(const std::string& displayed, char decimalSeparator) {
  // The results were formatted with the user's decimal separator, while JSON accepts only a point:
  // "24,30" becomes 24.30. Nothing else in the text is changed.
  return QString::fromStdString(displayed).replace(QLatin1Char(decimalSeparator), QLatin1Char('.'));
}

// A date written AAAA-MM-JJ or in the user's short form, fully filled, as ISO; empty when not.
QString IsoDateOfArgument(const QString& given, const TFormatSettings& settings) {
  // Checks the shape before QDate sees the text, so that only the ten-character form counts as ISO
  // here.
  static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  if (iso.match(given).hasMatch()) {
    const QDate date = QDate::fromString(given, Qt::ISODate);
    // The shape alone is not enough: "2023-02-30" matches the expression but is no day of the
    // calendar, and gives an empty text without being tried as a short date.
    return date.isValid() ? given : QString();
  }
  // The remaining texts are read in the user's short form. The callers take an empty result as
  // "not a date": a search then looks for a name, a deletion refuses the value.
  bool ok = false;
  const QString date = IsoDateOfField(given, settings, ok);
  return ok ? date : QString();
}

// `iso` must hold a valid date, because QDate gives zero for the parts of an invalid one.
// PatientName therefore tests for an empty birth date before calling this.
QString ShortDate(const QString& iso, const TFormatSettings& settings) {
  const QDate date = QDate::fromString(iso, Qt::ISODate);
  return QString::fromStdString(
      FormatShortDate({.Year = date.year(), .Month = date.month(), .Day = date.day()}, settings));
}

// The month comes first only when the format starts with "MM"; any other format counts as day
// first. A single arg call fills both %1 markers, so with "/" the result is "JJ/MM/AAAA".
QString DatePatternOf(const TFormatSettings& settings) {
  const QString separator(QLatin1Char(settings.DateSeparator));
  return settings.ShortDateFormat.rfind("MM", 0) == 0 ? QStringLiteral("MM%1JJ%1AAAA").arg(separator)
                                                      : QStringLiteral("JJ%1MM%1AAAA").arg(separator);
}

// "DUPONT Jean, né(e) le 12/09/1974" as the lines name a patient.
QString PatientName(const TPatientIdentity& identity, const TFormatSettings& settings) {
  // Either name may be empty, and trimming removes the joining space that would then stand at one
  // end. The name is escaped because it ends up in a line shown on the terminal.
  QString name = ShownArgument((identity.Surname + QLatin1Char(' ') + identity.FirstName).trimmed());
  if (!identity.BirthDate.isEmpty()) {
    name += QStringLiteral(", né(e) le %1").arg(ShortDate(identity.BirthDate, settings));
  }
  return name;
}

// Weights are kept as whole numbers of half kilograms, which holds steps of 0.5 exactly: 129
// stands for 64.5. Dividing by 2.0L rather than 2 keeps the half.
QString WeightText(int32_t halfKg, const TFormatSettings& settings) {
  return QString::fromStdString(FloatToStrGeneral(halfKg / 2.0L, 9, 2, settings));
}

// Builds the whole output before writing it once. The exam date is in ISO form in both formats.
// The text lines show numbers with the user's decimal separator, the JSON with a point, and only
// the JSON carries the visit's note.
void PrintHistory(const std::vector<THistoryEntry>& history, bool json, const TFormatSettings& settings) {
  QString out;
  if (json) out += QStringLiteral("[");
  for (const THistoryEntry& entry : history) {
    const TVisitMeasures& visit = entry.Visit.Measures;
    const TWeightResults& r = entry.Results;
    const char d = settings.DecimalSeparator;
    if (json) {
      // Beyond the opening bracket alone, the text already holds an entry, so a comma is due. An
      // empty history therefore prints "[]".
      if (out.size() > 1) out += QStringLiteral(",\n ");
      // The weight is still a number here and is formatted with default settings instead of the
      // user's. The results are already texts in the user's format, so they go through JsonNumber
      // instead.
      out += QStringLiteral(
                 "{\"examen\": \"%1\", \"taille\": %2, \"poids\": %3, \"imc\": %4, \"poids_ideal\": %5, "
                 "\"poids_minimal\": %6, \"poids_maximal\": %7, \"poids_differentiel\": %8")
                 .arg(visit.ExamDate)
                 .arg(visit.HeightCm)
                 .arg(WeightText(visit.WeightHalfKg, TFormatSettings{}))
                 .arg(JsonNumber(r.BodyMassIndex, d), JsonNumber(r.IdealWeight, d),
                      JsonNumber(r.MinimalWeight, d), JsonNumber(r.MaximalWeight, d),
                      JsonNumber(r.DifferentialWeight, d));
      // Added by concatenation after the markers are filled, so that a "%1" written in a note is
      // not taken for a marker. The closing brace waits until after it, because the key is left
      // out when there is no note.
      if (!visit.Note.isEmpty()) out += QStringLiteral(", \"remarque\": ") + JsonString(visit.Note);
      out += QLatin1Char('}');
    } else {
      out += QStringLiteral(
                 "examen=%1 taille=%2 poids=%3 imc=%4 poids_ideal=%5 poids_minimal=%6 poids_maximal=%7 "
                 "poids_differentiel=%8\n")
                 .arg(visit.ExamDate)
                 .arg(visit.HeightCm)
                 .arg(WeightText(visit.WeightHalfKg, settings), QString::fromStdString(r.BodyMassIndex),
                      QString::fromStdString(r.IdealWeight), QString::fromStdString(r.MinimalWeight),
                      QString::fromStdString(r.MaximalWeight), QString::fromStdString(r.DifferentialWeight));
    }
  }
  if (json) out += QStringLiteral("]\n");
  WriteUtf8(stdout, out);
}

// Same scheme as PrintHistory: with JSON an empty search still gives a valid "[]", without it
// nothing is printed. Birth dates are written as the register gives them, not in the user's short
// form.
void PrintPatients(const std::vector<TRegisterPatient>& patients, bool json) {
  QString out;
  if (json) out += QStringLiteral("[");
  for (const TRegisterPatient& patient : patients) {
    if (json) {
      if (out.size() > 1) out += QStringLiteral(",\n ");
      out += QStringLiteral("{\"nom\": %1, \"prenom\": %2, \"naissance\": %3, \"sexe\": %4, \"visites\": %5}")
                 .arg(JsonString(patient.Identity.Surname), JsonString(patient.Identity.FirstName),
                      JsonString(patient.Identity.BirthDate), JsonString(patient.Sex))
                 .arg(patient.VisitCount);
    } else {
      // Tab-separated: names may hold blanks, never a tab (the name fields take no control key).
      out += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                 .arg(patient.Identity.Surname, patient.Identity.FirstName, patient.Identity.BirthDate,
                      patient.Sex)
                 .arg(patient.VisitCount);
    }
  }
  if (json) out += QStringLiteral("]\n");
  WriteUtf8(stdout, out);
}

// --exporter-historique: the patient's printed history, to a file through the safe save or, for
// "-", to standard output as its pages are made.
int ExportHistory(const QString& path, const THistoryPatient& patient,
                  const std::vector<THistoryVisit>& history, const TFormatSettings& settings) {
  const TDateTimeParts today = NowParts();
  // For messages only: the file itself is opened with the bytes that ArgumentBytes gives back.
  const std::string shownPath = ShownArgument(path).toStdString();
  // The saving sentences start with a capital, but here they follow "corpulix : " in the middle of
  // a line. The sentence must not be empty, as its first character is accessed directly.
  auto lowerFirst = [](const std::string& sentence) {
    QString line = QString::fromStdString(sentence);
    line[0] = line[0].toLower();
    return line;
  };
  if (path == QStringLiteral("-")) {
    // The signal stays ignored for the rest of the process; a write to a closed pipe then fails
    // with EPIPE, which the buffer can keep.
    std::signal(SIGPIPE, SIG_IGN);  // a reader that went away is a failure to report, not a kill
    // Written as its pages are made; the buffer keeps the errno of a reader that went away, to be
    // told apart from a document that failed to be made.
    TDescriptorBuffer buffer(STDOUT_FILENO);
    std::ostream stream(&buffer);
    try {
      WritePatientHistory(stream, patient, history, settings, today);
    } catch (const std::exception& error) {
      if (buffer.Error() != 0) {
        Say(QStringLiteral("impossible d'écrire l'historique sur la sortie standard : %1.")
                .arg(QString::fromStdString(WriteFailureReason(buffer.Error()))));
      } else {
        Say(QStringLiteral("impossible d'écrire l'historique sur la sortie standard : %1")
                .arg(QString::fromStdString(error.what())));
      }
      return 1;
    }
    return 0;
  }
  try {
    // Repairing what an interrupted save left behind is worth a line but is not a failure: the new
    // history has been saved and the status stays 0.
    if (SavePatientHistory(ArgumentBytes(path), patient, history, settings, today).RepairedInterruptedSave)
      Say(lowerFirst(RepairedSaveSentence(shownPath)));
  } catch (const ESaveError& failure) {
    Say(lowerFirst(SavingFailureSentence(shownPath, failure)));
    return 1;
  } catch (const std::exception& error) {
    Say(QStringLiteral("impossible d'enregistrer l'historique dans %1 : %2")
            .arg(FrenchQuoted(QString::fromStdString(shownPath)), QString::fromStdString(error.what())));
    return 1;
  }
  return 0;
}

// The patient the record options name, or the line that says why none can be looked up.
TPatientIdentity IdentityOf(const TPatientRecord& record, const TFormatSettings& settings) {
  // Unlike the searches, which accept a date argument in ISO form too, this reads the birth date
  // from the record, where it already has the form of the window's field.
  bool ok = false;
  TPatientIdentity identity{QString::fromStdString(record.Surname), QString::fromStdString(record.FirstName),
                            IsoDateOfField(QString::fromStdString(record.BirthDate), settings, ok)};
  if (!ok) {
    // Thrown rather than printed, so that RunRegisterAction shows the line and returns 2 as for
    // the other refused values.
    throw ERegisterError(
        ERegisterError::rkRefusedValue,
        QStringLiteral("--naissance %1 : le registre range un patient sous une date de naissance "
                       "complète, ou sans date de naissance.")
            .arg(Quoted(QString::fromStdString(record.BirthDate))));
  }
  return identity;
}

// Handles the actions on the whole register, and the filing of a visit, before looking up a
// patient; the actions after the lookup need one that exists. Returns 0 when the action is done
// and 1 when the patient or visit is not found or the export fails; refused values leave as
// exceptions. The arguments must already have passed RegisterUsageError and RegisterRecordError.
int Run(const TRegisterArguments& arguments, const TPatientRecord& record, bool json,
        const TFormatSettings& settings) {
  const TRegisterAddress address = ResolveRegisterAddress(arguments.Address);
  std::unique_ptr<TPatientRegister> patientRegister = TPatientRegister::Open(address);

  if (arguments.File) {
    const TRegisterEntry entry = RegisterEntryOf(record, QString(), settings);
    const TFilingOutcome outcome = patientRegister->FileVisit(entry.Identity, entry.Sex, entry.Measures);
    // A replaced visit is announced on standard error, so standard output holds just the
    // "visites=" line in both cases.
    if (outcome.Replaced) {
      Say(QStringLiteral("la visite du %1 de %2 remplace celle qui était enregistrée à cette date.")
              .arg(ShortDate(entry.Measures.ExamDate, settings), PatientName(entry.Identity, settings)));
    }
    WriteUtf8(stdout, QStringLiteral("visites=%1\n").arg(outcome.VisitCount));
    return 0;
  }
  if (arguments.Search) {
    // One more than a search shows tells whether there were more.
    const QString date = IsoDateOfArgument(*arguments.Search, settings);
    // A text that reads as a full date searches the birth dates, and any other text searches the
    // names. "1974-09-12" is thus a date, while "1974" or "2023-02-30" is looked for as the
    // beginning of a name.
    std::vector<TRegisterPatient> found =
        date.isEmpty() ? patientRegister->SearchByName(*arguments.Search, kRegisterSearchLimit + 1)
                       : patientRegister->SearchByBirthDate(date, kRegisterSearchLimit + 1);
    const bool more = found.size() > static_cast<size_t>(kRegisterSearchLimit);
    if (more) found.pop_back();
    PrintPatients(found, json);
    if (more) {
      // Said after the list and on standard error, so a truncated JSON result is still a complete
      // array.
      Say(QStringLiteral("seuls les %1 premiers patients sont écrits : précisez %2.")
              .arg(kRegisterSearchLimit)
              .arg(Quoted(*arguments.Search)));
    }
    return 0;
  }
  if (arguments.BackUp) {
    patientRegister->BackUp(*arguments.BackUp);
    return 0;
  }
  if (arguments.CopyTo) {
    // Both registers are open during the copy. That the target must have no patient yet is not
    // tested here.
    std::unique_ptr<TPatientRegister> target = TPatientRegister::Open(RegisterAddressOf(*arguments.CopyTo));
    patientRegister->CopyTo(*target);
    return 0;
  }

  // From here on the action concerns one patient, found by surname, first name and birth date
  // together. An unknown patient gives 1 and not 2, since the command itself was well formed.
  const TPatientIdentity identity = IdentityOf(record, settings);
  const std::optional<TRegisterPatient> patient = patientRegister->FindPatient(identity);
  if (!patient) {
    Say(QStringLiteral("le registre ne connaît pas %1.").arg(PatientName(identity, settings)));
    return 1;
  }
  if (arguments.History) {
    PrintHistory(PatientHistory(*patientRegister, patient->Id, settings), json, settings);
    return 0;
  }
  if (arguments.ExportHistory) {
    return ExportHistory(*arguments.ExportHistory, HistoryPatientOf(*patient),
                         HistoryVisitsOf(PatientHistory(*patientRegister, patient->Id, settings)), settings);
  }
  if (arguments.DeleteVisit) {
    // Accepts the ISO form or the user's short form. A text that is neither is refused before the
    // register is asked to delete anything.
    const QString date = IsoDateOfArgument(*arguments.DeleteVisit, settings);
    if (date.isEmpty()) {
      throw ERegisterError(
          ERegisterError::rkRefusedValue,
          QStringLiteral("--supprimer-visite %1 : date attendue sous la forme %2 ou AAAA-MM-JJ.")
              .arg(Quoted(*arguments.DeleteVisit), DatePatternOf(settings)));
    }
    if (!patientRegister->DeleteVisit(patient->Id, date)) {
      Say(QStringLiteral("le registre n'a pas de visite de %1 le %2.")
              .arg(PatientName(identity, settings), ShortDate(date, settings)));
      return 1;
    }
    // VisitCount was read with the patient, before the deletion, hence the minus one: a patient
    // who had 3 visits gives "visites=2".
    WriteUtf8(stdout, QStringLiteral("visites=%1\n").arg(patient->VisitCount - 1));
    return 0;
  }
  // Reached without a test of its own: deleting the patient is what remains once the other actions
  // are ruled out. A new action must therefore be handled above this line, or it would delete the
  // patient.
  patientRegister->DeletePatient(patient->Id);
  return 0;
}

}  // namespace

// A null second member marks a switch without a value. It has to agree with RegisterArgumentsOf,
// which reads those options with `set` and the others with `value`. The table is built at the
// first call and lives until the program ends, so the reference stays valid.
const std::vector<TRegisterOption>& RegisterOptions() {
  // One line each in --help; the manual page says more.
  static const std::vector<TRegisterOption> options = {
      {kAddress, "ADRESSE", "Le registre : fichier SQLite ou adresse PostgreSQL (voir corpulix(1))."},
      {kFile, nullptr, "Range la visite (--nom ou --prenom, --taille, --poids) dans le registre."},
      {kHistory, nullptr, "Écrit les visites du patient, la plus ancienne d'abord, et leurs résultats."},
      {kExportHistory, "FICHIER",
       "Enregistre l'historique PDF du patient dans FICHIER (« - » : la sortie standard)."},
      {kSearch, "TEXTE", "Les patients dont le nom ou le prénom commence par TEXTE, ou nés le TEXTE."},
      {kDeleteVisit, "DATE", "Supprime la visite du patient à cette date (avec --oui)."},
      {kDeletePatient, nullptr, "Supprime le patient et toutes ses visites (avec --oui)."},
      {kConfirmed, nullptr, "Confirme une suppression."},
      {kBackUp, "FICHIER", "Écrit une copie SQLite du registre dans FICHIER."},
      {kCopyTo, "VERS", "Copie le registre dans le registre VERS, qui n'a encore aucun patient."},
  };
  return options;
}

// The parser must already know the options of RegisterOptions and have parsed the command line. An
// optional keeps "not given" apart from "given but empty", which UsageRule needs to refuse an
// empty value by name. When an option is repeated, QCommandLineParser::value returns the last one.
TRegisterArguments RegisterArgumentsOf(const QCommandLineParser& parser) {
  auto value = [&parser](const char* name) {
    const QString option = QString::fromLatin1(name);
    return parser.isSet(option) ? std::optional<QString>(parser.value(option)) : std::nullopt;
  };
  auto set = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };
  TRegisterArguments arguments;
  arguments.Address = value(kAddress);
  arguments.File = set(kFile);
  arguments.History = set(kHistory);
  arguments.ExportHistory = value(kExportHistory);
  arguments.Search = value(kSearch);
  arguments.DeleteVisit = value(kDeleteVisit);
  arguments.DeletePatient = set(kDeletePatient);
  arguments.Confirmed = set(kConfirmed);
  arguments.BackUp = value(kBackUp);
  arguments.CopyTo = value(kCopyTo);
  return arguments;
}

namespace {

// Declared ahead so that the public function can stand before the rules it calls.
QString UsageRule(const TRegisterArguments& arguments, bool recordGiven);

}  // namespace

// Gives the bare sentence, or an empty text when the combination is accepted. The "corpulix : "
// prefix is not included, unlike in RegisterRecordError. `recordGiven` tells whether options
// describing the patient came with the action.
QString RegisterUsageError(const TRegisterArguments& arguments, bool recordGiven) {
  return French(UsageRule(arguments, recordGiven));
}

namespace {

QString UsageRule(const TRegisterArguments& arguments, bool recordGiven) {
  // Rules are tried in order and the first one broken gives the message. Counting the actions
  // first lets the later rules assume a single one, so where a sentence can name either of two
  // options, testing one of them is enough.
  const int actions = arguments.ActionCount();
  if (actions > 1) {
    return QStringLiteral(
        "une seule action du registre à la fois : --enregistrer, --historique, --exporter-historique, "
        "--rechercher, --supprimer-visite, --supprimer-patient, --sauvegarder-registre ou "
        "--copier-registre.");
  }
  // Leaving the option out is accepted, and ResolveRegisterAddress then settles the address; only
  // an empty value is refused.
  if (arguments.Address && arguments.Address->isEmpty()) {
    return QStringLiteral("--registre attend un fichier ou l'adresse d'un serveur PostgreSQL.");
  }
  if (arguments.Confirmed && !arguments.DeleteVisit && !arguments.DeletePatient) {
    return QStringLiteral("--oui ne s'emploie qu'avec --supprimer-visite ou --supprimer-patient.");
  }
  // Run does not look at Confirmed, so this rule is what holds back a deletion without --oui.
  if ((arguments.DeleteVisit || arguments.DeletePatient) && !arguments.Confirmed) {
    return QStringLiteral("%1 efface pour de bon : ajoutez --oui pour confirmer.")
        .arg(arguments.DeleteVisit ? QStringLiteral("--supprimer-visite")
                                   : QStringLiteral("--supprimer-patient"));
  }
  if (arguments.ExportHistory && arguments.ExportHistory->isEmpty()) {
    return QStringLiteral(
        "--exporter-historique attend un nom de fichier, ou « - » pour la sortie standard.");
  }
  // Blanks alone are refused like an empty text, since they give no beginning of a name to look
  // for.
  if (arguments.Search && arguments.Search->trimmed().isEmpty()) {
    return QStringLiteral("--rechercher attend le début d'un nom ou d'un prénom, ou une date de naissance.");
  }
  if (arguments.Search && recordGiven) {
    return QStringLiteral(
        "--rechercher ne prend pas les options du patient : il cherche TEXTE dans tout le registre.");
  }
  if ((arguments.BackUp || arguments.CopyTo) && recordGiven) {
    return QStringLiteral("%1 porte sur tout le registre : il ne prend pas les options du patient.")
        .arg(arguments.BackUp ? QStringLiteral("--sauvegarder-registre")
                              : QStringLiteral("--copier-registre"));
  }
  // The second marker is empty for a backup, which goes to a file only: "--sauvegarder-registre
  // attend un fichier." For a copy it adds the server address, the other target accepted.
  if ((arguments.BackUp && arguments.BackUp->isEmpty()) ||
      (arguments.CopyTo && arguments.CopyTo->isEmpty())) {
    return QStringLiteral("%1 attend un fichier%2.")
        .arg(
            arguments.BackUp ? QStringLiteral("--sauvegarder-registre") : QStringLiteral("--copier-registre"),
            arguments.BackUp ? QString() : QStringLiteral(" ou l'adresse d'un serveur PostgreSQL"));
  }
  return {};
}

}  // namespace

// To be called once ReadPatient has filled `record`, and before the action runs. Gives a complete
// line ready for standard error, or an empty text when nothing is missing.
QString RegisterRecordError(const TRegisterArguments& arguments, const TRecordArguments& given,
                            const TPatientRecord& record) {
  // Looks at the names as read, not at the options given: a --nom made only of control characters
  // leaves the surname empty and counts as missing.
  if (arguments.NeedsPatient() && record.Surname.empty() && record.FirstName.empty()) {
    return CommandLineMessage(French(
        QStringLiteral("le registre range les visites sous le nom du patient : donnez --nom ou --prenom.")));
  }
  // Looks at the options given, not at the record: ReadPatient fills a missing height or weight
  // with the catalogue's default, which would otherwise be filed as if it had been measured.
  if (arguments.File && (given.Find(&TPatientRecord::Height) == nullptr ||
                         given.Find(&TPatientRecord::CurrentWeight) == nullptr)) {
    return CommandLineMessage(French(QStringLiteral(
        "--enregistrer demande --taille et --poids : le registre garde ce qui a été mesuré.")));
  }
  return {};
}

// Reads the raw bytes of argv, because DecodeArguments turns stray bytes into characters and the
// result no longer fails to decode. The program's name at index 0 is skipped, so the number in the
// message counts the arguments from 1.
bool ArgumentsAreText(int argc, char** argv, QString& error) {
  for (int i = 1; i < argc; ++i) {
    // A new decoder for each argument, so that no state or error carries over from the one before.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Qt decodes when the result is converted to a QString, so this conversion has to come before
    // hasError even though the text itself is not used.
    const QString decoded = decoder(QByteArray(argv[i]));
    if (decoder.hasError()) {
      error =
          CommandLineMessage(French(QStringLiteral("l'argument n° %1 n'est pas un texte UTF-8 valide : le "
                                                   "registre garde les textes tels quels et ne le prend pas.")
                                        .arg(i)));
      return false;
    }
  }
  return true;
}

// Returns the exit status: 0 when done, 2 when a value was refused, 1 for other failures. Only
// ERegisterError is turned into a line here; any other exception that Run lets out goes on to the
// caller.
int RunRegisterAction(const TRegisterArguments& arguments, const TPatientRecord& record, bool json,
                      const TFormatSettings& settings) {
  // Before anything opens a file: once the register is open, a closed standard output may be one
  // of its own descriptors, and the history must never go there.
  if (arguments.ExportHistory == QStringLiteral("-") && ::fcntl(STDOUT_FILENO, F_GETFL) == -1) {
    Say(QStringLiteral("impossible d'écrire l'historique sur la sortie standard : elle est fermée."));
    return 1;
  }
  try {
    return Run(arguments, record, json, settings);
  } catch (const ERegisterError& error) {
    Say(error.Message());
    return error.Kind() == ERegisterError::rkRefusedValue ? 2 : 1;
  }
}

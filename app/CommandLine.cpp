/*
 * Turns the argument list into a TCommandLine and builds the help, usage and version texts.
 * ParseCommandLine registers the options from AllOptions with Qt's parser: when parsing fails,
 * UsageErrorOf rewords the failure in French, otherwise Combine copies the values and checks that
 * the options go together. HelpText lists the same AllOptions, so the parser and the option list
 * of the help cannot disagree, whereas the synopsis in UsageText is written by hand. Values stay
 * plain text here, tested for little more than being empty or "-". An error comes back in the
 * result's Kind and Error; nothing is printed and nothing exits.
 */
#include "app/CommandLine.h"

#include <iterator>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#ifndef CORPULIX_VERSION
#error "CORPULIX_VERSION must name the program's version (set by the build)"
#endif

namespace {

// Picks the heading of HelpText under which an option appears. A new group also needs an entry in
// the `groups` array there, or its options would be parsed yet not listed.
enum TOptionGroup { ogGeneral, ogRecord, ogAction, ogRegister };

// One option as --help lists it and the parser takes it.
struct TOptionSpec {
  // The order counts: usage errors quote the last name, and OptionColumn looks at the length of
  // the first to decide on the indent.
  QStringList Names;      // short name first, if any
  // Also decides the wording in UsageErrorOf: an option with a value name is reported as lacking
  // its value, a switch as having been given one.
  const char* ValueName;  // null for a switch
  const char* Description;
  TOptionGroup Group;
};

// kOptions copies these strings during static initialisation, which follows the order of
// definition within a file, so they must stay above it. Combine looks options up by the same
// constants.
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
const QString kSurname = QStringLiteral("nom");
const QString kFirstName = QStringLiteral("prenom");
const QString kBirthDate = QStringLiteral("naissance");
const QString kSex = QStringLiteral("sexe");
const QString kHeight = QStringLiteral("taille");
const QString kWeight = QStringLiteral("poids");
const QString kCompute = QStringLiteral("calculer");
const QString kJson = QStringLiteral("json");
const QString kExport = QStringLiteral("exporter");
const QString kPrint = QStringLiteral("imprimer");
const QString kPrinter = QStringLiteral("imprimante");

// The descriptions are UTF-8; "%DATE%" stands for the user's short date form.
const TOptionSpec kOptions[] = {
    {{QStringLiteral("h"), kHelp}, nullptr, "Affiche cette aide et se termine.", ogGeneral},
    {{QStringLiteral("v"), kVersion}, nullptr, "Affiche la version et se termine.", ogGeneral},
    {{kSurname}, "TEXTE", "Nom du patient, écrit en majuscules comme dans la fenêtre.", ogRecord},
    {{kFirstName}, "TEXTE", "Prénom ; une première lettre a à z devient majuscule.", ogRecord},
    {{kBirthDate}, "DATE", "Date de naissance, %DATE% ou AAAA-MM-JJ.", ogRecord},
    {{kSex}, "SEXE", "F ou M (ou Féminin, Masculin).", ogRecord},
    {{kHeight}, "CM", "Taille en centimètres, nombre entier de 50 à 250 (160 par défaut).", ogRecord},
    {{kWeight}, "KG", "Poids en kilogrammes, de 10 à 250 par pas de 0,5 (60 par défaut).", ogRecord},
    {{kCompute}, nullptr, "Écrit les cinq résultats, un par ligne (imc=..., poids_ideal=...).", ogAction},
    {{kJson}, nullptr, "Avec --calculer, --historique ou --rechercher : en JSON.", ogAction},
    {{kExport},
     "FICHIER",
     "Enregistre la fiche PDF du patient dans FICHIER (« - » : la sortie standard).",
     ogAction},
    {{kPrint}, nullptr, "Imprime la fiche du patient sur l'imprimante par défaut.", ogAction},
    {{kPrinter}, "NOM", "Avec --imprimer : imprime sur l'imprimante NOM.", ogAction},
};

const char kProgram[] = "corpulix";

QString Line(const QString& text) { return QString::fromUtf8(kProgram) + QStringLiteral(" : ") + text; }
QString Quoted(const QString& text) { return QStringLiteral("« %1 »").arg(text); }

// "h" gives "-h" and "nom" gives "--nom".
QString Dashed(const QString& name) {
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The worksheet's options, then the register's.
const std::vector<TOptionSpec>& AllOptions() {
  // Built on the first call and not changed afterwards, so the pointers FindOption returns into it
  // stay valid.
  static const std::vector<TOptionSpec> options = [] {
    std::vector<TOptionSpec> all(std::begin(kOptions), std::end(kOptions));
    for (const TRegisterOption& option : RegisterOptions()) {
      // Only the pointers to the value name and description are copied, so the register's texts
      // must outlive this list.
      all.push_back({{QString::fromLatin1(option.Name)}, option.ValueName, option.Description, ogRegister});
    }
    return all;
  }();
  return options;
}

// Accepts a short or a long name, without dashes, and returns null when no option has it.
const TOptionSpec* FindOption(const QString& name) {
  for (const TOptionSpec& option : AllOptions()) {
    if (option.Names.contains(name)) return &option;
  }
  return nullptr;
}

// The argument that brought the unknown option `name`, as the user wrote it: "-platform" rather
// than the "-p" the parser saw first in it.
QString UnknownArgument(const QStringList& arguments, const QString& name) {
  // The first pass looks for the option written in full, alone or with "=value": for "foo", the
  // argument "--foo=3" gives back "--foo". Index 0 is skipped because it holds the program's name.
  const QString dashed = Dashed(name);
  for (const QString& argument : arguments.mid(1)) {
    if (argument == dashed || argument.startsWith(dashed + QLatin1Char('=')))
      return argument.section(QLatin1Char('='), 0, 0);
  }
  // Qt reads "-platform" as a cluster of one-letter options and reports "p"; no argument equals
  // "-p", so this pass returns the one that begins with it.
  for (const QString& argument : arguments.mid(1)) {
    if (name.size() == 1 && argument.startsWith(dashed) && !argument.startsWith(QStringLiteral("--")))
      return argument;
  }
  // Reached when the unknown letter stands further inside a cluster: "-hz" reports "z", no
  // argument begins with "-z", and "-z" itself is named.
  return dashed;
}

// QCommandLineParser words its errors in English, with the option between straight quotes; the
// option is all we take from them, to say in French what went wrong.
QString UsageErrorOf(const QCommandLineParser& parser, const QStringList& arguments) {
  // Has to come first: an unknown option is by definition not in the table, so the lookup below
  // would end in the vague "arguments incorrects".
  if (!parser.unknownOptionNames().isEmpty()) {
    return Line(QStringLiteral("option inconnue %1.")
                    .arg(Quoted(UnknownArgument(arguments, parser.unknownOptionNames().first()))));
  }
  // Takes the name without its dashes, '--nom' giving "nom". If the text has no quoted part, or
  // quotes something that is not in the table, the general sentence is used, so a change in Qt's
  // wording costs only precision.
  const QRegularExpressionMatch quoted =
      QRegularExpression(QStringLiteral("'-*([^']*)'")).match(parser.errorText());
  const TOptionSpec* option = quoted.hasMatch() ? FindOption(quoted.captured(1)) : nullptr;
  if (option == nullptr) return Line(QStringLiteral("arguments incorrects."));
  // The last name is the long one, so a fault in "-h=3" is reported against "--help".
  const QString name = Quoted(Dashed(option->Names.last()));
  if (option->ValueName != nullptr) {
    return Line(QStringLiteral("l'option %1 attend une valeur (%2).")
                    .arg(name, QString::fromUtf8(option->ValueName)));
  }
  return Line(QStringLiteral("l'option %1 ne prend pas de valeur.").arg(name));
}

// What the options given say together, or an error line when they do not go together.
TCommandLine Combine(const QCommandLineParser& parser) {
  // The checks run in order and the first that fails gives the message. Help and version come
  // before all of them, so "--help toto" still shows the help; "--help --foo" does not, because
  // parsing has already failed before this function is called.
  TCommandLine line;
  // Returns a copy of `line` as filled so far, so fields read before the failing check may be set
  // in an error result: callers must look at Kind first.
  auto error = [&line](const QString& text) {
    line.Kind = TCommandLine::ckUsageError;
    line.Error = Line(text);
    return line;
  };
  // Keeps an option that was not given (nullopt) apart from one given with an empty value
  // ("--nom="), a difference the checks below and ReadPatient rely on.
  auto value = [&parser](const QString& name) {
    return parser.isSet(name) ? std::optional<QString>(parser.value(name)) : std::nullopt;
  };
  if (parser.isSet(kHelp)) {
    line.Kind = TCommandLine::ckHelp;
    return line;
  }
  if (parser.isSet(kVersion)) {
    line.Kind = TCommandLine::ckVersion;
    return line;
  }
  // A value with an unquoted space ends up here: "--nom LE GOFF" leaves "GOFF" over. Only the
  // first stray word is named.
  if (!parser.positionalArguments().isEmpty()) {
    return error(
        QStringLiteral("argument inattendu %1 : chaque valeur suit son option, par exemple --nom DUPONT.")
            .arg(Quoted(parser.positionalArguments().first())));
  }
  // Filled by position: the order must be that of the fields of TRecordArguments. All six have the
  // same type, so a swap would compile without a word.
  line.Record = {value(kSurname), value(kFirstName), value(kBirthDate),
                 value(kSex),     value(kHeight),    value(kWeight)};
  line.Compute = parser.isSet(kCompute);
  line.Json = parser.isSet(kJson);
  line.ExportPath = value(kExport);
  line.Print = parser.isSet(kPrint);
  line.PrinterName = value(kPrinter);
  line.Register = RegisterArgumentsOf(parser);
  const TRegisterArguments& registerArguments = line.Register;

  if (line.Json && !line.Compute && !registerArguments.History && !registerArguments.Search) {
    return error(QStringLiteral("--json ne s'emploie qu'avec --calculer, --historique ou --rechercher."));
  }
  // Receives whether any patient option was given, and answers with an empty string when the
  // register's options are acceptable.
  if (const QString registerError = RegisterUsageError(registerArguments, line.Record.Any());
      !registerError.isEmpty()) {
    return error(registerError);
  }
  if (line.PrinterName && !line.Print)
    return error(QStringLiteral("--imprimante ne s'emploie qu'avec --imprimer."));
  if (line.PrinterName && line.PrinterName->isEmpty()) {
    return error(QStringLiteral("--imprimante attend le nom d'une imprimante."));
  }
  if (line.ExportPath && line.ExportPath->isEmpty()) {
    return error(QStringLiteral("--exporter attend un nom de fichier, ou « - » pour la sortie standard."));
  }
  // An absent path never equals "-", so --calculer alone passes, as does --calculer with an export
  // to a named file.
  if (line.Compute && line.ExportPath == QStringLiteral("-")) {
    return error(QStringLiteral("--calculer et --exporter - écriraient tous deux sur la sortie standard."));
  }
  // The earlier --json check is satisfied by any one of the three actions; this one refuses
  // --calculer combined with a register listing, so that --json applies to one output.
  if (line.Compute && line.Json && (registerArguments.History || registerArguments.Search)) {
    return error(QStringLiteral("--json ne vaut que pour une action à la fois."));
  }
  const bool anyAction = line.Compute || line.ExportPath || line.Print || registerArguments.ActionCount() > 0;
  // Patient options or --examen without an action are refused rather than dropped silently. With
  // no arguments at all, both sides are false and the window is chosen below.
  if (!anyAction && (line.Record.Any() || registerArguments.ExamDate)) {
    return error(QStringLiteral(
        "les options du patient demandent une action : --calculer, --exporter, --imprimer, --enregistrer ou "
        "--historique."));
  }
  line.Kind = anyAction ? TCommandLine::ckActions : TCommandLine::ckWindow;
  return line;
}

// {"h", "help"} gives "-h, --help"; {"nom"} with TEXTE gives "    --nom TEXTE", the four spaces
// taking the place of "-h, ".
QString OptionColumn(const TOptionSpec& option) {
  QStringList names;
  for (const QString& name : option.Names) names << Dashed(name);
  QString column = names.join(QStringLiteral(", "));
  if (option.ValueName != nullptr) column += QLatin1Char(' ') + QString::fromUtf8(option.ValueName);
  // Long options line up whether or not a short name comes first.
  return option.Names.first().size() == 1 ? column : QStringLiteral("    ") + column;
}

// One option of --help: its names in a column of 24, its description beside them, wrapped at 100
// columns under itself (on the next line when the names are longer than the column).
QString HelpEntry(const QString& names, const QString& description) {
  constexpr int kColumn = 24;
  constexpr int kWidth = 100;
  // 28 spaces: the left margin, the names column and the gap before the description.
  const QString indent(2 + kColumn + 2, QLatin1Char(' '));
  QString entry = QStringLiteral("  ") + names;
  if (names.size() > kColumn) {
    entry += QLatin1Char('\n') + indent;
  } else {
    // "-h, --help" has 10 characters and gets 16 spaces, so the description starts at 2 + 10 + 16
    // = 28. Names of exactly 24 still fit, with the gap of 2.
    entry += QString(kColumn - names.size() + 2, QLatin1Char(' '));
  }
  // Both branches above leave the text at column 28, so counting starts there in either case.
  int lineLength = indent.size();
  bool first = true;
  for (const QString& word : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // The 1 is the space before the word. At length 95 a word of 4 letters fills the line to
    // exactly 100, and one of 5 moves to the next line. The first word is never wrapped, which
    // avoids an empty line.
    if (!first && lineLength + 1 + word.size() > kWidth) {
      entry += QLatin1Char('\n') + indent;
      lineLength = indent.size();
    } else if (!first) {
      entry += QLatin1Char(' ');
      ++lineLength;
    }
    entry += word;
    lineLength += word.size();
    first = false;
  }
  return entry + QLatin1Char('\n');
}

}  // namespace

QString ShortDatePattern(const TFormatSettings& settings) {
  const QString separator(QLatin1Char(settings.DateSeparator));
  // Tests whether the format starts with "MM"; every other format is shown day first.
  // ReadBirthDate uses the same test to reorder ISO dates, and the two must agree, or the form
  // announced would differ from the one accepted.
  const bool monthFirst = settings.ShortDateFormat.rfind("MM", 0) == 0;
  return monthFirst ? QStringLiteral("MM%1JJ%1AAAA").arg(separator)
                    : QStringLiteral("JJ%1MM%1AAAA").arg(separator);
}

TCommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  for (const TOptionSpec& option : AllOptions()) {
    QCommandLineOption parsed(option.Names);
    // The value name is what makes Qt expect a value; without it the option is a switch.
    if (option.ValueName != nullptr) parsed.setValueName(QString::fromUtf8(option.ValueName));
    parser.addOption(parsed);
  }
  // parse() is used because process() would print Qt's own messages and end the program.
  if (!parser.parse(arguments)) {
    TCommandLine line;
    line.Kind = TCommandLine::ckUsageError;
    line.Error = UsageErrorOf(parser, arguments);
    return line;
  }
  return Combine(parser);
}

// Not derived from the option table: an option added or renamed there must be changed here too.
QString UsageText() {
  return QStringLiteral(
      "Utilisation : corpulix [--nom TEXTE] [--prenom TEXTE] [--naissance DATE] [--sexe SEXE]\n"
      "                       [--taille CM] [--poids KG]\n"
      "                       [--calculer [--json]] [--exporter FICHIER] [--imprimer [--imprimante NOM]]\n"
      "                       [--registre ADRESSE] [--examen DATE] [--enregistrer | --historique [--json]\n"
      "                        | --supprimer-visite DATE --oui | --supprimer-patient --oui]\n"
      "       corpulix [--registre ADRESSE] --rechercher TEXTE [--json]\n"
      "       corpulix [--registre ADRESSE] --sauvegarder-registre FICHIER | --copier-registre VERS\n"
      "       corpulix --help | --version\n");
}

QString HelpText(const TFormatSettings& settings) {
  QString text = UsageText();
  text += QString::fromUtf8(
      "\n"
      "Corpulix calcule le poids idéal d'un patient, ses poids minimal et maximal normaux, son indice\n"
      "de masse corporelle et son poids différentiel. Sans option, il ouvre sa fenêtre. Avec une action,\n"
      "il travaille sans fenêtre ni affichage, sur le patient décrit par les options ; une donnée\n"
      "absente est celle de « Nouveau » : champ vide, 160 cm, 60 kg.\n");
  const struct {
    TOptionGroup Group;
    const char* Heading;
  } groups[] = {{ogGeneral, "Options :"},
                {ogRecord, "Le patient :"},
                {ogAction, "Les actions :"},
                {ogRegister, "Le registre des patients :"}};
  // One pass over the whole list per heading, so options keep their table order within a group.
  for (const auto& group : groups) {
    text += QStringLiteral("\n") + QString::fromUtf8(group.Heading) + QLatin1Char('\n');
    for (const TOptionSpec& option : AllOptions()) {
      if (option.Group != group.Group) continue;
      // The date form goes in before HelpEntry wraps the text: it is longer than "%DATE%", and
      // line lengths counted earlier would be wrong.
      const QString description =
          QString::fromUtf8(option.Description).replace(QStringLiteral("%DATE%"), ShortDatePattern(settings));
      text += HelpEntry(OptionColumn(option), description);
    }
  }
  text += QString::fromUtf8(
      "\n"
      "Statut de sortie : 0 réussite, 1 enregistrement, impression ou registre impossible (ou patient\n"
      "absent du registre), 2 option ou valeur incorrecte, ou aucun affichage pour la fenêtre.\n"
      "Voir aussi la page de manuel corpulix(1).\n");
  return text;
}

// CORPULIX_VERSION has to expand to a string literal, since QStringLiteral builds its text at
// compile time.
QString VersionText() {
  return QStringLiteral("corpulix %1\n").arg(QStringLiteral(CORPULIX_VERSION)) +
         QString::fromUtf8("Calcul du poids idéal et fiche patient pour le cabinet médical.\n");
}

#include "app/commandline/CommandLine.h"

#include <cstddef>
#include <cstring>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include "app/commandline/RegisterCommandLine.h"
#include "worksheet/FieldCatalogue.h"
#include "worksheet/ProgramTexts.h"

namespace {

enum TOptionGroup { ogGeneral, ogRecord, ogAction, ogRegister };

// One option as --help lists it and the parser takes it.
struct TOptionSpec {
  QStringList Names;  // short name first, if any
  QString ValueName;  // empty for a switch
  QString Description;
  TOptionGroup Group;
  const TWorksheetField* Field = nullptr;  // for a record option
};

const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
const QString kCompute = QStringLiteral("calculer");
const QString kJson = QStringLiteral("json");
const QString kExport = QStringLiteral("exporter");
const QString kPrint = QStringLiteral("imprimer");
const QString kPrinter = QStringLiteral("imprimante");

const char kProgram[] = "corpulix";

// French typography: a non-breaking space inside « » and before a colon.
const QString kNbsp = QStringLiteral("\u00a0");
const QString kColon = QStringLiteral("\u00a0: ");

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The spaces of `text` before a colon and inside « », made non-breaking.
QString FrenchSpaces(const char* text) {
  return Utf8(text)
      .replace(QStringLiteral(" :"), kNbsp + QLatin1Char(':'))
      .replace(QStringLiteral("« "), QStringLiteral("«") + kNbsp)
      .replace(QStringLiteral(" »"), kNbsp + QStringLiteral("»"));
}

// The options: the general ones, then one for each field of the catalogue that the user enters,
// then the actions. "%DATE%" in a description stands for the user's short date form.
std::vector<TOptionSpec> MakeOptions() {
  std::vector<TOptionSpec> options = {
      {{QStringLiteral("h"), kHelp}, {}, Utf8("Affiche cette aide et se termine."), ogGeneral},
      {{QStringLiteral("v"), kVersion}, {}, Utf8("Affiche la version et se termine."), ogGeneral},
  };
  for (const TWorksheetField& field : WorksheetFields()) {
    if (!HasOption(field)) continue;
    options.push_back(
        {{Utf8(field.Option)},
         Utf8(field.ValueName),
         QString::fromStdString(FieldText(FrenchSpaces(field.OptionHelp).toStdString(), field, ',')),
         ogRecord,
         &field});
  }
  const TOptionSpec actions[] = {
      {{kCompute}, {}, Utf8("Écrit les cinq résultats, un par ligne (imc=..., poids_ideal=...)."), ogAction},
      {{kJson}, {}, FrenchSpaces("Avec --calculer, --historique ou --rechercher : en JSON."), ogAction},
      {{kExport},
       QStringLiteral("FICHIER"),
       FrenchSpaces("Enregistre la fiche PDF du patient dans FICHIER (« - » : la sortie standard)."),
       ogAction},
      {{kPrint}, {}, Utf8("Imprime la fiche du patient sur l'imprimante par défaut."), ogAction},
      {{kPrinter},
       QStringLiteral("NOM"),
       FrenchSpaces("Avec --imprimer : imprime sur l'imprimante NOM."),
       ogAction},
  };
  options.insert(options.end(), std::begin(actions), std::end(actions));
  for (const TRegisterOption& option : RegisterOptions()) {
    options.push_back({{Utf8(option.Name)},
                       option.ValueName == nullptr ? QString() : Utf8(option.ValueName),
                       FrenchSpaces(option.Description),
                       ogRegister});
  }
  return options;
}

const std::vector<TOptionSpec>& Options() {
  static const std::vector<TOptionSpec> options = MakeOptions();
  return options;
}

QString Line(const QString& text) { return CommandLineMessage(text); }
QString Quoted(const QString& text) { return FrenchQuoted(ShownArgument(text)); }

QString Dashed(const QString& name) {
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

const TOptionSpec* FindOption(const QString& name) {
  for (const TOptionSpec& option : Options()) {
    if (option.Names.contains(name)) return &option;
  }
  return nullptr;
}

// The argument that brought the unknown option `name`, as the user wrote it: "-platform" rather
// than the "-p" the parser saw first in it.
QString UnknownArgument(const QStringList& arguments, const QString& name) {
  const QString dashed = Dashed(name);
  for (const QString& argument : arguments.mid(1)) {
    if (argument == dashed || argument.startsWith(dashed + QLatin1Char('=')))
      return argument.section(QLatin1Char('='), 0, 0);
  }
  for (const QString& argument : arguments.mid(1)) {
    if (name.size() == 1 && argument.startsWith(dashed) && !argument.startsWith(QStringLiteral("--")))
      return argument;
  }
  return dashed;
}

// QCommandLineParser words its errors in English, with the option between straight quotes; the
// option is all we take from them, to say in French what went wrong.
QString UsageErrorOf(const QCommandLineParser& parser, const QStringList& arguments) {
  if (!parser.unknownOptionNames().isEmpty()) {
    return Line(QStringLiteral("option inconnue %1.")
                    .arg(Quoted(UnknownArgument(arguments, parser.unknownOptionNames().first()))));
  }
  const QRegularExpressionMatch quoted =
      QRegularExpression(QStringLiteral("'-*([^']*)'")).match(parser.errorText());
  const TOptionSpec* option = quoted.hasMatch() ? FindOption(quoted.captured(1)) : nullptr;
  if (option == nullptr) return Line(QStringLiteral("arguments incorrects."));
  const QString name = Quoted(Dashed(option->Names.last()));
  if (!option->ValueName.isEmpty())
    return Line(QStringLiteral("l'option %1 attend une valeur (%2).").arg(name, option->ValueName));
  return Line(QStringLiteral("l'option %1 ne prend pas de valeur.").arg(name));
}

// What the options given say together, or an error line when they do not go together.
TCommandLine Combine(const QCommandLineParser& parser) {
  TCommandLine line;
  auto error = [&line](const QString& text) {
    line.Kind = TCommandLine::ckUsageError;
    line.Error = Line(text);
    return line;
  };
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
  if (!parser.positionalArguments().isEmpty()) {
    return error((QStringLiteral("argument inattendu %1") + kColon +
                  QStringLiteral("chaque valeur suit son option, par exemple --nom DUPONT."))
                     .arg(Quoted(parser.positionalArguments().first())));
  }
  for (const TOptionSpec& option : Options()) {
    if (option.Field != nullptr && parser.isSet(option.Names.last()))
      line.Record.Set(option.Field->Member, parser.value(option.Names.last()));
  }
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
  if (line.Compute && line.Json && (registerArguments.History || registerArguments.Search)) {
    return error(QStringLiteral("--json ne vaut que pour une action à la fois."));
  }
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
    return error(FrenchSpaces("--exporter attend un nom de fichier, ou « - » pour la sortie standard."));
  }
  if (line.Compute && line.ExportPath == QStringLiteral("-")) {
    return error(QStringLiteral("--calculer et --exporter - écriraient tous deux sur la sortie standard."));
  }
  if (registerArguments.ExportHistory == QStringLiteral("-") &&
      (line.Compute || line.ExportPath == QStringLiteral("-"))) {
    return error(QStringLiteral("%1 et --exporter-historique - écriraient tous deux sur la sortie standard.")
                     .arg(line.Compute ? QStringLiteral("--calculer") : QStringLiteral("--exporter -")));
  }
  const bool anyAction = line.Compute || line.ExportPath || line.Print || registerArguments.ActionCount() > 0;
  // Alone, --registre names the register of the window's "Enregistrer" and "Registre".
  if (registerArguments.Address && registerArguments.ActionCount() == 0 && anyAction) {
    return error(QStringLiteral(
        "--registre ne s'emploie qu'avec une action du registre, par exemple --historique, ou seul pour "
        "la fenêtre."));
  }
  if (!anyAction && line.Record.Any()) {
    return error(
        FrenchSpaces("les options du patient demandent une action : --calculer, --exporter, --imprimer, "
                     "--enregistrer ou --historique."));
  }
  line.Kind = anyAction ? TCommandLine::ckActions : TCommandLine::ckWindow;
  return line;
}

// The widest line of --help and of the usage: an 80-column terminal, its last column left free
// for the terminals that wrap as soon as it is written.
constexpr qsizetype kHelpWidth = 79;

// The words of `text`, split at its spaces: a non-breaking space keeps its words together, and
// a semicolon stays at the end of its line, with the space before it that French typography asks.
QStringList Words(const QString& text) {
  QStringList words;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (word.startsWith(QLatin1Char(';')) && !words.isEmpty())
      words.last() += QLatin1Char(' ') + word;
    else
      words << word;
  }
  return words;
}

// `words` set in lines of at most kHelpWidth characters, each line ended: the first line after
// `first` (whose own lines, if it has some, are its own), the others after `indent`. A word longer
// than a line has a line to itself.
QString Wrapped(const QString& first, const QStringList& words, const QString& indent = {}) {
  QString text;
  QString line = first;
  qsizetype lineStart = line.lastIndexOf(QLatin1Char('\n')) + 1;
  bool lineHasWord = false;
  for (const QString& word : words) {
    if (lineHasWord && line.size() - lineStart + 1 + word.size() > kHelpWidth) {
      text += line + QLatin1Char('\n');
      line = indent;
      lineStart = 0;
      lineHasWord = false;
    }
    if (lineHasWord) line += QLatin1Char(' ');
    line += word;
    lineHasWord = true;
  }
  return text + line + QLatin1Char('\n');
}

QString OptionColumn(const TOptionSpec& option) {
  QStringList names;
  for (const QString& name : option.Names) names << Dashed(name);
  QString column = names.join(QStringLiteral(", "));
  if (!option.ValueName.isEmpty()) column += QLatin1Char(' ') + option.ValueName;
  // Long options line up whether or not a short name comes first.
  return option.Names.first().size() == 1 ? column : QStringLiteral("    ") + column;
}

// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are not one (a stray
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF, or cut short).
std::size_t Utf8SequenceLength(const unsigned char* bytes, std::size_t size, std::size_t at) {
  const unsigned char lead = bytes[at];
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > size || bytes[at + 1] < low || bytes[at + 1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((bytes[at + i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

constexpr char16_t kFirstKeptByte = 0xDC80;  // the character that keeps byte 0x80; 0xFF is 0xDCFF

bool IsKeptByte(char16_t c) { return c >= kFirstKeptByte && c <= kFirstKeptByte + 0x7F; }

}  // namespace

const QString* TRecordArguments::Find(std::string TPatientRecord::*member) const {
  for (const auto& [given, value] : FGiven)
    if (given == member) return &value;
  return nullptr;
}

void TRecordArguments::Set(std::string TPatientRecord::*member, const QString& value) {
  for (auto& [given, kept] : FGiven) {
    if (given == member) {
      kept = value;
      return;
    }
  }
  FGiven.emplace_back(member, value);
}

QStringList DecodeArguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(argv[i]);
    const std::size_t size = std::strlen(argv[i]);
    QString argument;
    for (std::size_t at = 0; at < size;) {
      const std::size_t length = Utf8SequenceLength(bytes, size, at);
      if (length == 0) {
        argument += QChar(static_cast<char16_t>(kFirstKeptByte + (bytes[at] - 0x80)));
        ++at;
      } else {
        argument += QString::fromUtf8(argv[i] + at, static_cast<qsizetype>(length));
        at += length;
      }
    }
    arguments << argument;
  }
  return arguments;
}

std::string ArgumentBytes(const QString& argument) {
  std::string bytes;
  for (qsizetype at = 0; at < argument.size(); ++at) {
    const QChar c = argument[at];
    if (c.isHighSurrogate() && at + 1 < argument.size() && argument[at + 1].isLowSurrogate()) {
      bytes += argument.mid(at, 2).toStdString();
      ++at;
    } else if (IsKeptByte(c.unicode())) {
      bytes += static_cast<char>(0x80 + (c.unicode() - kFirstKeptByte));
    } else {
      bytes += QString(c).toStdString();
    }
  }
  return bytes;
}

QString ShownArgument(const QString& argument) {
  // "\x1B", "\u202E": the escape's letter and the value in upper-case hexadecimal digits.
  const auto escape = [](char letter, unsigned value, int digits) {
    return QStringLiteral("\\") + QLatin1Char(letter) +
           QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
  };
  QString shown;
  for (qsizetype at = 0; at < argument.size(); ++at) {
    const char16_t c = argument[at].unicode();
    const bool control = c < 0x20 || c == 0x7F;
    const bool c1OrReorders = (c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F ||
                              (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    if (QChar::isHighSurrogate(c) && at + 1 < argument.size() && argument[at + 1].isLowSurrogate()) {
      shown += argument.mid(at++, 2);
    } else if (c == u'\\') {
      shown += QStringLiteral("\\\\");
    } else if (control) {
      shown += escape('x', c, 2);
    } else if (IsKeptByte(c)) {
      shown += escape('x', 0x80u + (c - kFirstKeptByte), 2);
    } else if (c1OrReorders || QChar::isSurrogate(c)) {
      shown += escape('u', c, 4);
    } else {
      shown += QChar(c);
    }
  }
  return shown;
}

bool MonthFirst(const TFormatSettings& settings) { return settings.ShortDateFormat.rfind("MM", 0) == 0; }

bool WriteUtf8(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  const std::size_t written =
      std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  return std::fflush(stream) == 0 && written == static_cast<std::size_t>(bytes.size()) &&
         !std::ferror(stream);
}

QString ShortDatePattern(const TFormatSettings& settings) {
  const QString separator(QLatin1Char(settings.DateSeparator));
  return MonthFirst(settings) ? QStringLiteral("MM%1JJ%1AAAA").arg(separator)
                              : QStringLiteral("JJ%1MM%1AAAA").arg(separator);
}

TCommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  for (const TOptionSpec& option : Options()) {
    QCommandLineOption parsed(option.Names);
    if (!option.ValueName.isEmpty()) parsed.setValueName(option.ValueName);
    parser.addOption(parsed);
  }
  if (!parser.parse(arguments)) {
    TCommandLine line;
    line.Kind = TCommandLine::ckUsageError;
    line.Error = UsageErrorOf(parser, arguments);
    return line;
  }
  return Combine(parser);
}

QString CommandLineMessage(const QString& text) { return QString::fromUtf8(kProgram) + kColon + text; }

QString FrenchQuoted(const QString& text) {
  return QStringLiteral("«") + kNbsp + text + kNbsp + QStringLiteral("»");
}

QString UsageText() {
  const QString lead = QStringLiteral("Utilisation") + kColon + QStringLiteral("corpulix ");
  QStringList items;
  for (const TOptionSpec& option : Options()) {
    if (option.Group == ogRecord)
      items << QStringLiteral("[--%1 %2]").arg(option.Names.last(), option.ValueName);
  }
  items << QStringLiteral("[--calculer [--json]]") << QStringLiteral("[--exporter FICHIER]")
        << QStringLiteral("[--imprimer [--imprimante NOM]]");
  const QString indent(lead.size(), QLatin1Char(' '));
  // The register's actions: one per run, on the patient the record options name.
  const QStringList registerItems = {
      QStringLiteral("[--registre ADRESSE]"), QStringLiteral("[--enregistrer | --historique [--json]"),
      QStringLiteral("| --exporter-historique FICHIER"), QStringLiteral("| --supprimer-visite DATE --oui"),
      QStringLiteral("| --supprimer-patient --oui]")};
  return Wrapped(lead, items, indent) + Wrapped(indent, registerItems, indent) +
         QStringLiteral(
             "       corpulix [--registre ADRESSE] --rechercher TEXTE [--json]\n"
             "       corpulix [--registre ADRESSE] --sauvegarder-registre FICHIER\n"
             "       corpulix [--registre ADRESSE] --copier-registre VERS\n"
             "       corpulix --help | --version\n");
}

QString HelpText(const TFormatSettings& settings) {
  // What an absent option leaves: "Nouveau"'s empty fields and its measurements.
  QStringList defaults{QStringLiteral("champ vide")};
  for (const TWorksheetField& field : WorksheetFields()) {
    if (field.Kind == fkWholeNumber || field.Kind == fkDecimalNumber)
      defaults << QString::fromStdString(FieldText("%DEFAULT% ", field, ',')) + Utf8(field.Unit);
  }
  QString text = UsageText() + QLatin1Char('\n');
  text +=
      Wrapped({}, Words(FrenchSpaces("Corpulix calcule le poids idéal d'un patient, ses poids minimal et "
                                     "maximal normaux, son indice de masse corporelle et son poids "
                                     "différentiel. Sans option, il ouvre sa fenêtre. Avec une action, il "
                                     "travaille sans fenêtre ni affichage, sur le patient décrit par les "
                                     "options ; une donnée absente est celle de « Nouveau » : ") +
                        defaults.join(QStringLiteral(", ")) + QLatin1Char('.')));
  const struct {
    TOptionGroup Group;
    const char* Heading;
  } groups[] = {{ogGeneral, "Options :"},
                {ogRecord, "Le patient :"},
                {ogAction, "Les actions :"},
                {ogRegister, "Le registre des patients :"}};
  // The descriptions start in one column; one that does not fit its line goes on under itself,
  // and an option too long for its column has its description on the next line.
  constexpr qsizetype kOptionColumn = 24;
  const QString descriptionIndent(2 + kOptionColumn + 2, QLatin1Char(' '));
  for (const auto& group : groups) {
    text += QStringLiteral("\n") + FrenchSpaces(group.Heading) + QLatin1Char('\n');
    for (const TOptionSpec& option : Options()) {
      if (option.Group != group.Group) continue;
      const QString description =
          QString(option.Description).replace(QStringLiteral("%DATE%"), ShortDatePattern(settings));
      const QString column = OptionColumn(option);
      const QString first = column.size() <= kOptionColumn
                                ? QStringLiteral("  %1  ").arg(column, -kOptionColumn)
                                : QStringLiteral("  ") + column + QLatin1Char('\n') + descriptionIndent;
      text += Wrapped(first, Words(description), descriptionIndent);
    }
  }
  text += QLatin1Char('\n') +
          // A code and its meaning stay on one line.
          Wrapped({}, Words(FrenchSpaces("Code de retour : 0\u00a0réussite, 1\u00a0enregistrement, "
                                         "impression ou registre impossible (ou patient absent du "
                                         "registre), 2\u00a0option ou valeur incorrecte, ou aucun "
                                         "affichage pour la fenêtre."))) +
          QStringLiteral("Voir aussi la page de manuel corpulix(1).\n");
  return text;
}

QString VersionText() {
  return QStringLiteral("corpulix %1\n").arg(QString::fromUtf8(kProgramVersion)) +
         QString::fromUtf8("Calcul du poids idéal et fiche patient pour le cabinet médical.\n");
}

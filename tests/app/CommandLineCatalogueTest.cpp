// The command line, its --help and the manual page say what the field catalogue says: every field
// the user enters has its option, parsed into its own text, listed in the usage and in --help with
// its help line, and described in the manual page with its value's name, range and default; the
// manual page's version is the program's.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "app/commandline/CommandLine.h"
#include "app/commandline/RegisterCommandLine.h"
#include "worksheet/FieldCatalogue.h"
#include "worksheet/ProgramTexts.h"

namespace {

QString U(const std::string& utf8) { return QString::fromStdString(utf8); }

std::vector<const TWorksheetField*> OptionFields() {
  std::vector<const TWorksheetField*> fields;
  for (const TWorksheetField& field : WorksheetFields())
    if (HasOption(field)) fields.push_back(&field);
  return fields;
}

// The manual page's source with troff's minus signs ("\\-") read as the hyphens they print, or empty
// when it cannot be read.
std::string ManualPage() {
  const char* sources = std::getenv("CORPULIX_SOURCE_DIR");
  if (sources == nullptr) return {};
  std::ifstream file(std::string(sources) + "/doc/corpulix.1");
  std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at + 1))
    page.erase(at, 1);
  return page;
}

// The text of the manual page between the line `from` and the next line starting with `to`.
std::string Section(const std::string& page, const std::string& from, const std::string& to) {
  const std::size_t start = page.find("\n" + from + "\n");
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n" + to, start + from.size() + 2);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The options of the lines of `text` that match `pattern` (its first group), in order.
std::vector<std::string> Options(const std::string& text, const char* pattern) {
  std::vector<std::string> options;
  QRegularExpressionMatchIterator matches =
      QRegularExpression(QString::fromUtf8(pattern)).globalMatch(U(text));
  while (matches.hasNext()) options.push_back(matches.next().captured(1).toStdString());
  return options;
}

TEST(CommandLineCatalogue, EveryEnteredFieldHasItsOptionParsedIntoItsText) {
  for (const TWorksheetField* field : OptionFields()) {
    const QString option = QStringLiteral("--") + QString::fromUtf8(field->Option);
    const TCommandLine line = ParseCommandLine(
        {QStringLiteral("corpulix"), option, QStringLiteral("v"), QStringLiteral("--calculer")});
    ASSERT_EQ(line.Kind, TCommandLine::ckActions) << field->Option << ": " << line.Error.toStdString();
    for (const TWorksheetField* other : OptionFields()) {
      const QString* given = line.Record.Find(other->Member);
      if (other == field) {
        ASSERT_NE(given, nullptr) << field->Option;
        EXPECT_EQ(*given, QStringLiteral("v"));
      } else {
        EXPECT_EQ(given, nullptr) << field->Option << " gave " << other->Option;
      }
    }
  }
}

TEST(CommandLineCatalogue, UsageAndHelpListEveryOptionWithItsLine) {
  TFormatSettings settings;
  settings.DateSeparator = '/';
  settings.ShortDateFormat = "dd/MM/yyyy";
  const QString usage = UsageText();
  // A description that does not fit its line goes on under itself: read it back whole.
  const QString help =
      HelpText(settings).replace(QStringLiteral("\n") + QString(28, QLatin1Char(' ')), QStringLiteral(" "));
  for (const TWorksheetField* field : OptionFields()) {
    const QString column =
        QStringLiteral("--%1 %2").arg(QString::fromUtf8(field->Option), QString::fromUtf8(field->ValueName));
    EXPECT_TRUE(usage.contains(QLatin1Char('[') + column + QLatin1Char(']'))) << field->Option;
    const QString line = QStringLiteral("\n  %1").arg(QStringLiteral("    ") + column, -24) +
                         QStringLiteral("  ") +
                         U(FieldText(field->OptionHelp, *field, ','))
                             .replace(QStringLiteral("%DATE%"), QStringLiteral("JJ/MM/AAAA")) +
                         QLatin1Char('\n');
    EXPECT_TRUE(help.contains(line)) << line.toStdString();
  }
  EXPECT_EQ(Options(help.toStdString(), "\\n      --(\\S+)").size(),
            OptionFields().size() + 5 + RegisterOptions().size());  // and the actions, and the register's
}

TEST(CommandLineCatalogue, UsageAndHelpFitAnEightyColumnTerminal) {
  TFormatSettings french;
  french.DecimalSeparator = ',';
  TFormatSettings english;
  english.ShortDateFormat = "MM/dd/yyyy";
  for (const TFormatSettings& settings : {french, english, TFormatSettings()}) {
    // The last column stays free for the terminals that wrap as soon as it is written.
    for (const QString& line : (UsageText() + HelpText(settings)).split(QLatin1Char('\n')))
      EXPECT_LE(line.size(), 79) << line.toStdString();
  }
}

TEST(CommandLineCatalogue, TheManualPageDescribesEveryOptionOfTheCatalogue) {
  const std::string page = ManualPage();
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("\n.TH CORPULIX 1 \""), std::string::npos);
  EXPECT_NE(page.find(std::string("\"Corpulix ") + kProgramVersion + "\""), std::string::npos)
      << "the version";

  std::vector<std::string> options;
  for (const TWorksheetField* field : OptionFields()) options.push_back(field->Option);
  const std::string synopsis = Section(page, ".SH SYNOPSIS", ".SH ");
  const std::string patient = Section(page, ".SS Le patient", ".SS ");
  ASSERT_FALSE(synopsis.empty());
  ASSERT_FALSE(patient.empty());
  // The synopsis's record options and the patient's entries, each in the catalogue's order.
  std::vector<std::string> listed = Options(synopsis, "\\n\\.RB \\[ --([\\w-]+)\\n\\.IR \\w+ \\]");
  listed.resize(std::min(listed.size(), options.size()));
  EXPECT_EQ(listed, options) << "the synopsis";
  EXPECT_EQ(Options(patient, "\\n\\.BI --([\\w-]+) \""), options) << "the options of the patient";

  const std::string nouveau = patient.substr(0, patient.find("\n.TP"));
  for (const TWorksheetField* field : OptionFields()) {
    const std::string option = field->Option;
    EXPECT_NE(synopsis.find(".RB [ --" + option + "\n.IR " + field->ValueName + " ]"), std::string::npos)
        << option;
    const std::size_t entry = patient.find("\n.BI --" + option + " \" " + field->ValueName + "\"\n");
    ASSERT_NE(entry, std::string::npos) << option;
    const std::string text = patient.substr(entry, patient.find("\n.TP", entry + 1) - entry);
    if (field->Kind == fkWholeNumber || field->Kind == fkDecimalNumber) {
      EXPECT_NE(text.find(FieldText("de %MIN% à %MAX%", *field, ',')), std::string::npos) << option;
      if (field->Kind == fkDecimalNumber) {
        EXPECT_NE(text.find(FieldText("par pas de %STEP%", *field, ',')), std::string::npos) << option;
      }
      EXPECT_NE(nouveau.find(FieldText("%DEFAULT% ", *field, ',') + field->Unit), std::string::npos)
          << option;
    }
  }
  // The return codes, under the name --help gives them.
  const std::string codes = Section(page, ".SH CODE DE RETOUR", ".SH ");
  for (const char* code : {"\n.B 0\n", "\n.B 1\n", "\n.B 2\n"})
    EXPECT_NE(codes.find(code), std::string::npos) << code;
  EXPECT_TRUE(HelpText({}).contains(QStringLiteral("\nCode de retour\u00a0: 0")));
  // What --calculer writes: every result under its name.
  for (const TWorksheetField& field : WorksheetFields()) {
    if (field.Kind == fkResult) {
      EXPECT_NE(page.find(std::string("\n.BR ") + field.Option + "= "), std::string::npos) << field.Option;
    }
  }
}

}  // namespace

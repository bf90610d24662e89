// The command line against the window, both run for the same patients: the program started with
// --calculer prints what the window's result fields show after "Nouveau", typing the record and
// "Calculer", and the sheet it writes with --exporter is, object for object and byte for byte, the
// one "Exporter" writes then, but for the creation and modification dates.
//
// The program to run is named by CORPULIX_PROGRAM. Both sides use the formats of the same locale.

#include <cstdlib>
#include <fstream>
#include <regex>

#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Principal.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "tests/app/FreshHome.h"
#include "tests/app/SheetPdfFile.h"
#include "tests/app/TestApplication.h"

namespace {

struct TPatient {
  const char* Surname;
  const char* FirstName;
  const char* BirthDate;  // as typed into the field, in the locale's short form
  int SexIndex;           // -1 none, 0 "Masculin", 1 "Féminin"
  int Height;
  double Weight;
};

const TPatient kPatients[] = {
    {"vezivodide", "véronique", "12/09/1974", 1, 170, 64.5},
    {"dupont", "jean", "", 0, 182, 80.5},
    {"de la tour-d'auvergne", "élodie", "01/02/2003", 1, 50, 10},
    {"straße", "marie claire", "31/02/1999", -1, 250, 250},
    {"", "", "", -1, 170, 55},  // below the ideal weight: a negative differential
    {"", "", "", -1, 160, 60},  // nothing typed at all
};

const char* const kLocales[] = {"fr_FR.UTF-8", "C"};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::string ReadBytes(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 14 digits of every date in the file, made equal.
std::string WithoutDates(std::string bytes) {
  return std::regex_replace(bytes, std::regex(R"(\(D:[0-9]{14}\))"), "(D:00000000000000)");
}

class CommandLineWindowTest : public testing::TestWithParam<const char*>, private TWithApplication {
protected:
  void SetUp() override {
    const char* program = std::getenv("CORPULIX_PROGRAM");
    ASSERT_NE(program, nullptr) << "CORPULIX_PROGRAM names the program to run";
    FProgram = QString::fromLocal8Bit(program);
    FSettings = TFormatSettings::FromLocaleNames(GetParam(), GetParam());
    FForm = std::make_unique<TForm1>(FSettings);
    FForm->SetHelpViewer(std::make_unique<TRecordingHelpViewer>(std::make_shared<std::vector<THelpCall>>()));
  }

  // The window after "Nouveau", the patient typed in and "Calculer".
  void TypeIntoWindow(const TPatient& p) {
    FForm->Image1Click();
    TypeText(FForm->EditNOM, U(p.Surname));
    TypeText(FForm->EditPRENOM, U(p.FirstName));
    FForm->EditNAISSANCE->setFocus();
    FForm->EditNAISSANCE->setCursorPosition(0);
    TypeText(FForm->EditNAISSANCE, LocaleDate(p.BirthDate));
    FForm->EditSEXE->setCurrentIndex(p.SexIndex);
    FForm->EditTAILLE->SetValue(p.Height);
    FForm->EditACTUEL->SetValue(p.Weight);
    FForm->Image10Click();
  }

  // A "dd/MM/yyyy" date in the locale's short form.
  QString LocaleDate(const char* date) const {
    QString text = U(date);
    if (text.isEmpty()) return text;
    if (FSettings.ShortDateFormat.rfind("MM", 0) == 0)
      text = text.mid(3, 2) + text.mid(2, 1) + text.left(2) + text.mid(5);
    return text.replace(QLatin1Char('/'), QLatin1Char(FSettings.DateSeparator));
  }

  // The same patient as options; what was not typed is not given.
  QStringList Options(const TPatient& p) const {
    QStringList options;
    if (*p.Surname) options << QStringLiteral("--nom") << U(p.Surname);
    if (*p.FirstName) options << QStringLiteral("--prenom") << U(p.FirstName);
    if (*p.BirthDate) options << QStringLiteral("--naissance") << LocaleDate(p.BirthDate);
    if (p.SexIndex >= 0)
      options << QStringLiteral("--sexe") << (p.SexIndex == 0 ? QStringLiteral("M") : QStringLiteral("F"));
    options << QStringLiteral("--taille") << QString::number(p.Height);
    QString weight = QString::number(p.Weight);
    options << QStringLiteral("--poids")
            << weight.replace(QLatin1Char('.'), QLatin1Char(FSettings.DecimalSeparator));
    return options;
  }

  // Runs the program under the test's locale; its standard output, or a failure.
  QByteArray Run(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(GetParam()));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(FProgram, arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
  }

  QString FProgram;
  TFormatSettings FSettings;
  std::unique_ptr<TForm1> FForm;
};

TEST_P(CommandLineWindowTest, ComputedValuesAreTheWindowsResults) {
  for (const TPatient& p : kPatients) {
    TypeIntoWindow(p);
    const QString shown[] = {FForm->EDITIMC->text(), FForm->EditIDEAL->text(), FForm->EditMINIMAL->text(),
                             FForm->EditMAXIMAL->text(), FForm->EditDIFFERENCE->text()};
    const char* keys[] = {"imc", "poids_ideal", "poids_minimal", "poids_maximal", "poids_differentiel"};

    QString expectedText;
    for (int i = 0; i < 5; ++i)
      expectedText += QStringLiteral("%1=%2\n").arg(QLatin1String(keys[i]), shown[i]);
    EXPECT_EQ(QString::fromUtf8(Run(Options(p) << QStringLiteral("--calculer"))), expectedText)
        << p.Height << " " << p.Weight;

    const QJsonObject json =
        QJsonDocument::fromJson(Run(Options(p) << QStringLiteral("--calculer") << QStringLiteral("--json")))
            .object();
    ASSERT_EQ(json.size(), 5);
    for (int i = 0; i < 5; ++i) {
      QString number = shown[i];
      number.replace(QLatin1Char(FSettings.DecimalSeparator), QLatin1Char('.'));
      EXPECT_EQ(json.value(QLatin1String(keys[i])).toDouble(), number.toDouble())
          << keys[i] << " " << p.Height;
    }
  }
}

TEST_P(CommandLineWindowTest, ExportedSheetIsTheWindowsButForItsDates) {
  QTemporaryDir folder;
  for (const TPatient& p : {kPatients[0], kPatients[2], kPatients[3], kPatients[5]}) {
    TypeIntoWindow(p);
    const QString fromWindow = folder.filePath(QStringLiteral("window.pdf"));
    const QString fromCommandLine = folder.filePath(QStringLiteral("command-line.pdf"));
    FForm->PrepareExport();
    FForm->WriteExport(fromWindow);
    Run(Options(p) << QStringLiteral("--exporter") << fromCommandLine);

    const std::string windowBytes = WithoutDates(ReadBytes(fromWindow));
    const std::string commandLineBytes = WithoutDates(ReadBytes(fromCommandLine));
    const TSheetPdfFile window(windowBytes), commandLine(commandLineBytes);
    ASSERT_EQ(window.Numbers(), commandLine.Numbers()) << p.Surname;
    for (int number : window.Numbers()) {
      EXPECT_EQ(window.Dictionary(number), commandLine.Dictionary(number))
          << p.Surname << ", object " << number;
      EXPECT_TRUE(window.StreamData(number) == commandLine.StreamData(number))
          << p.Surname << ", object " << number;
    }
    EXPECT_TRUE(windowBytes == commandLineBytes) << p.Surname;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, CommandLineWindowTest, testing::ValuesIn(kLocales),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("French") : std::string("C");
                         });

}  // namespace

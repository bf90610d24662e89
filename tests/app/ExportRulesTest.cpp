// The export's small rules: the proposed file name, the bitmap made from a Qt image, and the folder
// the save dialog opens in.

#include <cerrno>
#include <climits>
#include <string>

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "app/SaveDialogPDF.h"
#include "outputs/BitmapFromImage.h"
#include "platform/SafeFileWrite.h"
#include "tests/app/FreshHome.h"
#include "tests/app/TestApplication.h"
#include "worksheet/ExportFileName.h"
#include "worksheet/SavingFailureText.h"

namespace {

// Only the two date fields are set, and the rest keep the defaults of TFormatSettings. The format
// and the separator are separate arguments so that a case can keep the slashes in "dd/MM/yyyy"
// while changing the separator alone. The cases pass '/', '.' and '-' and expect the same "15 12
// 2026" each time.
TFormatSettings DateSettings(const char* shortDateFormat, char separator) {
  TFormatSettings settings;
  settings.ShortDateFormat = shortDateFormat;
  settings.DateSeparator = separator;
  return settings;
}

// The cases fill this by position, so the order of the members matters: surname and first name are
// both plain strings, and swapping them would still compile.
struct FileNameCase {
  const char* Surname;
  const char* FirstName;
  TDateTimeParts Today;
  TFormatSettings Settings;
  const char* Expected;
};

TEST(ExportFileName, IsSurnameBlankFirstNameUnderscoreDateWithBlanks) {
  // Day 15 cannot be a month, so a mix-up of the two shows: "dd/MM/yyyy" must give "15 12 2026"
  // and "MM/dd/yyyy" must give "12 15 2026". The case of 5 March adds the leading zeros, "05 03
  // 2026".
  const TDateTimeParts december15{2026, 12, 15};
  // With both names empty the blank between them remains, so the expected name starts with a blank
  // before the underscore.
  const FileNameCase cases[] = {
      {"ABC", "Def", december15, DateSettings("dd/MM/yyyy", '/'), "ABC Def_15 12 2026.pdf"},
      {"", "", december15, DateSettings("dd/MM/yyyy", '/'), " _15 12 2026.pdf"},
      {"ABC", "Def", december15, DateSettings("MM/dd/yyyy", '/'), "ABC Def_12 15 2026.pdf"},
      {"ABC", "Def", december15, DateSettings("dd/MM/yyyy", '.'), "ABC Def_15 12 2026.pdf"},
      {"ABC", "Def", december15, DateSettings("dd/MM/yyyy", '-'), "ABC Def_15 12 2026.pdf"},
      {"ABC", "Def", {2026, 3, 5}, DateSettings("dd/MM/yyyy", '/'), "ABC Def_05 03 2026.pdf"},
      {"VEZIVODIDE",
       "Véronique",
       {2003, 12, 13},
       DateSettings("dd/MM/yyyy", '/'),
       "VEZIVODIDE Véronique_13 12 2003.pdf"},
      {"DE LA FONTAINE", "Jean", december15, DateSettings("dd/MM/yyyy", '/'),
       "DE LA FONTAINE Jean_15 12 2026.pdf"},
  };
  for (const FileNameCase& c : cases) {
    EXPECT_EQ(DefaultExportFileName(c.Surname, c.FirstName, c.Today, c.Settings), c.Expected)
        << c.Surname << " " << c.FirstName << " " << c.Settings.ShortDateFormat << " "
        << c.Settings.DateSeparator;
  }
}

// Appends the whole text each time, so a character of two bytes is never split, which the fill
// constructor of std::string, repeating a single char, could not offer. Zero times gives an empty
// string.
std::string Repeated(const std::string& text, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// What the name fields hold never chooses a folder, hides the file or makes a name the file system
// refuses: separators, double quotes, control characters and a leading dot become "_", and a name too long
// for the system is cut before the date, on a character's boundary.
TEST(ExportFileName, NamesNeverChooseAFolderOrBreakTheFileName) {
  // The texts are std::string here because several are computed at run time from the room left for
  // the names.
  struct Case {
    const char* What;
    std::string Surname;
    std::string FirstName;
    std::string Expected;
  };
  const std::string date = "_15 12 2026.pdf";
  // Room is what the names and the blank between them may take, counted in bytes and not in
  // characters. The date part has 15 bytes, so where NAME_MAX is 255 the room is 240.
  const std::size_t room = NAME_MAX - date.size();
  // With a room of 240, a surname of 32767 letters takes it all, leaving neither blank nor first
  // name. In the split case "a" and 119 two-byte characters make 239 bytes; the next one would
  // need bytes 240 and 241, so it is dropped whole and one byte stays unused. The name that just
  // fits is 235 + 1 + 4 = 240. The NEL character is two bytes but becomes one underscore.
  const Case cases[] = {
      {"folders in the surname", "sub/../../EVIL", "Jean", "sub_.._.._EVIL Jean" + date},
      {"a double surname with a slash", "DUPONT/MARTIN", "Jean", "DUPONT_MARTIN Jean" + date},
      {"a tab, a line break and a delete", "DU\tPONT", "Je\nan\x7F", "DU_PONT Je_an_" + date},
      {"a control character beyond ASCII (NEL)", "DU\xC2\x85PONT", "Jean", "DU_PONT Jean" + date},
      {"a leading dot in the surname", ".hidden", "Jean", "_hidden Jean" + date},
      {"dots further on stay", "..", "J.-P.", "_. J.-P." + date},
      {"double quotes, which the save dialog reads as a list of files", "", "\".bashrc\"",
       " _.bashrc_" + date},
      {"a dot leading the first name is no leading dot", "", ".Jean", " .Jean" + date},
      {"a surname as long as a field holds", std::string(32767, 'A'), "Jean", std::string(room, 'A') + date},
      {"a cut that would split a character", "a" + Repeated("\xC3\xA9", 300), "",
       "a" + Repeated("\xC3\xA9", (room - 1) / 2) + date},
      {"a name that just fits", std::string(room - 5, 'A'), "Jean",
       std::string(room - 5, 'A') + " Jean" + date},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string name =
        DefaultExportFileName(c.Surname, c.FirstName, {2026, 12, 15}, DateSettings("dd/MM/yyyy", '/'));
    EXPECT_EQ(name, c.Expected);
    // NAME_MAX itself is allowed: the cut names and the one that just fits reach it exactly, date
    // and extension included.
    EXPECT_LE(name.size(), static_cast<std::size_t>(NAME_MAX));
  }
}

// The data export's name: the sheet's harmless names, then the ISO date, whatever the locale.
TEST(ExportFileName, APatientsDataAreNamedAfterThePatientAndTheIsoDate) {
  // This suffix has 24 bytes against 15 for the PDF's, so where NAME_MAX is 255 a long surname
  // keeps 231 letters here instead of 240. The call takes no format settings, so the date's form
  // cannot vary with them.
  const std::string suffix = "_donnees_2026-03-05.json";
  // In "../DUPONT" only the first dot leads the name and becomes an underscore; the second stays
  // and the slash is replaced, hence "_._DUPONT".
  const struct {
    std::string Surname;
    std::string FirstName;
    std::string Expected;
  } cases[] = {
      {"LEFÈVRE", "Anne", "LEFÈVRE Anne" + suffix},
      {"../DUPONT", "\"Jean\"", "_._DUPONT _Jean_" + suffix},
      {std::string(300, 'A'), "Jean", std::string(NAME_MAX - suffix.size(), 'A') + suffix},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PatientDataFileName(c.Surname, c.FirstName, {2026, 3, 5}), c.Expected);
}

// The save dialog takes one PDF file the user can see, and says why it takes no other.
TEST(SaveDialogPDF, TakesOneVisiblePdfFileOnly) {
  // One arg() call is enough for each sentence, since QString replaces every occurrence of %1,
  // five of them in the one about notes.txt.
  const QString nbsp = QString(QChar(0x00A0));
  // An empty refusal means the choice is accepted. The extension may be in capitals. ".bashrc"
  // breaks two rules, the leading dot and the missing ".pdf", and the dot is the one reported. No
  // file at all gets the same answer as two files.
  const struct {
    QStringList Chosen;
    QString Refusal;
  } cases[] = {
      {{QStringLiteral("/home/m/Corpulix/DUPONT Jean_15 12 2026.pdf")}, QString()},
      {{QStringLiteral("/home/m/Corpulix/FICHE.PDF")}, QString()},
      {{QStringLiteral("/home/m/.bashrc")},
       QStringLiteral(
           "Le nom «%1.bashrc%1» commence par un point%1: le fichier serait caché. Choisissez un nom "
           "qui ne commence pas par un point.")
           .arg(nbsp)},
      {{QStringLiteral("/home/m/Corpulix/notes.txt")},
       QStringLiteral(
           "Le nom «%1notes.txt%1» ne se termine pas par «%1.pdf%1»%1: ce ne serait pas un document "
           "PDF.")
           .arg(nbsp)},
      {{QStringLiteral("/home/m/a.pdf"), QStringLiteral("/home/m/b.pdf")},
       QStringLiteral("Choisissez un seul fichier.")},
      {{}, QStringLiteral("Choisissez un seul fichier.")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SaveDialogPDFRefusal(c.Chosen), c.Refusal) << c.Chosen.join('|').toStdString();
}

// A saving failure reads as one French sentence naming the file and the reason, with French
// spacing: non-breaking spaces inside the quotation marks and before the colon.
TEST(SavingFailureSentence, NamesTheFileAndTheReasonInFrench) {
  // EXDEV shows the fallback: an error without words of its own is given by its number, which is
  // 18 on Linux.
  const struct {
    int Error;
    const char* Expected;
  } cases[] = {
      {ENOSPC,
       "Impossible d'enregistrer le fichier \u00AB\u00A0/home/médecin/DUPONT Jean_15 12 "
       "2026.pdf\u00A0\u00BB\u00A0: le "
       "disque est plein."},
      {EACCES,
       "Impossible d'enregistrer le fichier \u00AB\u00A0/home/médecin/DUPONT Jean_15 12 "
       "2026.pdf\u00A0\u00BB\u00A0: "
       "vous n'avez pas le droit d'écrire à cet endroit."},
      {ELOOP,
       "Impossible d'enregistrer le fichier \u00AB\u00A0/home/médecin/DUPONT Jean_15 12 "
       "2026.pdf\u00A0\u00BB\u00A0: "
       "les liens symboliques de ce chemin forment une boucle."},
      {EXDEV,
       "Impossible d'enregistrer le fichier \u00AB\u00A0/home/médecin/DUPONT Jean_15 12 "
       "2026.pdf\u00A0\u00BB\u00A0: "
       "erreur du système n°\u00A018."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SavingFailureSentence("/home/médecin/DUPONT Jean_15 12 2026.pdf", c.Error), c.Expected)
        << c.Error;
  }
}

// The refusals of the safe saving read in words of their own, and a failure that damaged the file
// says that the old file is lost from its place and where its copy is, never as a clean failure.
TEST(SavingFailureSentence, SaysWhatTheSaveRefusedAndWhenTheOldFileIsLost) {
  const std::string path = "/tmp/DUPONT.pdf";
  const std::string start =
      "Impossible d'enregistrer le fichier \u00AB\u00A0/tmp/DUPONT.pdf\u00A0\u00BB\u00A0: ";
  // EACCES comes with two different reasons and two different sentences, so a specific reason
  // outranks the error number. Without one, or with srSystem, the number chooses the words. The
  // last case also names a kept copy, and that adds the second sentence after the usual one.
  const struct {
    ESaveError Failure;
    std::string Expected;
  } cases[] = {
      {ESaveError("", path, ENOSPC), start + "le disque est plein."},
      {ESaveError("", path, EACCES, srForeignLink),
       start +
           "ce nom est un lien symbolique qu'un autre utilisateur a placé dans un dossier partagé, il n'est "
           "pas suivi."},
      {ESaveError("", path, EACCES, srForeignFile),
       start +
           "ce fichier appartient à un autre utilisateur, dans un dossier partagé, il n'est pas remplacé."},
      {ESaveError("", path, EBUSY, srBusy), start + "ce fichier est déjà en cours d'enregistrement par un "
                                                    "autre programme, réessayez dans un instant."},
      {ESaveError("", path, ENOLCK),
       start + "le système de fichiers ne permet pas de verrouiller le fichier."},
      {ESaveError("", path, ENOSPC, srSystem, "/tmp/.DUPONT.pdf.corpulix-0000000000000abc"),
       start +
           "le disque est plein. L'ancien fichier est perdu à cet endroit\u00A0: son contenu est gardé dans "
           "\u00AB\u00A0/tmp/.DUPONT.pdf.corpulix-0000000000000abc\u00A0\u00BB et sera remis en place au "
           "prochain enregistrement de ce fichier."},
  };
  for (const auto& c : cases) EXPECT_EQ(SavingFailureSentence(path, c.Failure), c.Expected);
  EXPECT_EQ(
      RepairedSaveSentence(path),
      "Un enregistrement interrompu de \u00AB\u00A0/tmp/DUPONT.pdf\u00A0\u00BB a été réparé avant celui-ci.");
}

// A 3 x 2 image (rows of 9 bytes, padded to 12 in the bitmap) in `format`, with these colours.
const QRgb kColours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                             {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)}};

// The colours are set in RGB32 and converted afterwards because setPixel on an indexed image
// expects a palette index, not a colour. Every format thus starts from the same picture.
QImage ColourImage(QImage::Format format) {
  QImage image(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, kColours[y][x]);
  return image.convertToFormat(format);
}

TEST(BitmapFromImage, KeepsSizeAndEveryPixelInAnyFormat) {
  // The formats differ in bytes per pixel, in the order of red and blue, and in Indexed8 by going
  // through a colour table, so a plain copy of the bytes would fail for some of them.
  const QImage::Format formats[] = {QImage::Format_RGB32,  QImage::Format_ARGB32, QImage::Format_RGB888,
                                    QImage::Format_BGR888, QImage::Format_RGB16,  QImage::Format_Indexed8};
  for (const QImage::Format format : formats) {
    const TBitmap bitmap = BitmapFromImage(ColourImage(format));
    // The size is asserted, not just expected, so that the loops below never ask for a pixel
    // outside a bitmap of the wrong size.
    ASSERT_EQ(bitmap.Width(), 3) << format;
    ASSERT_EQ(bitmap.Height(), 2) << format;
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit) << format;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const QRgb c = kColours[y][x];
        // qRed and its siblings return int, and the braces forbid narrowing, so the casts are
        // required.
        const TRgb expected{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                            static_cast<std::uint8_t>(qBlue(c))};
        // 16-bit pixels hold 5 or 6 bits per component: mid grey comes back a little darker.
        if (format == QImage::Format_RGB16 && qRed(c) == 128) continue;
        EXPECT_EQ(bitmap.Pixel(x, y), expected) << "format " << format << " at " << x << ", " << y;
      }
    }
  }
}

// Blending would be caught: at alpha 128, red 200 over black would come out near 100, far beyond
// the tolerance of 1. Premultiplied, that red is stored as about 100, and dividing by the alpha
// again gives about 199.
TEST(BitmapFromImage, DropsTransparencyKeepingTheColour) {
  QImage image(1, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(200, 100, 40, 128));
  for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
    const TRgb pixel = BitmapFromImage(image.convertToFormat(format)).Pixel(0, 0);
    // Premultiplied storage rounds each component once.
    EXPECT_NEAR(pixel.Red, 200, 1) << format;
    EXPECT_NEAR(pixel.Green, 100, 1) << format;
    EXPECT_NEAR(pixel.Blue, 40, 1) << format;
  }
}

// A default QImage has no pixels and no size; the conversion must answer with an empty bitmap and
// not throw.
TEST(BitmapFromImage, NullImageGivesAnEmptyBitmap) { EXPECT_TRUE(BitmapFromImage(QImage()).Empty()); }

// The folders are made from the least preferred to the most, and the earlier ones stay. The last
// check therefore shows that Corpulix wins while Documents exists too, and the first that a
// missing folder is not proposed.
TEST(InitialExportFolder, IsCorpulixInTheHomeFolderElseDocumentsElseHome) {
  TestApplication();
  {
    FreshHome home;
    EXPECT_EQ(InitialExportFolder(), QDir(home.Path("")).path());
    home.Make("Documents");
    EXPECT_EQ(InitialExportFolder(), home.Path("Documents"));
    home.Make("Corpulix");
    EXPECT_EQ(InitialExportFolder(), home.Path("Corpulix"));
  }
}

}  // namespace

// The export's small rules: the proposed file name, the bitmap made from a Qt image, and the folder
// the save dialog opens in.

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "app/BitmapFromImage.h"
#include "app/ExportFileName.h"
#include "app/SaveDialogPDF.h"
#include "tests/app/FreshHome.h"
#include "tests/app/TestApplication.h"

namespace {

TFormatSettings DateSettings(const char* shortDateFormat, char separator) {
  TFormatSettings settings;
  settings.ShortDateFormat = shortDateFormat;
  settings.DateSeparator = separator;
  return settings;
}

struct FileNameCase {
  const char* Surname;
  const char* FirstName;
  TDateTimeParts Today;
  TFormatSettings Settings;
  const char* Expected;
};

TEST(ExportFileName, IsSurnameBlankFirstNameUnderscoreDateWithBlanks) {
  const TDateTimeParts december15{2026, 12, 15};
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

// A 3 x 2 image (rows of 9 bytes, padded to 12 in the bitmap) in `format`, with these colours.
const QRgb kColours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                             {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)}};

QImage ColourImage(QImage::Format format) {
  QImage image(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, kColours[y][x]);
  return image.convertToFormat(format);
}

TEST(BitmapFromImage, KeepsSizeAndEveryPixelInAnyFormat) {
  const QImage::Format formats[] = {QImage::Format_RGB32,  QImage::Format_ARGB32, QImage::Format_RGB888,
                                    QImage::Format_BGR888, QImage::Format_RGB16,  QImage::Format_Indexed8};
  for (const QImage::Format format : formats) {
    const TBitmap bitmap = BitmapFromImage(ColourImage(format));
    ASSERT_EQ(bitmap.Width(), 3) << format;
    ASSERT_EQ(bitmap.Height(), 2) << format;
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit) << format;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const QRgb c = kColours[y][x];
        const TRgb expected{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                            static_cast<std::uint8_t>(qBlue(c))};
        // 16-bit pixels hold 5 or 6 bits per component: mid grey comes back a little darker.
        if (format == QImage::Format_RGB16 && qRed(c) == 128) continue;
        EXPECT_EQ(bitmap.Pixel(x, y), expected) << "format " << format << " at " << x << ", " << y;
      }
    }
  }
}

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

TEST(BitmapFromImage, NullImageGivesAnEmptyBitmap) { EXPECT_TRUE(BitmapFromImage(QImage()).Empty()); }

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

// The exported sheet as written to a file and read back: its page, fonts, images, information
// entries and content, what three PDF readers make of it, and how it renders.

#include "outputs/ExportSheet.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "layout/PRJpegImage.h"
#include "layout/PRLabels.h"
#include "layout/PRPage.h"
#include "layout/PRPanels.h"
#include "layout/PReport.h"
#include "platform/Bitmap.h"
#include "platform/CodePage.h"
#include "platform/JpegImage.h"
#include "tests/app/SheetPdfFile.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/PdfReaders.h"

namespace {

// The snapshot's one colour, easy to find again in a rendering.
constexpr TRgb kSnapshotBlue{0, 90, 200};

TBitmap SolidSnapshot() {
  TBitmap bitmap(457, 337, pf24bit);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.SetPixel(x, y, kSnapshotBlue);
  return bitmap;
}

// A French record: decimal commas, an accented sex.
TPatientRecord SampleTexts() {
  return {.Surname = "ABC",
          .FirstName = "Def",
          .BirthDate = "12/09/1974",
          .ExamDate = "15/12/2026",
          .Sex = "Féminin",
          .Height = "170",
          .CurrentWeight = "64,50",
          .IdealWeight = "62,14",
          .MinimalWeight = "52,02",
          .MaximalWeight = "72,25",
          .BodyMassIndex = "22,32",
          .DifferentialWeight = "2,36"};
}

std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "";
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

class ExportSheetFile : public testing::Test {
protected:
  ExportSheetFile() {
    FSheet.CopyRecord(SampleTexts());
    FSheet.SetSnapshot(SolidSnapshot());
    FSheet.Write(FPath.toStdString());
  }

  const TSheetPdfFile& File() {
    if (!FParsed) FParsed = std::make_unique<TSheetPdfFile>(ReadBytes(FPath));
    return *FParsed;
  }
  int PageNumber() { return File().OfType("Page").at(0); }
  // The object a page resource names, such as "F0" or "PRJpegImage1".
  int Resource(const char* name) { return TSheetPdfFile::Reference(File().Value(PageNumber(), name)); }
  // The object the trailer names under `key` ("Root", "Info").
  int TrailerReference(const std::string& key) {
    const std::string& trailer = File().Trailer();
    const std::size_t at = trailer.find("/" + key + " ") + key.size() + 2;
    return TSheetPdfFile::Reference(trailer.substr(at, trailer.find("\r\n", at) - at));
  }

  TExportSheet FSheet;
  QTemporaryDir FFolder;
  QString FPath = QDir(FFolder.path()).filePath(QStringLiteral("ABC Def_15 12 2026.pdf"));
  std::unique_ptr<TSheetPdfFile> FParsed;
};

TEST_F(ExportSheetFile, IsOnePageOfTheSheetsSize) {
  ASSERT_EQ(File().OfType("Page").size(), 1u);
  EXPECT_EQ(File().Value(PageNumber(), "MediaBox"), "[0 0 794 1129 ]");
  const int tree = File().OfType("Pages").at(0);
  EXPECT_EQ(File().Value(tree, "Count"), "1");
  EXPECT_EQ(File().Value(tree, "Kids"), "[" + std::to_string(PageNumber()) + " 0 R ]");
}

TEST_F(ExportSheetFile, UsesHelveticaAndHelveticaBoldOnly) {
  const std::vector<int> fonts = File().OfType("Font");
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(File().Value(Resource("F0"), "BaseFont"), "/Helvetica");
  EXPECT_EQ(File().Value(Resource("F1"), "BaseFont"), "/Helvetica-Bold");
  EXPECT_EQ(fonts, (std::vector<int>{Resource("F0"), Resource("F1")}));
}

TEST_F(ExportSheetFile, HoldsTheSnapshotThenTheBannerAsJpegImages) {
  const int snapshot = Resource("PRJpegImage1");
  const int banner = Resource("PRJpegImage3");
  EXPECT_EQ(File().OfType("XObject"), (std::vector<int>{snapshot, banner}));
  const struct {
    int Object;
    const char* Name;
    const char* Width;
    const char* Height;
  } images[] = {{snapshot, "/PRJpegImage1", "457", "337"}, {banner, "/PRJpegImage3", "140", "1044"}};
  for (const auto& image : images) {
    EXPECT_EQ(File().Value(image.Object, "Name"), image.Name);
    EXPECT_EQ(File().Value(image.Object, "Subtype"), "/Image");
    EXPECT_EQ(File().Value(image.Object, "Filter"), "[/DCTDecode ]");
    EXPECT_EQ(File().Value(image.Object, "Width"), image.Width) << image.Name;
    EXPECT_EQ(File().Value(image.Object, "Height"), image.Height) << image.Name;
    const TJpegFrameHeader header = ReadJpegFrameHeader(File().StreamData(image.Object));
    EXPECT_TRUE(header.Baseline()) << image.Name;
    EXPECT_EQ(header.Components, 3) << image.Name;
  }
  // The banner's stored JPEG data go into the file unchanged.
  EXPECT_TRUE(BytesEqual(File().StreamData(banner), StoredBannerJpeg()));
}

// The first luminance quantiser of libjpeg's table at quality q is (16 * (200 - 2q) + 50) / 100:
// 6 at quality 80 (8 at 75, 3 at 90).
TEST_F(ExportSheetFile, EncodesTheSnapshotAtQuality80) {
  const std::string& data = File().StreamData(Resource("PRJpegImage1"));
  const std::size_t table = data.find("\xFF\xDB");
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(data[table + 5]), 6);
}

TEST_F(ExportSheetFile, StampsEmptyTextsInTheInformation) {
  const int info = TrailerReference("Info");
  for (const char* key : {"Author", "Creator", "Keywords", "Subject", "Title"})
    EXPECT_EQ(File().Value(info, key), "()") << key;
  EXPECT_EQ(File().Value(info, "Producer"), "(Quillset version 0.9)");
  for (const char* key : {"CreationDate", "ModDate"}) {
    const std::string date = File().Value(info, key);
    ASSERT_EQ(date.size(), 18u) << key;
    EXPECT_EQ(date.substr(0, 3) + date.substr(17), "(D:)") << key;
    EXPECT_EQ(date.find_first_not_of("0123456789", 3), 17u) << key;
  }
  // No outline tree: neither the catalog nor any object speaks of one.
  EXPECT_EQ(File().Value(TrailerReference("Root"), "Outlines"), "");
  EXPECT_TRUE(File().OfType("Outlines").empty());
}

// Everything after the canvas's own font selection, item by item in the sheet's printing order.
// The x of each text is its box's left edge, plus (box width - text width rounded) for the right-
// aligned ones, plus half of (box width - text width) rounded for the centred ones; the baseline is
// 0.85 of the font size below the box's top edge.
const char kExpectedContent[] = R"(/F0 16 Tf
0 0 0 rg
BT
250 84.4 Td
(Programme conçu et réalisé par le Docteur Étienne Marcillac) Tj
ET
0 0 0 rg
BT
244 62.4 Td
(Version 4.0 - © Docteur Étienne Marcillac, tous droits réservés) Tj
ET
0 0 0 rg
BT
217 963.4 Td
(Nom) Tj
ET
/F1 16 Tf
0 0 0 rg
BT
675 963.4 Td
(ABC) Tj
ET
0 0 0 rg
BT
684 939.4 Td
(Def) Tj
ET
0 0 0 rg
BT
630 915.4 Td
(12/09/1974) Tj
ET
0 0 0 rg
BT
630 891.4 Td
(15/12/2026) Tj
ET
0 0 0 rg
BT
642 466.4 Td
(62,14) Tj
ET
0 0 0 rg
BT
642 442.4 Td
(64,50) Tj
ET
0 0 0 rg
BT
651 370.4 Td
(2,36) Tj
ET
0 0 0 rg
BT
642 418.4 Td
(52,02) Tj
ET
0 0 0 rg
BT
642 394.4 Td
(72,25) Tj
ET
/F0 16 Tf
0 0 0 rg
BT
217 939.4 Td
(Prénom) Tj
ET
0 0 0 rg
BT
217 915.4 Td
(Date de naissance) Tj
ET
0 0 0 rg
BT
217 891.4 Td
(Date de l' examen) Tj
ET
/F1 16 Tf
0 0 0 rg
BT
655 490.4 Td
(170) Tj
ET
q
446 0 0 329 243 519 cm
/PRJpegImage1 Do
Q
/F0 26 Tf
0 0 0 rg
BT
346 1029.9 Td
(Calcul du poids idéal) Tj
ET
q
33 22 142 1074 re
W
n
140 0 0 1044 33 52 cm
/PRJpegImage3 Do
Q
209 1064 m
721 1064 l
721 1062 l
209 1062 l
0 0 0 rg
0 0 0 RG
0 w
h
f
209 1014 m
721 1014 l
721 1012 l
209 1012 l
0 0 0 rg
0 0 0 RG
0 w
h
f
/F0 16 Tf
0 0 0 rg
BT
217 867.4 Td
(Sexe) Tj
ET
/F1 16 Tf
0 0 0 rg
BT
649 867.4 Td
(Féminin) Tj
ET
/F0 16 Tf
0 0 0 rg
BT
217 490.4 Td
(Taille) Tj
ET
0 0 0 rg
BT
217 466.4 Td
(Poids idéal) Tj
ET
0 0 0 rg
BT
217 442.4 Td
(Poids actuel) Tj
ET
0 0 0 rg
BT
217 418.4 Td
(Poids minimal) Tj
ET
0 0 0 rg
BT
217 394.4 Td
(Poids maximal) Tj
ET
0 0 0 rg
BT
217 370.4 Td
(Poids différentiel) Tj
ET
0 0 0 rg
BT
689 490.4 Td
(cm) Tj
ET
0 0 0 rg
BT
693 466.4 Td
(kg) Tj
ET
0 0 0 rg
BT
693 442.4 Td
(kg) Tj
ET
0 0 0 rg
BT
693 418.4 Td
(kg) Tj
ET
0 0 0 rg
BT
693 394.4 Td
(kg) Tj
ET
0 0 0 rg
BT
693 370.4 Td
(kg) Tj
ET
209 336 m
721 336 l
721 302 l
209 302 l
0.38 0.38 0 rg
0 0 0 RG
0 w
h
f
/F0 26 Tf
1 1 1 rg
BT
398 313.9 Td
(Remarques) Tj
ET
)";

TEST_F(ExportSheetFile, DrawsTheItemsInTheSheetsOrderAtTheirPlaces) {
  const std::string& content =
      File().StreamData(TSheetPdfFile::Reference(File().Value(PageNumber(), "Contents")));
  const std::string first = "/F0 10 Tf\n";
  ASSERT_EQ(content.substr(0, first.size()), first);
  EXPECT_BYTES_EQ(content.substr(first.size()), Utf8ToWin1252(kExpectedContent));
}

TEST_F(ExportSheetFile, PassesThePdfReaders) { EXPECT_TRUE(PassesPdfReaders(FPath.toStdString())); }

// What a reader extracts: the French texts with their accents, the patient's values, and no
// body-mass index.
TEST_F(ExportSheetFile, ReadsAsFrenchTextWithThePatientsValues) {
  const CommandResult text =
      RunCommand("pdftotext -layout -enc UTF-8 " + ShellQuoted(FPath.toStdString()) + " -");
  ASSERT_EQ(text.ExitCode, 0) << text.Errors;
  for (const char* expected :
       {"Calcul du poids idéal", "Prénom", "Date de l' examen", "Poids différentiel", "Remarques", "Féminin",
        "Programme conçu et réalisé par le Docteur Étienne Marcillac",
        "Version 4.0 - © Docteur Étienne Marcillac", "ABC", "Def", "12/09/1974", "15/12/2026", "170", "62,14",
        "64,50", "52,02", "72,25", "2,36"}) {
    EXPECT_NE(text.Output.find(expected), std::string::npos) << expected << "\n" << text.Output;
  }
  for (const char* absent : {"masse", "IMC", "kg/m"})
    EXPECT_EQ(text.Output.find(absent), std::string::npos) << absent;
}

// Rendered at 72 dots per inch, one pixel per point: the snapshot fills its fitted box and the
// banner runs down the left edge, both where the content puts them.
TEST_F(ExportSheetFile, RendersTheSnapshotAndTheBannerWhereTheyBelong) {
  const QString stem = QDir(FFolder.path()).filePath(QStringLiteral("render"));
  const CommandResult run = RunCommand("pdftoppm -r 72 -png -singlefile " + ShellQuoted(FPath.toStdString()) +
                                       " " + ShellQuoted(stem.toStdString()));
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  const QImage page(stem + QStringLiteral(".png"));
  ASSERT_EQ(page.size(), QSize(794, 1129));
  const auto colourAt = [&page](int x, int y) { return page.pixelColor(x, y); };
  // The snapshot: x 243 to 689, y 281 to 610 from the top.
  for (const QPoint p : {QPoint(246, 284), QPoint(466, 445), QPoint(686, 607)}) {
    const QColor c = colourAt(p.x(), p.y());
    EXPECT_NEAR(c.red(), kSnapshotBlue.Red, 8) << p.x() << "," << p.y();
    EXPECT_NEAR(c.green(), kSnapshotBlue.Green, 8) << p.x() << "," << p.y();
    EXPECT_NEAR(c.blue(), kSnapshotBlue.Blue, 8) << p.x() << "," << p.y();
  }
  for (const QPoint p : {QPoint(239, 445), QPoint(693, 445), QPoint(466, 277), QPoint(466, 614)})
    EXPECT_EQ(colourAt(p.x(), p.y()), QColor(Qt::white)) << p.x() << "," << p.y();
  // The banner: x 33 to 173, y 33 to 1077; its middle is olive, its top and bottom near white,
  // and the page is white beside it.
  const QColor middle = colourAt(40, 555);
  EXPECT_LT(middle.blue(), 60);
  EXPECT_GT(middle.red(), 80);
  EXPECT_NEAR(middle.red(), middle.green(), 12);
  EXPECT_GT(colourAt(40, 36).lightness(), 220);
  EXPECT_EQ(colourAt(30, 555), QColor(Qt::white));
  EXPECT_EQ(colourAt(176, 555), QColor(Qt::white));
  EXPECT_EQ(colourAt(40, 1080), QColor(Qt::white));
}

// The template as designed: the page and its panel, the items in their printing order, the report.
TEST(ExportSheetTemplate, LaysOutThePageItsPanelAndItsItems) {
  TExportSheet sheet;
  EXPECT_EQ(sheet.PRPage1->BoundsRect(), (TRect{938, 192, 938 + 794, 192 + 1129}));
  EXPECT_EQ(sheet.PRLayoutPanel1->Parent(), sheet.PRPage1);
  EXPECT_EQ(sheet.PRLayoutPanel1->BoundsRect(), (TRect{33, 33, 33 + 728, 33 + 1075}));
  std::vector<std::string> names;
  for (const TControl* item : sheet.PRLayoutPanel1->Controls()) names.push_back(item->Name());
  const std::vector<std::string> expected = {
      "PRLabel1",  "PRLabel2",  "PRLabel3",     "PRLabel9",  "PRLabel11",    "PRLabel12", "PRLabel13",
      "PRLabel59", "PRLabel61", "PRLabel65",    "PRLabel69", "PRLabel72",    "PRLabel4",  "PRLabel5",
      "PRLabel6",  "PRLabel7",  "PRJpegImage1", "PRLabel41", "PRJpegImage3", "PRRect1",   "PRRect3",
      "PRLabel16", "PRLabel17", "PRLabel10",    "PRLabel8",  "PRLabel14",    "PRLabel15", "PRLabel18",
      "PRLabel19", "PRLabel20", "PRLabel21",    "PRLabel22", "PRLabel23",    "PRLabel24", "PRLabel25",
      "PRRect4",   "PRLabel26"};
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(sheet.PRJpegImage1->SharedImage());
  EXPECT_TRUE(sheet.PRJpegImage1->Stretch());
  EXPECT_TRUE(sheet.PRJpegImage3->SharedImage());
  EXPECT_FALSE(sheet.PRJpegImage3->Stretch());
  EXPECT_EQ(sheet.PReport1->FileName(), "default.pdf");
  EXPECT_FALSE(sheet.PReport1->UseOutlines());
  EXPECT_TRUE(sheet.PReport1->ViewerPreference().Empty());
}

TEST(ExportSheetTemplate, BannerIsA140By1044BaselineJfifPicture) {
  const std::string banner = StoredBannerJpeg();
  const TJpegFrameHeader header = ReadJpegFrameHeader(banner);
  EXPECT_TRUE(header.Baseline());
  EXPECT_EQ(header.Precision, 8);
  EXPECT_EQ(header.Components, 3);
  EXPECT_EQ(header.Width, 140);
  EXPECT_EQ(header.Height, 1044);
  // The APP0 segment right after the start of the file: "JFIF", version 1.01.
  EXPECT_EQ(banner.substr(2, 2), "\xFF\xE0");
  EXPECT_EQ(banner.substr(6, 5), std::string("JFIF\0", 5));
  EXPECT_EQ(banner.substr(11, 2), "\x01\x01");
}

TEST(ExportSheetTemplate, FieldTextsReachTheLabelsInTheProgramsCodePage) {
  TExportSheet sheet;
  TPatientRecord texts = SampleTexts();
  texts.Surname = "ŁUKASIEWICZ";  // no Ł in the code page
  texts.FirstName = "Zoé";
  texts.Sex = "";
  sheet.CopyRecord(texts);
  const struct {
    const TPRLabel* Label;
    std::string Caption;
  } expected[] = {
      {sheet.PRLabel9, "?UKASIEWICZ"}, {sheet.PRLabel11, "Zo\xE9"}, {sheet.PRLabel12, "12/09/1974"},
      {sheet.PRLabel13, "15/12/2026"}, {sheet.PRLabel17, ""},       {sheet.PRLabel7, "170"},
      {sheet.PRLabel59, "62,14"},      {sheet.PRLabel61, "64,50"},  {sheet.PRLabel69, "52,02"},
      {sheet.PRLabel72, "72,25"},      {sheet.PRLabel65, "2,36"}};
  for (const auto& e : expected) EXPECT_EQ(e.Label->Caption(), e.Caption) << e.Label->Name();
}

// A surname wider than its 201-point box runs out to the left of it, uncut: no clipping path.
TEST_F(ExportSheetFile, AWideSurnameRunsLeftOfItsBoxUncut) {
  TPatientRecord texts = SampleTexts();
  texts.Surname = "MONTGOLFIER-DELAROCHEFOUCAULD";
  FSheet.CopyRecord(texts);
  FSheet.Write(FPath.toStdString());
  FParsed.reset();
  const std::vector<std::string> lines =
      ContentLines(File().StreamData(TSheetPdfFile::Reference(File().Value(PageNumber(), "Contents"))));
  const auto shown = std::find(lines.begin(), lines.end(), "(MONTGOLFIER-DELAROCHEFOUCAULD) Tj");
  ASSERT_NE(shown, lines.end());
  const double x = std::stod(*(shown - 1));
  EXPECT_LT(x, 33 + 476);
  EXPECT_EQ(*(shown - 2), "BT");
  EXPECT_EQ(*(shown - 3), "0 0 0 rg");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "W"), 1) << "only the banner is clipped";
}

TEST(ExportSheetTemplate, RefusesBannerDataThatIsNotAJpegFile) {
  EXPECT_THROW(TExportSheet("not a picture"), EInvalidGraphic);
}

}  // namespace

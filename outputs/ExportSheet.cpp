/*
 * Builds a one-page patient sheet from a table of items and writes it as a PDF file. The
 * constructor makes the page with its panel, then the items on that panel, then the report, and
 * these components are reused for each export. CopyRecord fills the value labels and SetSnapshot
 * the chart picture; both belong before Write, which prints whatever the items hold at that
 * moment. Texts and picture stay until they are replaced, so a second export without new data
 * repeats the first.
 */
#include "outputs/ExportSheet.h"

#include <QFile>

#include "layout/PRJpegImage.h"
#include "layout/PRLabels.h"
#include "layout/PRPage.h"
#include "layout/PRPanels.h"
#include "layout/PRShapes.h"
#include "layout/PReport.h"
#include "platform/CodePage.h"
#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/JpegImage.h"
#include "platform/Picture.h"
#include "worksheet/FieldCatalogue.h"
#include "worksheet/ProgramTexts.h"

namespace {

// Selects the component that CreateItems makes. Its last branch takes whatever is neither ikLabel
// nor ikRect, so a new kind needs a branch of its own before that one.
enum TSheetItemKind { ikLabel, ikRect, ikJpeg };
enum TWeight { wPlain, wBold };

// One item of the sheet as designed. Labels use Size, Weight, Alignment, Caption and Colour (the
// text's); bars use Colour (their fill); pictures use Stretch.
struct TSheetItem {
  // Becomes the component's name, by which CreateItems looks some of the items up again; it has to
  // be unique in the table.
  const char* Name;
  TSheetItemKind Kind;
  int Left, Top, Width, Height;
  float Size = 0;
  TWeight Weight = wPlain;
  TAlignment Alignment = taLeftJustify;
  const char* Caption = "";
  TColor Colour = clBlack;
  bool Stretch = false;
  // The text of the patient record that the label shows, for the value labels.
  std::string TPatientRecord::*Field = nullptr;
};

// The row is filled by position, here and in Bar and Picture, so the order of TSheetItem's members
// must match these lists. Field is left out and stays nullptr, which marks a label with fixed
// text.
TSheetItem Label(const char* name, int left, int top, int width, int height, float size, TWeight weight,
                 TAlignment alignment, const char* caption, TColor colour = clBlack) {
  return {name, ikLabel, left, top, width, height, size, weight, alignment, caption, colour, false};
}
// A label that shows a text of the patient record; `placeholder` is its text until the first export.
TSheetItem Value(const char* name, int left, int top, int width, int height, const char* placeholder,
                 std::string TPatientRecord::*field) {
  // Setting Field is what makes CreateItems register the label for CopyRecord.
  TSheetItem item = Label(name, left, top, width, height, 16, wBold, taRightJustify, placeholder);
  item.Field = field;
  return item;
}
// The caption of a field, left of its value.
TSheetItem Caption(const char* name, int left, int top, int width, int height,
                   std::string TPatientRecord::*field) {
  // Only the pointer to the catalogue's text is stored, so that text must live as long as the
  // table.
  return Label(name, left, top, width, height, 16, wPlain, taLeftJustify, FieldOf(field).Caption);
}
// The unit of a field, right of its value.
TSheetItem Unit(const char* name, int left, int top, int width, int height,
                std::string TPatientRecord::*field) {
  // Units end at 652 + 25 = 677, the right edge of the wide value labels (476 + 201); the measured
  // values end at 649, just left of the unit.
  return Label(name, left, top, width, height, 16, wPlain, taRightJustify, FieldOf(field).Unit);
}
TSheetItem Bar(const char* name, int left, int top, int width, int height, TColor fill) {
  return {name, ikRect, left, top, width, height, 0, wPlain, taLeftJustify, "", fill, false};
}
TSheetItem Picture(const char* name, int left, int top, int width, int height, bool stretch) {
  return {name, ikJpeg, left, top, width, height, 0, wPlain, taLeftJustify, "", clBlack, stretch};
}

// Names for the last argument of Picture, which is passed on to SetStretch.
constexpr bool kStretch = true;
constexpr bool kOwnSize = false;

// The items on PRLayoutPanel1, in their printing order. Positions are inside the panel, which lies
// at (33, 33) on the page. The value labels carry placeholders until the first export.
const TSheetItem kSheetItems[] = {
    Label("PRLabel1", 176, 998, 513, 19, 16, wPlain, taCenter, kFooterCreditLine),
    Label("PRLabel2", 176, 1020, 513, 19, 16, wPlain, taCenter, kFooterVersionLine),
    Caption("PRLabel3", 184, 119, 201, 19, &TPatientRecord::Surname),
    Value("PRLabel9", 476, 119, 201, 19, "Nom", &TPatientRecord::Surname),
    Value("PRLabel11", 476, 143, 201, 19, "Prénom", &TPatientRecord::FirstName),
    Value("PRLabel12", 476, 167, 201, 19, "Date de naissance", &TPatientRecord::BirthDate),
    Value("PRLabel13", 476, 191, 201, 19, "Date de l' examen", &TPatientRecord::ExamDate),
    Value("PRLabel59", 584, 616, 65, 17, "Norm", &TPatientRecord::IdealWeight),
    Value("PRLabel61", 584, 640, 65, 17, "Norm", &TPatientRecord::CurrentWeight),
    Value("PRLabel65", 536, 712, 113, 18, "Norm ", &TPatientRecord::DifferentialWeight),
    Value("PRLabel69", 584, 664, 65, 17, "Norm", &TPatientRecord::MinimalWeight),
    Value("PRLabel72", 584, 688, 65, 17, "Norm", &TPatientRecord::MaximalWeight),
    Caption("PRLabel4", 184, 143, 201, 19, &TPatientRecord::FirstName),
    Caption("PRLabel5", 184, 167, 201, 19, &TPatientRecord::BirthDate),
    Caption("PRLabel6", 184, 191, 201, 19, &TPatientRecord::ExamDate),
    Value("PRLabel7", 584, 592, 65, 23, "Norm", &TPatientRecord::Height),
    Picture("PRJpegImage1", 170, 248, 526, 329, kStretch),
    Label("PRLabel41", 176, 44, 513, 37, 26, wPlain, taCenter, "Calcul du poids idéal"),
    Picture("PRJpegImage3", 0, 0, 142, 1074, kOwnSize),
    Bar("PRRect1", 176, 32, 513, 3, clBlack),
    Bar("PRRect3", 176, 82, 513, 3, clBlack),
    Caption("PRLabel16", 184, 215, 201, 19, &TPatientRecord::Sex),
    Value("PRLabel17", 476, 215, 201, 19, "Sexe", &TPatientRecord::Sex),
    Caption("PRLabel10", 184, 592, 201, 19, &TPatientRecord::Height),
    Caption("PRLabel8", 184, 616, 201, 19, &TPatientRecord::IdealWeight),
    Caption("PRLabel14", 184, 640, 201, 19, &TPatientRecord::CurrentWeight),
    Caption("PRLabel15", 184, 664, 201, 19, &TPatientRecord::MinimalWeight),
    Caption("PRLabel18", 184, 688, 201, 19, &TPatientRecord::MaximalWeight),
    Caption("PRLabel19", 184, 712, 201, 19, &TPatientRecord::DifferentialWeight),
    Unit("PRLabel20", 652, 592, 25, 19, &TPatientRecord::Height),
    Unit("PRLabel21", 652, 616, 25, 19, &TPatientRecord::IdealWeight),
    Unit("PRLabel22", 652, 640, 25, 19, &TPatientRecord::CurrentWeight),
    Unit("PRLabel23", 652, 664, 25, 19, &TPatientRecord::MinimalWeight),
    Unit("PRLabel24", 652, 688, 25, 19, &TPatientRecord::MaximalWeight),
    Unit("PRLabel25", 652, 712, 25, 19, &TPatientRecord::DifferentialWeight),
    Bar("PRRect4", 176, 760, 513, 35, clRemarksOlive),
    Label("PRLabel26", 176, 760, 513, 32, 26, wPlain, taCenter, "Remarques", clWhite),
};

void ConfigureLabel(TPRLabel& label, const TSheetItem& item) {
  label.SetFontName(fnArial);
  label.SetFontSize(item.Size);
  label.SetFontBold(item.Weight == wBold);
  label.SetFontColor(item.Colour);
  label.SetAlignment(item.Alignment);
  // The table's texts are UTF-8, while the label is given Windows-1252, where an é is one byte
  // instead of two.
  label.SetCaption(Utf8ToWin1252(item.Caption));
}

void ConfigureBar(TPRRect& bar, const TSheetItem& item) {
  // A shape starts with a solid black outline; without this line each bar would be framed. With
  // the fill alone left, a bar must be more than 1 unit wide and high, or EmitItem writes nothing
  // for it.
  bar.SetLineStyle(psClear);
  bar.SetFillColor(item.Colour);
}

TPicture JpegPicture(std::unique_ptr<TJpegImage> jpeg) {
  TPicture picture;
  picture.SetGraphic(std::move(jpeg));
  return picture;
}

}  // namespace

// Reads the banner from the resources built into the program. The string is made with an explicit
// length because JPEG data may contain zero bytes.
std::string StoredBannerJpeg() {
  QFile file(QStringLiteral(":/images/banner.jpg"));
  if (!file.open(QIODevice::ReadOnly)) throw Exception("The sheet's banner picture is missing");
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TExportSheet::TExportSheet(std::string bannerJpeg) {
  CreatePage();
  CreateItems(std::move(bannerJpeg));
  CreateReport();
}

TExportSheet::~TExportSheet() = default;

// Gives nullptr for an unknown name as well as for a component of another class.
template <class T>
T* TExportSheet::Find(const char* name) const {
  return dynamic_cast<T*>(Components.FindComponent(name));
}

void TExportSheet::CreatePage() {
  PRPage1 = Components.MakeOwned<TPRPage>();
  PRPage1->SetName("PRPage1");
  // Placed beside the main window's visible area, as designed; the size first, since the margins
  // are bounded by half the width.
  PRPage1->SetBounds(938, 192, 794, 1129);
  PRPage1->SetMarginTop(32);
  PRPage1->SetMarginLeft(32);
  PRPage1->SetMarginRight(32);
  PRPage1->SetMarginBottom(20);
  PRLayoutPanel1 = Components.MakeOwned<TPRLayoutPanel>();
  PRLayoutPanel1->SetName("PRLayoutPanel1");
  PRLayoutPanel1->SetParent(PRPage1);
  // The panel gets no bounds of its own here; its place comes from this alignment within the page.
  PRLayoutPanel1->SetAlign(alClient);
}

void TExportSheet::CreateItems(std::string bannerJpeg) {
  // The table's order matters where items overlap: PRRect4 comes before PRLabel26, so that the
  // white title lies on the olive bar and not under it.
  for (const TSheetItem& item : kSheetItems) {
    TPRItem* made = nullptr;
    if (item.Kind == ikLabel) {
      auto* label = Components.MakeOwned<TPRLabel>();
      ConfigureLabel(*label, item);
      // The label is remembered with the record member it shows, so a new Value row is filled by
      // CopyRecord without further code.
      if (item.Field != nullptr) FRecordLabels.push_back({label, item.Field});
      made = label;
    } else if (item.Kind == ikRect) {
      auto* bar = Components.MakeOwned<TPRRect>();
      ConfigureBar(*bar, item);
      made = bar;
    } else {
      auto* picture = Components.MakeOwned<TPRJpegImage>();
      picture->SetSharedImage(true);
      picture->SetStretch(item.Stretch);
      made = picture;
    }
    made->SetName(item.Name);
    made->SetParent(PRLayoutPanel1);
    made->SetBounds(item.Left, item.Top, item.Width, item.Height);
  }
  // These names must match the table's rows. Both picture pointers are used without a null check,
  // here and in SetSnapshot, so their rows must stay ikJpeg under the same names.
  PRLabel9 = Find<TPRLabel>("PRLabel9");
  PRLabel11 = Find<TPRLabel>("PRLabel11");
  PRLabel12 = Find<TPRLabel>("PRLabel12");
  PRLabel13 = Find<TPRLabel>("PRLabel13");
  PRLabel17 = Find<TPRLabel>("PRLabel17");
  PRLabel7 = Find<TPRLabel>("PRLabel7");
  PRLabel59 = Find<TPRLabel>("PRLabel59");
  PRLabel61 = Find<TPRLabel>("PRLabel61");
  PRLabel69 = Find<TPRLabel>("PRLabel69");
  PRLabel72 = Find<TPRLabel>("PRLabel72");
  PRLabel65 = Find<TPRLabel>("PRLabel65");
  PRJpegImage1 = Find<TPRJpegImage>("PRJpegImage1");
  PRJpegImage3 = Find<TPRJpegImage>("PRJpegImage3");

  auto banner = std::make_unique<TJpegImage>();
  banner->LoadFromData(std::move(bannerJpeg));
  PRJpegImage3->SetPicture(JpegPicture(std::move(banner)));
}

void TExportSheet::CreateReport() {
  PReport1 = Components.MakeOwned<TPReport>();
  PReport1->SetName("PReport1");
  PReport1->SetFileName("default.pdf");
  // No creation date of the design's own: the file's dates are always the moment it is written,
  // whatever the component holds, so a stored date would be read by nothing.
  PReport1->SetUseOutlines(false);
}

// Reads each text through the stored member pointer: PRLabel9 holds &TPatientRecord::Surname and
// so receives record.Surname. An empty text replaces the old one too, so nothing of the previous
// patient remains in these labels.
void TExportSheet::CopyRecord(const TPatientRecord& record) {
  for (const TRecordLabel& shown : FRecordLabels) shown.Label->SetCaption(Utf8ToWin1252(record.*shown.Field));
}

// The bitmap is taken by value and moved onward, so a caller that moves it in avoids copying the
// pixels. The new picture replaces that of the previous export.
void TExportSheet::SetSnapshot(TBitmap snapshot) {
  auto jpeg = std::make_unique<TJpegImage>();
  jpeg->SetCompressionQuality(80);
  jpeg->SetGrayscale(false);
  jpeg->Assign(std::move(snapshot));  // the picture keeps the snapshot itself, not a copy
  PRJpegImage1->SetPicture(JpegPicture(std::move(jpeg)));
}

// An error in any step passes to the caller and may leave the document open. The next Write still
// works, because SetFileName is not locked and StartDocument first discards what was left.
TSaveResult TExportSheet::Write(const std::string& path) {
  PReport1->SetFileName(path);
  PReport1->StartDocument();
  PReport1->RenderPage(*PRPage1);
  return PReport1->FinishDocument();
}

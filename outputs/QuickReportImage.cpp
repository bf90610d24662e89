#include "outputs/QuickReportImage.h"

#include "chart/Chart.h"
#include "platform/Color.h"
#include "worksheet/FieldCatalogue.h"
#include "worksheet/ProgramTexts.h"

namespace {

// The band fills the page inside the margins: 190.0 x 286.3 mm.
const QSize kDetailBandSize(718, 1082);

// Until the first print the value labels show the name they had when the form was drawn.
const char kValuePlaceholder[] = "Nom";

enum TReportItemKind { rkLabel, rkRule, rkPicture, rkChart };

// One item of the page as designed, in report pixels on the detail band. Labels use Caption,
// Alignment, FontHeight, Bold, AutoSize and the two colours (text and background); rules are black
// bars; the picture and the chart take their contents when the form is built.
struct TReportItem {
  const char* Name;
  TReportItemKind Kind;
  QRect Bounds;
  const char* Caption = "";
  Qt::Alignment Alignment = Qt::AlignLeft;
  int FontHeight = 16;
  bool Bold = false;
  bool AutoSize = false;
  TColor TextColor = clBlack;
  TColor Background = clWhite;
  // The text of the patient record that the label shows, for the value labels.
  std::string TPatientRecord::*Field = nullptr;
};

TReportItem Label(const char* name, const QRect& bounds, const char* caption, Qt::Alignment alignment,
                  int fontHeight) {
  return {name, rkLabel, bounds, caption, alignment, fontHeight};
}
// The caption of a field on the identity and measurement lines, left of its value.
TReportItem Caption(const char* name, int top, std::string TPatientRecord::*field) {
  return Label(name, QRect(184, top, 201, 19), FieldOf(field).Caption, Qt::AlignLeft, 16);
}
// A label that shows a text of the patient record.
TReportItem Value(const char* name, const QRect& bounds, std::string TPatientRecord::*field) {
  TReportItem item{name, rkLabel, bounds, kValuePlaceholder, Qt::AlignRight, 16, true};
  item.Field = field;
  return item;
}
// The unit of a field, right of its value.
TReportItem Unit(const char* name, int top, std::string TPatientRecord::*field) {
  return Label(name, QRect(656, top, 25, 20), FieldOf(field).Unit, Qt::AlignRight, 16);
}
TReportItem Rule(const char* name, int top) { return {name, rkRule, QRect(176, top, 513, 2)}; }

// The items of the detail band, in printing order.
const TReportItem kReportItems[] = {
    {"QRImage1", rkPicture, QRect(0, 0, 142, 1079)},
    Rule("QRShape3", 32),
    {"QRLabel1", rkLabel, QRect(289, 40, 290, 37), "Calcul du poids idéal", Qt::AlignHCenter, 32, false,
     true},
    Rule("QRShape1", 82),
    Caption("QRLabel14", 119, &TPatientRecord::Surname),
    Value("QRLabel2", QRect(448, 119, 233, 20), &TPatientRecord::Surname),
    Caption("QRLabel15", 143, &TPatientRecord::FirstName),
    Value("QRLabel3", QRect(448, 143, 233, 20), &TPatientRecord::FirstName),
    Caption("QRLabel16", 167, &TPatientRecord::BirthDate),
    Value("QRLabel4", QRect(480, 167, 201, 20), &TPatientRecord::BirthDate),
    Caption("QRLabel17", 191, &TPatientRecord::ExamDate),
    Value("QRLabel5", QRect(480, 191, 201, 20), &TPatientRecord::ExamDate),
    Caption("QRLabel20", 215, &TPatientRecord::Sex),
    Value("QRLabel25", QRect(480, 215, 201, 20), &TPatientRecord::Sex),
    {"QRChart1", rkChart, QRect(208, 240, 457, 337)},
    Caption("QRLabel26", 591, &TPatientRecord::Height),
    Value("QRLabel6", QRect(586, 591, 65, 20), &TPatientRecord::Height),
    Unit("QRLabel24", 591, &TPatientRecord::Height),
    Caption("QRLabel21", 615, &TPatientRecord::IdealWeight),
    Value("QRLabel7", QRect(586, 615, 65, 20), &TPatientRecord::IdealWeight),
    Unit("QRLabel28", 615, &TPatientRecord::IdealWeight),
    Caption("QRLabel27", 639, &TPatientRecord::CurrentWeight),
    Value("QRLabel8", QRect(586, 639, 65, 20), &TPatientRecord::CurrentWeight),
    Unit("QRLabel29", 639, &TPatientRecord::CurrentWeight),
    Caption("QRLabel22", 663, &TPatientRecord::MinimalWeight),
    Value("QRLabel10", QRect(586, 663, 65, 20), &TPatientRecord::MinimalWeight),
    Unit("QRLabel30", 663, &TPatientRecord::MinimalWeight),
    Caption("QRLabel23", 687, &TPatientRecord::MaximalWeight),
    Value("QRLabel12", QRect(586, 687, 65, 20), &TPatientRecord::MaximalWeight),
    Unit("QRLabel31", 687, &TPatientRecord::MaximalWeight),
    Caption("QRLabel9", 711, &TPatientRecord::DifferentialWeight),
    Value("QRLabel18", QRect(586, 711, 65, 20), &TPatientRecord::DifferentialWeight),
    Unit("QRLabel32", 711, &TPatientRecord::DifferentialWeight),
    {"QRLabel19", rkLabel, QRect(176, 759, 513, 34), "Remarques", Qt::AlignHCenter, 27, false, false, clWhite,
     clRemarksOlive},
    Label("QRLabel11", QRect(176, 998, 513, 19), kFooterCreditLine, Qt::AlignHCenter, 16),
    Label("QRLabel13", QRect(176, 1020, 513, 19), kFooterVersionLine, Qt::AlignHCenter, 16),
};

void ConfigureLabel(TQRLabel& label, const TReportItem& item) {
  label.Caption = QString::fromUtf8(item.Caption);
  label.Alignment = item.Alignment;
  label.Font.Height = item.FontHeight;
  label.Font.Bold = item.Bold;
  label.Font.Color = ColorToQColor(item.TextColor);
  label.AutoSize = item.AutoSize;
  label.Color = ColorToQColor(item.Background);
}

// The chart item as it stands before its first print: a placeholder bar series, a blank title,
// no legend and no value axis. Every print replaces all of it with a copy of the window's chart.
void ConfigureChart(TQRChart& item) {
  TChart& chart = item.Chart();
  TChartSettings settings = chart.Settings();
  settings.Title.Text = QStringList{QString()};
  settings.Legend.Visible = false;
  settings.LeftAxis.Visible = false;
  chart.SetSettings(settings);
  auto placeholder = std::make_unique<TBarSeries>();
  placeholder->SetTitle(QStringLiteral("Corpulix"));
  SetParentChart(std::move(placeholder), chart);
}

}  // namespace

void CopyChartToReport(const TChart& source, TQRChart& item) {
  TChart& target = item.Chart();
  target.FreeAllSeries();
  target.Assign(source);
  for (int i = 0; i < source.SeriesCount(); ++i) SetParentChart(source.Series(i)->Clone(), target);
}

void TQuickReportImage::CreateItems() {
  TQRBand& band = QuickRep1.DetailBand();
  for (const TReportItem& item : kReportItems) {
    const QString name = QString::fromLatin1(item.Name);
    if (item.Kind == rkLabel) {
      auto* label = band.Add<TQRLabel>(name, item.Bounds);
      ConfigureLabel(*label, item);
      if (item.Field != nullptr) FRecordLabels.push_back({label, item.Field});
    } else if (item.Kind == rkRule) {
      band.Add<TQRShape>(name, item.Bounds, Qt::black);
    } else if (item.Kind == rkPicture) {
      band.Add<TQRImage>(name, item.Bounds)->Picture = QImage(QStringLiteral(":/report/report-strip.png"));
    } else {
      ConfigureChart(*band.Add<TQRChart>(name, item.Bounds));
    }
  }
}

template <class T>
T* TQuickReportImage::Find(const char* name) const {
  return dynamic_cast<T*>(QuickRep1.DetailBand().FindItem(QString::fromLatin1(name)));
}

TQuickReportImage::TQuickReportImage(const TChart* sourceChart)
    : QuickRep1(QStringLiteral("DetailBand1"), kDetailBandSize), FSourceChart(sourceChart) {
  QuickRep1.ReportTitle = QStringLiteral(" Aperçu avant impression");
  QuickRep1.MarginMillimetres = 10.0;
  QuickRep1.PrintIfEmpty = true;
  QuickRep1.OnNeedData = [this](TQuickRep& sender, bool& moreData) { QuickRepNeedData(sender, moreData); };
  CreateItems();
  QRImage1 = Find<TQRImage>("QRImage1");
  QRShape3 = Find<TQRShape>("QRShape3");
  QRLabel1 = Find<TQRLabel>("QRLabel1");
  QRShape1 = Find<TQRShape>("QRShape1");
  QRLabel14 = Find<TQRLabel>("QRLabel14");
  QRLabel2 = Find<TQRLabel>("QRLabel2");
  QRLabel15 = Find<TQRLabel>("QRLabel15");
  QRLabel3 = Find<TQRLabel>("QRLabel3");
  QRLabel16 = Find<TQRLabel>("QRLabel16");
  QRLabel4 = Find<TQRLabel>("QRLabel4");
  QRLabel17 = Find<TQRLabel>("QRLabel17");
  QRLabel5 = Find<TQRLabel>("QRLabel5");
  QRLabel20 = Find<TQRLabel>("QRLabel20");
  QRLabel25 = Find<TQRLabel>("QRLabel25");
  QRChart1 = Find<TQRChart>("QRChart1");
  QRLabel26 = Find<TQRLabel>("QRLabel26");
  QRLabel6 = Find<TQRLabel>("QRLabel6");
  QRLabel24 = Find<TQRLabel>("QRLabel24");
  QRLabel21 = Find<TQRLabel>("QRLabel21");
  QRLabel7 = Find<TQRLabel>("QRLabel7");
  QRLabel28 = Find<TQRLabel>("QRLabel28");
  QRLabel27 = Find<TQRLabel>("QRLabel27");
  QRLabel8 = Find<TQRLabel>("QRLabel8");
  QRLabel29 = Find<TQRLabel>("QRLabel29");
  QRLabel22 = Find<TQRLabel>("QRLabel22");
  QRLabel10 = Find<TQRLabel>("QRLabel10");
  QRLabel30 = Find<TQRLabel>("QRLabel30");
  QRLabel23 = Find<TQRLabel>("QRLabel23");
  QRLabel12 = Find<TQRLabel>("QRLabel12");
  QRLabel31 = Find<TQRLabel>("QRLabel31");
  QRLabel9 = Find<TQRLabel>("QRLabel9");
  QRLabel18 = Find<TQRLabel>("QRLabel18");
  QRLabel32 = Find<TQRLabel>("QRLabel32");
  QRLabel19 = Find<TQRLabel>("QRLabel19");
  QRLabel11 = Find<TQRLabel>("QRLabel11");
  QRLabel13 = Find<TQRLabel>("QRLabel13");
}

void TQuickReportImage::CopyRecord(const TPatientRecord& record) {
  for (const TRecordLabel& shown : FRecordLabels)
    shown.Label->Caption = QString::fromStdString(record.*shown.Field);
}

TChart& TQuickReportImage::QRDBChart1() const { return QRChart1->Chart(); }

void TQuickReportImage::QuickRepNeedData(TQuickRep& /*sender*/, bool& /*moreData*/) {
  if (FSourceChart != nullptr) CopyChartToReport(*FSourceChart, *QRChart1);
}

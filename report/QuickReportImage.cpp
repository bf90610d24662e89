/*
 * Lays out a one-page patient report on a single detail band and fills it in two steps. The
 * constructor places the fixed captions, the value labels and a placeholder chart. CopyRecord then
 * writes a patient's values into the labels and must run before printing, because printing itself
 * reads no record. The chart is refreshed later, when the engine requests data, so the page shows
 * the source chart as it stands at that moment.
 */
#include "report/QuickReportImage.h"

#include "chart/Chart.h"

namespace {

// The band fills the page inside the margins: 190.0 x 286.3 mm.
const QSize kDetailBandSize(718, 1082);

// Until the first print the value labels show the name they had when the form was drawn.
const QString kValuePlaceholder = QStringLiteral("Nom");

const QString kCreditLine = QStringLiteral("Programme conçu et réalisé par le Docteur Étienne Marcillac");
const QString kVersionLine =
    QStringLiteral("Version 4.0 - © Docteur Étienne Marcillac, tous droits réservés");

// The olive of the "Remarques" banner, red 98, green 98, blue 0.
const QColor kBannerColor(98, 98, 0);

}  // namespace

// The source must not be the item's own chart, because the target's series are freed before the
// source's are read. Freeing them first also keeps the series of an earlier request from piling
// up. The series are cloned in index order, so the source keeps its own.
void CopyChartToReport(const TChart& source, TQRChart& item) {
  TChart& target = item.Chart();
  target.FreeAllSeries();
  target.Assign(source);
  for (int i = 0; i < source.SeriesCount(); ++i) SetParentChart(source.Series(i)->Clone(), target);
}

// The band owns the label, and the returned pointer only borrows it. FitFloor stays 0, so a text
// too wide for its box wraps, and the lines that do not fit below the first are left out.
TQRLabel* TQuickReportImage::AddLabel(const char* name, const QRect& bounds, const QString& caption,
                                      Qt::Alignment alignment, int fontHeight, bool bold) {
  TQRLabel* label = QuickRep1.DetailBand().Add<TQRLabel>(QString::fromLatin1(name), bounds);
  label->Caption = caption;
  label->Alignment = alignment;
  label->Font.Height = fontHeight;
  label->Font.Bold = bold;
  return label;
}

TQRLabel* TQuickReportImage::AddCaption(const char* name, int top, const QString& caption) {
  return AddLabel(name, QRect(184, top, 201, 19), caption, Qt::AlignLeft, 16);
}

TQRLabel* TQuickReportImage::AddValue(const char* name, const QRect& bounds) {
  return AddLabel(name, bounds, kValuePlaceholder, Qt::AlignRight, 16, true);
}

TQRLabel* TQuickReportImage::AddUnit(const char* name, int top, const QString& unit) {
  return AddLabel(name, QRect(656, top, 25, 20), unit, Qt::AlignRight, 16);
}

// The chart item as it stands before its first print: a placeholder bar series, a blank title,
// no legend and no value axis. Every print replaces all of it with a copy of the window's chart.
TQRChart* TQuickReportImage::AddChart() {
  TQRChart* item =
      QuickRep1.DetailBand().Add<TQRChart>(QStringLiteral("QRChart1"), QRect(208, 240, 457, 337));
  TChart& chart = item->Chart();
  // The settings are changed in a local copy, so nothing reaches the chart before SetSettings.
  TChartSettings settings = chart.Settings();
  settings.Title.Text = QStringList{QString()};
  settings.Legend.Visible = false;
  settings.LeftAxis.Visible = false;
  chart.SetSettings(settings);
  auto placeholder = std::make_unique<TBarSeries>();
  placeholder->SetTitle(QStringLiteral("Corpulix"));
  SetParentChart(std::move(placeholder), chart);
  return item;
}

// The source chart is borrowed, so it must outlive every print made from this report. It may be
// null.
TQuickReportImage::TQuickReportImage(const TChart* sourceChart)
    : QuickRep1(QStringLiteral("DetailBand1"), kDetailBandSize), SourceChart(sourceChart) {
  QuickRep1.ReportTitle = QStringLiteral(" Aperçu avant impression");
  QuickRep1.MarginMillimetres = 10.0;
  QuickRep1.PrintIfEmpty = true;
  QuickRep1.OnNeedData = [this](TQuickRep& sender, bool& moreData) { QuickRepNeedData(sender, moreData); };

  TQRBand& band = QuickRep1.DetailBand();
  // Items print in the order they are added, so a later one paints over an earlier one where they
  // overlap.
  QRImage1 = band.Add<TQRImage>(QStringLiteral("QRImage1"), QRect(0, 0, 142, 1079));
  QRImage1->Picture = QImage(QStringLiteral(":/report/report-strip.png"));
  QRShape3 = band.Add<TQRShape>(QStringLiteral("QRShape3"), QRect(176, 32, 513, 2), Qt::black);
  QRLabel1 = AddLabel("QRLabel1", QRect(289, 40, 290, 37), QStringLiteral("Calcul du poids idéal"),
                      Qt::AlignHCenter, 32);
  // Auto-sizing keeps the centre of the stored rectangle: a title 300 pixels wide starts at 289 +
  // (290 - 300) / 2 = 284, still centred on 434.
  QRLabel1->AutoSize = true;
  QRShape1 = band.Add<TQRShape>(QStringLiteral("QRShape1"), QRect(176, 82, 513, 2), Qt::black);

  // Rows are 24 pixels apart. The value boxes differ in width but share a right edge: 448 + 233 =
  // 480 + 201 = 681.
  QRLabel14 = AddCaption("QRLabel14", 119, QStringLiteral("Nom"));
  QRLabel2 = AddValue("QRLabel2", QRect(448, 119, 233, 20));
  QRLabel15 = AddCaption("QRLabel15", 143, QStringLiteral("Prénom"));
  QRLabel3 = AddValue("QRLabel3", QRect(448, 143, 233, 20));
  QRLabel16 = AddCaption("QRLabel16", 167, QStringLiteral("Date de naissance"));
  QRLabel4 = AddValue("QRLabel4", QRect(480, 167, 201, 20));
  QRLabel17 = AddCaption("QRLabel17", 191, QStringLiteral("Date de l' examen"));
  QRLabel5 = AddValue("QRLabel5", QRect(480, 191, 201, 20));
  QRLabel20 = AddCaption("QRLabel20", 215, QStringLiteral("Sexe"));
  QRLabel25 = AddValue("QRLabel25", QRect(480, 215, 201, 20));

  QRChart1 = AddChart();

  // Here the values end at 586 + 65 = 651, and the units end at 656 + 25 = 681, in line with the
  // right edge of the upper rows.
  QRLabel26 = AddCaption("QRLabel26", 591, QStringLiteral("Taille"));
  QRLabel6 = AddValue("QRLabel6", QRect(586, 591, 65, 20));
  QRLabel24 = AddUnit("QRLabel24", 591, QStringLiteral("cm"));
  QRLabel21 = AddCaption("QRLabel21", 615, QStringLiteral("Poids idéal"));
  QRLabel7 = AddValue("QRLabel7", QRect(586, 615, 65, 20));
  QRLabel28 = AddUnit("QRLabel28", 615, QStringLiteral("kg"));
  QRLabel27 = AddCaption("QRLabel27", 639, QStringLiteral("Poids actuel"));
  QRLabel8 = AddValue("QRLabel8", QRect(586, 639, 65, 20));
  QRLabel29 = AddUnit("QRLabel29", 639, QStringLiteral("kg"));
  QRLabel22 = AddCaption("QRLabel22", 663, QStringLiteral("Poids minimal"));
  QRLabel10 = AddValue("QRLabel10", QRect(586, 663, 65, 20));
  QRLabel30 = AddUnit("QRLabel30", 663, QStringLiteral("kg"));
  QRLabel23 = AddCaption("QRLabel23", 687, QStringLiteral("Poids maximal"));
  QRLabel12 = AddValue("QRLabel12", QRect(586, 687, 65, 20));
  QRLabel31 = AddUnit("QRLabel31", 687, QStringLiteral("kg"));
  QRLabel9 = AddCaption("QRLabel9", 711, QStringLiteral("Poids différentiel"));
  QRLabel18 = AddValue("QRLabel18", QRect(586, 711, 65, 20));
  QRLabel32 = AddUnit("QRLabel32", 711, QStringLiteral("kg"));

  QRLabel19 =
      AddLabel("QRLabel19", QRect(176, 759, 513, 34), QStringLiteral("Remarques"), Qt::AlignHCenter, 27);
  QRLabel19->Color = kBannerColor;
  QRLabel19->Font.Color = Qt::white;
  QRLabel11 = AddLabel("QRLabel11", QRect(176, 998, 513, 19), kCreditLine, Qt::AlignHCenter, 16);
  QRLabel13 = AddLabel("QRLabel13", QRect(176, 1020, 513, 19), kVersionLine, Qt::AlignHCenter, 16);
}

// Covers every label made by AddValue, so no placeholder or value of an earlier record remains; an
// empty field blanks its label. The table holds references into the record, valid only during this
// call. A new value label needs a row here.
void TQuickReportImage::CopyRecord(const TPatientRecord& record) {
  const struct {
    TQRLabel* Label;
    const std::string& Text;
  } copies[] = {{QRLabel2, record.Surname},
                {QRLabel3, record.FirstName},
                {QRLabel4, record.BirthDate},
                {QRLabel5, record.ExamDate},
                {QRLabel25, record.Sex},
                {QRLabel6, record.Height},
                {QRLabel8, record.CurrentWeight},
                {QRLabel7, record.IdealWeight},
                {QRLabel10, record.MinimalWeight},
                {QRLabel12, record.MaximalWeight},
                {QRLabel18, record.DifferentialWeight}};
  for (const auto& copy : copies) copy.Label->Caption = QString::fromStdString(copy.Text);
}

// Data requests refill this same chart object, so series added through the reference are lost at
// the next request if there is a source chart.
TChart& TQuickReportImage::QRDBChart1() const { return QRChart1->Chart(); }

// Leaves moreData as the engine set it, true for the first request and false after the band, so
// one band prints. Setting it to true here on each request would keep the report printing.
void TQuickReportImage::QuickRepNeedData(TQuickRep& /*sender*/, bool& /*moreData*/) {
  // Without a source chart, the item prints what it already holds, at first the placeholder
  // series.
  if (SourceChart != nullptr) CopyChartToReport(*SourceChart, *QRChart1);
}

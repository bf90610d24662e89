// The printed patient report: every item where the page layout puts it, the copy of the weight
// chart, repeated prints, and what printing says when it cannot print.

#include "outputs/QuickReportImage.h"

#include <cstdlib>

#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "chart/WeightChart.h"
#include "tests/report/ReportTestSupport.h"

namespace {

// Collects what printing `report` would tell the user.
struct TMessageRecorder {
  // The handler captures this, so the recorder has to stay at the same address for as long as the
  // report may still print.
  explicit TMessageRecorder(TQuickRep& report) {
    report.SetMessageHandler([this](const QString& message) { Messages << message; });
  }
  QStringList Messages;
};

// The main window's chart as the worksheet leaves it after a computation or a reset.
struct TWindowChart {
  // The four weights follow the order of the bars: point 0 is the minimal weight, 1 the ideal, 2
  // the actual and 3 the maximal.
  TWindowChart(const QString& surname, const QString& firstName, double minimal, double ideal, double actual,
               double maximal) {
    // This differs on purpose from the 457 x 337 of the report's chart item, so a copy that took
    // over the window's size would be noticed.
    chart.resize(329, 280);
    TBarSeries* series = ConfigureWeightChart(chart, QLatin1Char('.'), QLatin1Char(','));
    RefillWeightChart(*series, minimal, ideal, actual, maximal);
    SetWeightChartTitle(chart, surname, firstName);
  }
  TChart chart;
};

// The field texts in the order the print command copies them.
struct TRecordTexts {
  // Records are filled by position and every field is a QString, so two texts in the wrong order
  // still compile and simply land in the wrong labels.
  QString surname, firstName, birthDate, examDate, height, ideal, sex, actual, minimal, maximal, difference;
};

// The label numbers do not follow the order of the record: the sex goes to QRLabel25 between 7 and
// 8, and the difference goes to QRLabel18.
void FillReport(TQuickReportImage& report, const TRecordTexts& r) {
  report.QRLabel2->Caption = r.surname;
  report.QRLabel3->Caption = r.firstName;
  report.QRLabel4->Caption = r.birthDate;
  report.QRLabel5->Caption = r.examDate;
  report.QRLabel6->Caption = r.height;
  report.QRLabel7->Caption = r.ideal;
  report.QRLabel25->Caption = r.sex;
  report.QRLabel8->Caption = r.actual;
  report.QRLabel10->Caption = r.minimal;
  report.QRLabel12->Caption = r.maximal;
  report.QRLabel18->Caption = r.difference;
}

// The texts agree with each other: 64.5 - 62.14 gives the difference 2.36, and 52.02 and 72.25 are
// 18 and 25 times 1.70 squared (2.89). The report only receives them as text, so no test here
// recomputes them.
const TRecordTexts kSamplePatient{
    QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"), QStringLiteral("12/09/1974"),
    QStringLiteral("20/12/2026"), QStringLiteral("170"),       QStringLiteral("62.14"),
    QStringLiteral("Féminin"),    QStringLiteral("64.5"),      QStringLiteral("52.02"),
    QStringLiteral("72.25"),      QStringLiteral("2.36")};

// Height and actual weight keep a value after a reset and the birth date keeps its two separators,
// while the names, the sex and the computed results are empty.
const TRecordTexts kAfterReset{QString(),
                               QString(),
                               QStringLiteral("  /  /    "),
                               QStringLiteral("20/12/2026"),
                               QStringLiteral("160"),
                               QString(),
                               QString(),
                               QStringLiteral("60"),
                               QString(),
                               QString(),
                               QString()};

// Renderings can be kept for looking at: CORPULIX_REPORT_PNG_DIR=/some/folder.
void Keep(const QImage& image, const char* name) {
  // Without the variable nothing is written. The result of save is ignored, so a folder that does
  // not exist loses the picture but does not fail the test.
  if (const char* dir = std::getenv("CORPULIX_REPORT_PNG_DIR"))
    image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + ".png");
}

class QuickReportImage : public ::testing::Test {
protected:
  // The charts are widgets and text needs fonts, so the application has to exist before a test
  // body builds its first chart or report. The fixture's constructor runs ahead of each body.
  QuickReportImage() { EnsureReportApplication(); }
};

struct LabelRow {
  const char* name;
  // Measured from the band's top-left corner; OnPage adds the 38-pixel margin before a rendered
  // page is probed.
  QRect bounds;
  // An empty string means that the loop does not compare the text; the two labels concerned are
  // checked by a fragment after it.
  const char* caption;  // nullptr: a value label, holding "Nom" until the first print
  Qt::Alignment alignment;
  int fontHeight;
  bool bold;
};

// Values and units share one right edge, 681: 448 + 233, 480 + 201 and 656 + 25. A value that has
// a unit ends at 586 + 65 = 651, five pixels before it. Moving one column means changing all of
// its rows.
const LabelRow kLabels[] = {
    {"QRLabel1", {289, 40, 290, 37}, "Calcul du poids idéal", Qt::AlignHCenter, 32, false},
    {"QRLabel14", {184, 119, 201, 19}, "Nom", Qt::AlignLeft, 16, false},
    {"QRLabel2", {448, 119, 233, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel15", {184, 143, 201, 19}, "Prénom", Qt::AlignLeft, 16, false},
    {"QRLabel3", {448, 143, 233, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel16", {184, 167, 201, 19}, "Date de naissance", Qt::AlignLeft, 16, false},
    {"QRLabel4", {480, 167, 201, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel17", {184, 191, 201, 19}, "Date de l' examen", Qt::AlignLeft, 16, false},
    {"QRLabel5", {480, 191, 201, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel20", {184, 215, 201, 19}, "Sexe", Qt::AlignLeft, 16, false},
    {"QRLabel25", {480, 215, 201, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel26", {184, 591, 201, 19}, "Taille", Qt::AlignLeft, 16, false},
    {"QRLabel6", {586, 591, 65, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel24", {656, 591, 25, 20}, "cm", Qt::AlignRight, 16, false},
    {"QRLabel21", {184, 615, 201, 19}, "Poids idéal", Qt::AlignLeft, 16, false},
    {"QRLabel7", {586, 615, 65, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel28", {656, 615, 25, 20}, "kg", Qt::AlignRight, 16, false},
    {"QRLabel27", {184, 639, 201, 19}, "Poids actuel", Qt::AlignLeft, 16, false},
    {"QRLabel8", {586, 639, 65, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel29", {656, 639, 25, 20}, "kg", Qt::AlignRight, 16, false},
    {"QRLabel22", {184, 663, 201, 19}, "Poids minimal", Qt::AlignLeft, 16, false},
    {"QRLabel10", {586, 663, 65, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel30", {656, 663, 25, 20}, "kg", Qt::AlignRight, 16, false},
    {"QRLabel23", {184, 687, 201, 19}, "Poids maximal", Qt::AlignLeft, 16, false},
    {"QRLabel12", {586, 687, 65, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel31", {656, 687, 25, 20}, "kg", Qt::AlignRight, 16, false},
    {"QRLabel9", {184, 711, 201, 19}, "Poids différentiel", Qt::AlignLeft, 16, false},
    {"QRLabel18", {586, 711, 65, 20}, nullptr, Qt::AlignRight, 16, true},
    {"QRLabel32", {656, 711, 25, 20}, "kg", Qt::AlignRight, 16, false},
    {"QRLabel19", {176, 759, 513, 34}, "Remarques", Qt::AlignHCenter, 27, false},
    {"QRLabel11", {176, 998, 513, 19}, "", Qt::AlignHCenter, 16, false},
    {"QRLabel13", {176, 1020, 513, 19}, "", Qt::AlignHCenter, 16, false},
};

TEST_F(QuickReportImage, EveryLabelHasItsPlaceTextAndFont) {
  TQuickReportImage report;
  for (const LabelRow& row : kLabels) {
    SCOPED_TRACE(row.name);
    // The cast gives null both when no item has this name and when the item is not a label, so the
    // assertion below covers the two cases.
    auto* label =
        dynamic_cast<TQRLabel*>(report.QuickRep1.DetailBand().FindItem(QString::fromLatin1(row.name)));
    ASSERT_NE(label, nullptr);
    // The qualified call takes the base class's rectangle instead of the label's own answer,
    // because the auto-sized title may report a slightly different width, as the next test allows.
    EXPECT_EQ(label->TQRPrintable::Bounds(), row.bounds);
    if (row.caption == nullptr) {
      EXPECT_EQ(label->Caption, QStringLiteral("Nom"));
    } else if (*row.caption != '\0') {
      EXPECT_EQ(label->Caption, QString::fromUtf8(row.caption));
    }
    EXPECT_EQ(label->Alignment, row.alignment);
    EXPECT_EQ(label->Font.Height, row.fontHeight);
    EXPECT_EQ(label->Font.Bold, row.bold);
    EXPECT_EQ(label->Font.Name, QStringLiteral("Arial"));
    // Only the title adapts its size to its text; every other row must keep the size given in the
    // table.
    EXPECT_EQ(label->AutoSize, QString::fromLatin1(row.name) == QStringLiteral("QRLabel1"));
    EXPECT_TRUE(label->WordWrap);
    EXPECT_FALSE(label->Transparent);
  }
  EXPECT_TRUE(report.QRLabel11->Caption.contains(QStringLiteral("Docteur")));
  EXPECT_TRUE(report.QRLabel13->Caption.contains(QStringLiteral("Version 4.0")));
}

// Text is located by difference: the page is rendered with and without one caption, and the pixels
// that change are that caption's ink. Rules, chart and neighbouring labels cancel out.
TEST_F(QuickReportImage, EveryLabelPrintsItsTextInsideItsRectangle) {
  TQuickReportImage report;
  FillReport(report, kSamplePatient);
  const QImage full = report.QuickRep1.RenderToImages().at(0);
  for (const LabelRow& row : kLabels) {
    SCOPED_TRACE(row.name);
    auto* label =
        dynamic_cast<TQRLabel*>(report.QuickRep1.DetailBand().FindItem(QString::fromLatin1(row.name)));
    ASSERT_NE(label, nullptr);
    const QString caption = label->Caption;
    label->Caption.clear();
    const QImage without = report.QuickRep1.RenderToImages().at(0);
    // Restored before the next row, since `full` holds every caption and a label left blank would
    // add its own ink to all later differences. The title's bounds are also read after this, with
    // its text back in place.
    label->Caption = caption;
    const QRect textInk = DifferenceBounds(full, without);
    ASSERT_FALSE(textInk.isNull()) << "the text is visible";
    // The title is sized to its text around the centre of its place; the others keep their size.
    const QRect expected = OnPage(label->Bounds());
    EXPECT_LE(std::abs(expected.center().x() - OnPage(row.bounds).center().x()), 1);
    // The title may differ from its design width by up to 8 pixels, depending on how wide the font
    // draws it; the other labels may not differ at all.
    EXPECT_LE(std::abs(expected.width() - row.bounds.width()), label->AutoSize ? 8 : 0);
    EXPECT_TRUE(expected.contains(textInk)) << "ink at " << textInk.x() << "," << textInk.y() << " "
                                            << textInk.width() << "x" << textInk.height();
  }
}

TEST_F(QuickReportImage, RulesBannerStripAndChartStandWhereTheLayoutSaysAtPageSize) {
  // The report is given a pointer to this chart and reads it again at each print, so the window is
  // declared first and is destroyed last.
  TWindowChart window(QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"), 52.02, 62.14, 64.5, 72.25);
  TQuickReportImage report(&window.chart);
  FillReport(report, kSamplePatient);
  const std::vector<QImage> pages = report.QuickRep1.RenderToImages();
  ASSERT_EQ(pages.size(), 1u);
  const QImage& page = pages[0];
  Keep(page, "report-page");

  for (const QRect rule : {QRect(176, 32, 513, 2), QRect(176, 82, 513, 2)}) {
    // All 513 x 2 = 1026 pixels must be black, so a rule that is shifted, thinner or blurred by
    // half a pixel fails.
    EXPECT_EQ(CountColour(page, OnPage(rule), Qt::black, 8), 513 * 2);
    // The shifted rectangle grows by one row to cover the three rows just above the rule: for the
    // rule at 32 these are band rows 29 to 31.
    EXPECT_EQ(CountInk(page, OnPage(rule.translated(0, -3)).adjusted(0, 0, 0, 1)), 0) << "white above";
  }

  const QRect banner = OnPage(QRect(176, 759, 513, 34));
  const int bannerOlive = CountColour(page, banner, QColor(98, 98, 0), 0);
  const int bannerWhite = CountColour(page, banner, Qt::white, 0);
  // The banner has 513 x 34 = 17442 pixels, so more than 13081 must be exactly olive; the rest is
  // left for the word and its smoothed edges.
  EXPECT_GT(bannerOlive, banner.width() * banner.height() * 3 / 4);
  EXPECT_GT(bannerWhite, 100) << "the white word";
  // Widening the search by 4 pixels on each side must find no further olive, which shows that the
  // fill stops at the label's edges.
  EXPECT_EQ(CountColour(page, banner.adjusted(-4, -4, 4, 4), QColor(98, 98, 0), 0), bannerOlive);
  EXPECT_EQ(CountInk(page, OnPage(QRect(176, 800, 513, 190))), 0) << "room left for remarks";

  ASSERT_FALSE(report.QRImage1->Picture.isNull());
  EXPECT_EQ(report.QRImage1->Picture.size(), QSize(142, 1079));
  EXPECT_GT(CountInk(page, OnPage(QRect(0, 0, 142, 1079))), 142 * 1079 / 4);
  // The strip ends at 142 and the rules begin at 176, so the 34 pixels between them must stay
  // white.
  EXPECT_EQ(CountInk(page, OnPage(QRect(142, 0, 34, 1079))), 0);

  // The current weight's dark red bar only inside the chart item.
  const QColor darkRed(168, 0, 0);
  const QRect chart = OnPage(QRect(208, 240, 457, 337));
  const int redInChart = CountColour(page, chart, darkRed, 30);
  EXPECT_GT(redInChart, 200);
  // The strip is left out because its picture may hold similar reds. Equal counts here and in the
  // chart's rectangle then mean that no bar colour is drawn outside the chart.
  const QRect rightOfStrip = OnPage(QRect(142, 0, 718 - 142, 1082));
  EXPECT_EQ(CountColour(page, rightOfStrip, darkRed, 30), redInChart);
}

TEST_F(QuickReportImage, ChartCopyShowsTheWindowChartAndNeverAccumulatesSeries) {
  TWindowChart window(QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"), 52.02, 62.14, 64.5, 72.25);
  TQuickReportImage report(&window.chart);
  FillReport(report, kSamplePatient);
  const QImage first = report.QuickRep1.RenderToImages().at(0);
  const QImage second = report.QuickRep1.RenderToImages().at(0);
  // A series added again at each print, or a setting altered by the copying, would change the
  // second page.
  EXPECT_TRUE(first == second) << "two prints give the same page";

  const TChart& copy = report.QRDBChart1();
  ASSERT_EQ(copy.SeriesCount(), 1);
  EXPECT_TRUE(copy.Settings() == window.chart.Settings());
  EXPECT_EQ(copy.Settings().Title.Text, QStringList{QStringLiteral("VEZIVODIDE Véronique")});
  EXPECT_EQ(copy.size(), QSize(457, 337)) << "size is not copied";
  const TChartSeries* source = window.chart.Series(0);
  const TChartSeries* clone = copy.Series(0);
  // The copy must own a series of its own. If the window's series were moved or shared, its parent
  // would change and the window would lose its bars, which the checks on `source` would reveal.
  EXPECT_NE(clone, source);
  EXPECT_EQ(clone->ParentChart(), &copy);
  EXPECT_EQ(source->ParentChart(), &window.chart);
  ASSERT_EQ(clone->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(clone->Point(i), source->Point(i));
    EXPECT_EQ(clone->MarkText(i), source->MarkText(i));
  }
  EXPECT_EQ(window.chart.SeriesCount(), 1);
  EXPECT_EQ(source->Count(), 4);
}

TEST_F(QuickReportImage, ChartCopyFollowsTheWindowBetweenPrints) {
  TWindowChart window(QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"), 52.02, 62.14, 64.5, 72.25);
  TQuickReportImage report(&window.chart);
  report.QuickRep1.RenderToImages();
  // The window's chart is changed after a first print, so a copy made only once would still show
  // the old title and bars. Two empty names leave just the blank that joins them, hence the title
  // " ".
  SetWeightChartTitle(window.chart, QString(), QString());
  RefillWeightChart(*window.chart.Series(0), 0, 0, 0, 0);
  const QImage afterReset = report.QuickRep1.RenderToImages().at(0);
  ASSERT_EQ(report.QRDBChart1().SeriesCount(), 1);
  EXPECT_EQ(report.QRDBChart1().Settings().Title.Text, QStringList{QStringLiteral(" ")});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(report.QRDBChart1().Series(0)->Point(i).Y, 0.0);
  EXPECT_EQ(CountColour(afterReset, OnPage(QRect(208, 240, 457, 337)), QColor(168, 0, 0), 30), 0)
      << "zero bars have no height";
}

TEST_F(QuickReportImage, ResetRecordPrintsEmptyLinesAndABlankDate) {
  TWindowChart window(QString(), QString(), 0, 0, 0, 0);
  TQuickReportImage report(&window.chart);
  FillReport(report, kAfterReset);
  const QImage page = report.QuickRep1.RenderToImages().at(0);
  for (const TQRLabel* empty : {report.QRLabel2, report.QRLabel3, report.QRLabel25, report.QRLabel7,
                                report.QRLabel10, report.QRLabel12, report.QRLabel18}) {
    SCOPED_TRACE(empty->Name().toStdString());
    EXPECT_EQ(CountInk(page, OnPage(empty->Bounds())), 0);
  }
  // These labels still have text after a reset, and more than 20 dark pixels are asked for, which
  // the two separators of the birth date alone must reach.
  for (const TQRLabel* shown : {report.QRLabel4, report.QRLabel5, report.QRLabel6, report.QRLabel8}) {
    SCOPED_TRACE(shown->Name().toStdString());
    EXPECT_GT(CountInk(page, OnPage(shown->Bounds())), 20);
  }
  // Only the two separators of the birth date are drawn, the blanks keeping their room on the right.
  const QRect birthDate = OnPage(report.QRLabel4->Bounds());
  // This label never goes on the page; it borrows the font and place of the birth date only to
  // measure the four blanks that stand for the year.
  TQRLabel typed(QStringLiteral("typed"), report.QRLabel4->Bounds());
  typed.Font = report.QRLabel4->Font;
  typed.Alignment = Qt::AlignRight;
  typed.Caption = QStringLiteral("    ");
  int inkRight = birthDate.left();
  // Columns are scanned from left to right, so the last one with ink is the right edge of the
  // second separator.
  for (int x = birthDate.left(); x <= birthDate.right(); ++x)
    if (CountInk(page, QRect(x, birthDate.top(), 1, birthDate.height())) > 0) inkRight = x;
  // The rectangle ends at page column 718. If the blanks measured 16 pixels, the ink would have to
  // stop before 718 - 16 + 1 = 703; with the trailing blanks trimmed, the separator would sit
  // against the right edge instead.
  EXPECT_LT(inkRight, birthDate.right() - static_cast<int>(typed.LineWidths().at(0)) + 1);
}

TEST_F(QuickReportImage, LongSurnameWrapsInsideItsLabel) {
  TQuickReportImage report;
  FillReport(report, kSamplePatient);
  const QImage before = report.QuickRep1.RenderToImages().at(0);
  report.QRLabel2->Caption = QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY D'ARTAGNAN");
  const QImage after = report.QuickRep1.RenderToImages().at(0);
  EXPECT_EQ(report.QRLabel2->Bounds(), QRect(448, 119, 233, 20)) << "the label does not grow";
  // The difference covers the ink of both the old and the new surname, so neither may leave the
  // rectangle.
  EXPECT_TRUE(OnPage(report.QRLabel2->Bounds()).contains(DifferenceBounds(before, after)));
  const QStringList lines = report.QRLabel2->Lines();
  // The label is 20 pixels high, which leaves room for one line: Lines() gives only the start of
  // the surname, and the label neither grows nor draws over the row below.
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(report.QRLabel2->Caption.startsWith(lines[0]));
  EXPECT_LT(lines[0].size(), report.QRLabel2->Caption.size());
}

TEST_F(QuickReportImage, PrintingWhenThePrintServiceDoesNotAnswerSaysSo) {
  // The tests' print server does not exist.
  TQuickReportImage report;
  // Without a handler the message would open the program's own modal box, and the test would wait
  // for someone to close it.
  TMessageRecorder recorder(report.QuickRep1);
  EXPECT_FALSE(report.Print());
  EXPECT_EQ(recorder.Messages, QStringList{PrintServiceSilentText()});
}

TEST_F(QuickReportImage, AJobThatCannotStartSaysSo) {
  TQuickReportImage report;
  TMessageRecorder recorder(report.QuickRep1);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The folder "missing" is never created, so the writer cannot open its file and the job fails at
  // its very start.
  QPdfWriter unwritable(folder.filePath(QStringLiteral("missing/rapport.pdf")));
  EXPECT_FALSE(report.QuickRep1.PrintOn(unwritable, QStringLiteral("rapport.pdf")));
  EXPECT_EQ(recorder.Messages, QStringList{JobNotStartedText(QStringLiteral("rapport.pdf"))});
}

// These functions only build strings, so no application is needed and the plain TEST is enough. An
// empty reason drops the colon and ends the sentence with a full stop; a given reason is appended
// without adding one.
TEST(PrintMessages, FollowFrenchTypography) {
  // Non-breaking spaces inside the guillemets and before a colon, no capital after the colon, the
  // straight apostrophe as everywhere in the program.
  const struct {
    QString Text;
    const char* Expected;
  } cases[] = {
      {NoPrinterText(), "Aucune imprimante n'est installée."},
      {PrintServiceSilentText(),
       "Le service d'impression ne répond pas\u00a0: vérifiez qu'il est démarré, puis réessayez."},
      {JobNotStartedText(QStringLiteral("PDF")), "L'impression n'a pas pu commencer sur «\u00a0PDF\u00a0»."},
      {JobFailedText(QStringLiteral("PDF")), "L'impression sur «\u00a0PDF\u00a0» a échoué."},
      {JobRefusedText(QStringLiteral("PDF"), QString()),
       "L'imprimante «\u00a0PDF\u00a0» a refusé le travail d'impression."},
      {JobRefusedText(QStringLiteral("PDF"), QStringLiteral("Destination \"PDF\" is not accepting jobs.")),
       "L'imprimante «\u00a0PDF\u00a0» a refusé le travail d'impression\u00a0: destination \"PDF\" is not "
       "accepting jobs."},
      // An acronym keeps its capitals.
      {JobRefusedText(QStringLiteral("PDF"), QStringLiteral("IPP error 0x0507")),
       "L'imprimante «\u00a0PDF\u00a0» a refusé le travail d'impression\u00a0: IPP error 0x0507"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Text, QString::fromUtf8(c.Expected));
}

TEST_F(QuickReportImage, PrintsOnAPagedDeviceWithoutAWord) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TWindowChart window(QStringLiteral("VEZIVODIDE"), QStringLiteral("Véronique"), 52.02, 62.14, 64.5, 72.25);
  TQuickReportImage report(&window.chart);
  TMessageRecorder recorder(report.QuickRep1);
  const QString path = folder.filePath(QStringLiteral("rapport.pdf"));
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  // The report brings its own 10-mm margin, so the writer's margins are set to zero to keep them
  // from being added to it.
  writer.setPageMargins(QMarginsF());
  EXPECT_TRUE(report.QuickRep1.PrintOn(writer, QStringLiteral("rapport.pdf")));
  EXPECT_TRUE(recorder.Messages.isEmpty());
  // The size is read while the writer still exists, so PrintOn must have finished the document by
  // the time it returns.
  EXPECT_GT(QFileInfo(path).size(), 1000);
  EXPECT_EQ(report.QRDBChart1().SeriesCount(), 1);
}

}  // namespace

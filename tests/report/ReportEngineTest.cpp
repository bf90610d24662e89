// The report engine: data requests, pages, and how labels, rectangles, pictures and the chart item
// paint at 96 dpi.

#include "report/ReportEngine.h"

#include <QPainter>
#include <gtest/gtest.h>

#include "chart/Chart.h"
#include "tests/report/ReportTestSupport.h"

namespace {

// Creates the QApplication before a test body runs, because the labels measure and draw text and
// Qt's font classes need the application object. The parameterised suites derive from this fixture
// and get it the same way.
class ReportEngine : public ::testing::Test {
protected:
  ReportEngine() { EnsureReportApplication(); }
};

// An item that only counts how often its band was printed.
class TCountingItem : public TQRPrintable {
public:
  explicit TCountingItem(int* prints)
      : TQRPrintable(QStringLiteral("Counter"), QRect(0, 0, 10, 10)), FPrints(prints) {}
  // A const method may still count here, because only the pointer is const and not the int it
  // points to. The test owns that int, which must stay alive while the report is rendered.
  void Print(QPainter& painter) const override {
    ++*FPrints;
    painter.fillRect(Bounds(), Qt::black);
  }

private:
  int* FPrints;
};

// One row of the request rule. When bandsWanted is 0 or more, the handler is asked once more than
// it says true, to hear the final false, so expectedRequests is bandsWanted + 1.
struct DataRequestCase {
  const char* name;
  int bandsWanted;  // -1: the handler never touches the flag
  int bandHeight;
  int expectedRequests;
  int expectedBands;
  int expectedPages;
};

class DataRequests : public ReportEngine, public ::testing::WithParamInterface<DataRequestCase> {};

TEST_P(DataRequests, AskUntilTheFlagStaysFalseAndPrintOneBandPerTrue) {
  const DataRequestCase& c = GetParam();
  TQuickRep report(QStringLiteral("DetailBand1"), QSize(718, c.bandHeight));
  int prints = 0;
  report.DetailBand().Add<TCountingItem>(&prints);
  int requests = 0;
  std::vector<bool> flagsSeen;
  report.OnNeedData = [&](TQuickRep& sender, bool& moreData) {
    EXPECT_EQ(&sender, &report);
    flagsSeen.push_back(moreData);
    ++requests;
    // requests was already raised for this call, so bandsWanted 2 answers true, true, false: three
    // requests, two bands. With -1 the first request keeps its initial true and the second its
    // reset false, which ends the report after one band.
    if (c.bandsWanted >= 0) moreData = requests <= c.bandsWanted;
  };
  const std::vector<QImage> pages = report.RenderToImages();
  EXPECT_EQ(requests, c.expectedRequests);
  EXPECT_EQ(prints, c.expectedBands);
  EXPECT_EQ(static_cast<int>(pages.size()), c.expectedPages);
  // Ends the test if the handler was never called, since front() on an empty vector is undefined.
  ASSERT_FALSE(flagsSeen.empty());
  EXPECT_TRUE(flagsSeen.front()) << "the flag starts true";
  for (std::size_t i = 1; i < flagsSeen.size(); ++i)
    EXPECT_FALSE(flagsSeen[i]) << "reset before request " << i;
}

// Two bands of 400 take 800 of the page's 1123 pixels; a third would reach 1200, so it goes to a
// second page. A band of 1082 leaves no room for another one.
INSTANTIATE_TEST_SUITE_P(Rule, DataRequests,
                         ::testing::Values(DataRequestCase{"HandlerLeavesTheFlag", -1, 1082, 2, 1, 1},
                                           DataRequestCase{"NoDataStillPrintsABlankPage", 0, 1082, 1, 0, 1},
                                           DataRequestCase{"TwoSmallBandsShareAPage", 2, 400, 3, 2, 1},
                                           DataRequestCase{"ThirdBandStartsAPage", 3, 400, 4, 3, 2},
                                           DataRequestCase{"TallBandsOnePerPage", 2, 1082, 3, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportEngine, EmptyReportPageIsWhiteA4At96Dpi) {
  TQuickRep report(QStringLiteral("DetailBand1"), QSize(718, 1082));
  // The handler has to say false: left alone, the flag is true at the first request and one band
  // would be printed.
  report.OnNeedData = [](TQuickRep&, bool& moreData) { moreData = false; };
  const std::vector<QImage> pages = report.RenderToImages();
  ASSERT_EQ(pages.size(), 1u);
  // A4 is 210 x 297 mm, which at 96 dpi is 793.7 x 1122.5 pixels, rounded to 794 x 1123.
  EXPECT_EQ(pages[0].size(), QSize(794, 1123));
  EXPECT_EQ(CountInk(pages[0], pages[0].rect()), 0);
}

// One band with the given items, rendered on a 96-dpi page.
QImage RenderBand(const std::function<void(TQRBand&)>& fill, QColor bandColour = Qt::white) {
  // No OnNeedData handler is set, and the callers count on the band being printed on the first
  // page all the same. The white default colour keeps the band's background out of the ink counts.
  TQuickRep report(QStringLiteral("DetailBand1"), QSize(718, 1082));
  report.DetailBand().Color = bandColour;
  fill(report.DetailBand());
  // The image is copied out before the temporary vector dies, and at(0) throws if there is no
  // page.
  return report.RenderToImages().at(0);
}

TEST_F(ReportEngine, ItemsSitAtTheirPixelsInsideTheMargins) {
  const QImage page = RenderBand(
      [](TQRBand& band) { band.Add<TQRShape>(QStringLiteral("Rule"), QRect(176, 32, 513, 2), Qt::black); });
  // OnPage adds the margin of 38 both ways, so the rule is expected to start at (214, 70).
  const QRect rule = OnPage(QRect(176, 32, 513, 2));
  EXPECT_EQ(CountColour(page, rule, Qt::black, 8), 513 * 2);
  // The probe grows by 3 pixels on each side, yet the count must stay at 1026, so no pixel around
  // the rule may be dark.
  EXPECT_EQ(CountInk(page, rule.adjusted(-3, -3, 3, 3)), 513 * 2) << "nothing bleeds around the rule";
}

struct WrapCase {
  const char* name;
  QString text;
  QRect bounds;
  Qt::Alignment alignment;
  int visibleLines;  // lines the label shows
};

class LabelWrapping : public ReportEngine, public ::testing::WithParamInterface<WrapCase> {};

// AutoSize is left alone, so the label has to keep the rectangle it was given and show just the
// lines that fit into it.
TEST_P(LabelWrapping, LinesFitTheWidthAndTheLabelNeverGrows) {
  const WrapCase& c = GetParam();
  TQuickRep report(QStringLiteral("DetailBand1"), QSize(718, 1082));
  TQRLabel* label = report.DetailBand().Add<TQRLabel>(QStringLiteral("QRLabel2"), c.bounds);
  label->Caption = c.text;
  label->Alignment = c.alignment;
  label->Font.Height = 16;
  label->Font.Bold = true;

  EXPECT_EQ(label->Bounds(), c.bounds);
  const QStringList lines = label->Lines();
  // A wrong count ends the test here, which also keeps front() below from being called on an empty
  // list.
  ASSERT_EQ(lines.size(), c.visibleLines) << lines.join(QLatin1Char('|')).toStdString();
  for (double width : label->LineWidths()) EXPECT_LE(width, c.bounds.width());
  EXPECT_TRUE(c.text.startsWith(lines.front())) << "the first line is the text's start";

  const QImage page = report.RenderToImages().at(0);
  const QRect onPage = OnPage(c.bounds);
  EXPECT_GT(CountInk(page, onPage), 0);
  // The label's rectangle is part of the page, so equal counts mean that the dark pixels all lie
  // inside it.
  EXPECT_EQ(CountInk(page, page.rect()), CountInk(page, onPage)) << "ink outside the label";
}

// The same surname gives one line at height 20 and three at height 60, so the height alone sets
// how many lines remain. The 36 letters without a blank have to be broken inside the word to keep
// within 120 pixels.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelWrapping,
    ::testing::Values(WrapCase{"ShortTextOneLine", QStringLiteral("VEZIVODIDE"), QRect(448, 119, 233, 20),
                               Qt::AlignRight, 1},
                      WrapCase{"LongSurnameKeepsOnlyItsFirstLine",
                               QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY D'ARTAGNAN"),
                               QRect(448, 119, 233, 20), Qt::AlignRight, 1},
                      WrapCase{"LongSurnameInATallLabel",
                               QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY D'ARTAGNAN"),
                               QRect(448, 119, 233, 60), Qt::AlignRight, 3},
                      WrapCase{"OneWordWiderThanTheLabel",
                               QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"),
                               QRect(100, 100, 120, 60), Qt::AlignLeft, 3},
                      WrapCase{"CentredLines", QStringLiteral("un deux trois quatre cinq six sept huit"),
                               QRect(100, 100, 120, 60), Qt::AlignHCenter, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// What follows the last line a label can show changes nothing it draws, even a million characters
// more (the label stops laying out its text there).
TEST_F(ReportEngine, TextBeyondTheLastVisibleLineChangesNoPixel) {
  const QString tail = QStringLiteral(" DUPONT").repeated(150000);
  // Each caption must already overflow its label; otherwise the tail would begin inside the
  // visible lines and change the picture.
  const struct {
    const char* Name;
    QString Caption;
    QRect Bounds;
    Qt::Alignment Alignment;
  } cases[] = {
      {"a surname in its one-line field", QStringLiteral("DE LA ROCHEFOUCAULD MONTMORENCY"),
       QRect(448, 119, 233, 20), Qt::AlignRight},
      {"centred words in three lines", QStringLiteral("un deux trois quatre cinq six sept huit neuf dix"),
       QRect(100, 100, 120, 60), Qt::AlignHCenter},
      {"one word wider than the label", QString(200, QLatin1Char('W')), QRect(100, 300, 120, 40),
       Qt::AlignLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto render = [&](const QString& caption) {
      return RenderBand([&](TQRBand& band) {
        TQRLabel* label = band.Add<TQRLabel>(QStringLiteral("L"), c.Bounds);
        label->Caption = caption;
        label->Alignment = c.Alignment;
        label->Font.Height = 16;
        label->Font.Bold = true;
      });
    };
    const QImage plain = render(c.Caption);
    // Without this check two blank pages would compare equal and the test would pass with no text
    // drawn.
    EXPECT_GT(CountInk(plain, OnPage(c.Bounds)), 0);
    EXPECT_TRUE(render(c.Caption + tail) == plain);
  }
}

TEST_F(ReportEngine, WrappedLinesLoseNoCharacter) {
  // The height of 200 leaves room for the whole text; in a lower label the last lines would be cut
  // and the comparison below would fail.
  TQRLabel label(QStringLiteral("QRLabel2"), QRect(0, 0, 233, 200));
  label.Caption = QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY D'ARTAGNAN DU PLESSIS");
  label.Font.Height = 16;
  label.Font.Bold = true;
  const QStringList lines = label.Lines();
  EXPECT_GT(lines.size(), 1);
  // Blanks are taken out on both sides because one at a line break need not survive the wrapping.
  // remove() edits in place, so it is given a copy of Caption.
  EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(label.Caption).remove(QLatin1Char(' ')));
}

TEST_F(ReportEngine, AlignmentPlacesTheTextInTheLabel) {
  const QRect bounds(200, 100, 300, 20);
  // Finds where the text landed by comparing the page with one whose band is empty, which also
  // catches the pale edge pixels that CountInk passes over.
  auto inkColumns = [&](Qt::Alignment alignment) {
    const QImage page = RenderBand([&](TQRBand& band) {
      TQRLabel* label = band.Add<TQRLabel>(QStringLiteral("L"), bounds);
      label->Caption = QStringLiteral("Poids");
      label->Font.Height = 16;
      label->Alignment = alignment;
    });
    return DifferenceBounds(page, RenderBand([](TQRBand&) {}));
  };
  const QRect left = inkColumns(Qt::AlignLeft);
  const QRect right = inkColumns(Qt::AlignRight);
  const QRect centre = inkColumns(Qt::AlignHCenter);
  const QRect onPage = OnPage(bounds);
  // A few pixels are allowed because a glyph's ink need not start exactly at its origin.
  EXPECT_LE(left.left() - onPage.left(), 3);
  EXPECT_LE(onPage.right() - right.right(), 3);
  EXPECT_LE(std::abs(centre.center().x() - onPage.center().x()), 2);
  // Equal widths show that alignment moves the text without changing its shape.
  EXPECT_EQ(left.width(), right.width());
}

TEST_F(ReportEngine, TrailingBlanksCountInRightAlignedText) {
  // A blank date keeps its shape: the two separators stand where a typed date would have them.
  TQRLabel blank(QStringLiteral("QRLabel4"), QRect(0, 0, 201, 20));
  // Two blanks, a slash, two blanks, a slash and four blanks. If the last four were not measured,
  // right alignment would push the slashes to the label's edge.
  blank.Caption = QStringLiteral("  /  /    ");
  blank.Alignment = Qt::AlignRight;
  blank.Font.Height = 16;
  TQRLabel bare(QStringLiteral("QRLabel4"), QRect(0, 0, 201, 20));
  bare.Caption = QStringLiteral("  /  /");
  // With the same font on both labels the widths differ only by the four trailing blanks, which
  // must add more than 10 pixels.
  bare.Font = blank.Font;
  EXPECT_GT(blank.LineWidths().at(0), bare.LineWidths().at(0) + 10);
}

TEST_F(ReportEngine, LabelsPaintAWhiteBackgroundUnlessTransparent) {
  const QColor grey(120, 120, 120);
  const QRect bounds(100, 100, 80, 20);
  for (bool transparent : {false, true}) {
    const QImage page = RenderBand(
        [&](TQRBand& band) {
          TQRLabel* label = band.Add<TQRLabel>(QStringLiteral("L"), bounds);
          label->Transparent = transparent;
        },
        grey);
    const QRect onPage = OnPage(bounds);
    // No caption is set, so an opaque label must give 80 x 20 = 1600 pure white pixels, while a
    // transparent one lets the grey band show and gives none.
    EXPECT_EQ(CountColour(page, onPage, Qt::white, 0), transparent ? 0 : onPage.width() * onPage.height());
  }
}

TEST_F(ReportEngine, AutoSizedLabelTakesItsTextSizeAroundItsCentre) {
  TQRLabel title(QStringLiteral("QRLabel1"), QRect(289, 40, 290, 37));
  title.Caption = QStringLiteral("Calcul du poids idéal");
  title.Font.Height = 32;
  title.Alignment = Qt::AlignHCenter;
  title.AutoSize = true;
  // Bounds() follows the caption as it is at the time of the call: the longer caption below widens
  // the next result with no layout call in between.
  const QRect sized = title.Bounds();
  EXPECT_EQ(sized.width(), static_cast<int>(std::ceil(title.LineWidths().at(0))));
  // One pixel of play, since whole-pixel rectangles of odd and even width cannot share an exact
  // centre.
  EXPECT_LE(std::abs(sized.center().x() - QRect(289, 40, 290, 37).center().x()), 1);
  EXPECT_EQ(sized.top(), 40);
  title.Caption = QStringLiteral("Calcul du poids idéal et du poids minimal");
  EXPECT_GT(title.Bounds().width(), sized.width() + 100) << "grows with its text";
  EXPECT_EQ(title.Lines().size(), 1) << "an auto-sized label does not wrap";
}

TEST_F(ReportEngine, PictureIsCentredAndClipped) {
  QImage red(10, 10, QImage::Format_RGB32);
  red.fill(Qt::red);
  QImage wide(100, 4, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  const QImage page = RenderBand([&](TQRBand& band) {
    band.Add<TQRImage>(QStringLiteral("Small"), QRect(100, 100, 40, 30))->Picture = red;
    band.Add<TQRImage>(QStringLiteral("Wide"), QRect(300, 100, 40, 30))->Picture = wide;
  });
  // Centring puts the 10 x 10 picture at 100 + (40 - 10) / 2 = 115 across and 100 + (30 - 10) / 2
  // = 110 down, unscaled.
  EXPECT_EQ(CountColour(page, OnPage(QRect(115, 110, 10, 10)), Qt::red, 0), 100);
  EXPECT_EQ(CountInk(page, OnPage(QRect(100, 100, 40, 30))), 100);
  EXPECT_EQ(CountColour(page, OnPage(QRect(300, 113, 40, 4)), Qt::blue, 0), 160) << "cut at the item's sides";
  // Uncut, the 100-pixel picture would run from 270 to 370. This probe covers that whole span, so
  // any overhang would raise the count above 40 x 4 = 160.
  EXPECT_EQ(CountInk(page, OnPage(QRect(250, 90, 140, 50))), 160);
}

TEST_F(ReportEngine, ChartItemScalesItsChartIntoTheRectangle) {
  const QRect bounds(208, 240, 457, 337);
  // The chart is drawn at its own size, enlarged from a smaller one, and halved from 914 x 674.
  for (const QSize& chartSize : {bounds.size(), QSize(200, 150), QSize(914, 674)}) {
    constexpr TColor fillColor = RgbColor(10, 120, 200);
    const QColor fill = ColorToQColor(fillColor);
    const QImage page = RenderBand([&](TQRBand& band) {
      TQRChart* item = band.Add<TQRChart>(QStringLiteral("QRChart1"), bounds);
      EXPECT_EQ(item->Chart().size(), bounds.size()) << "the chart starts with the item's size";
      item->Chart().resize(chartSize);
      // The settings are copied, changed and put back with SetSettings. What would paint over the
      // plain fill is switched off, so that the fill colour can be counted.
      TChartSettings settings = item->Chart().Settings();
      settings.Color = fillColor;
      settings.BevelWidth = 0;
      settings.Title.Visible = false;
      settings.Legend.Visible = false;
      settings.LeftAxis.Visible = false;
      settings.BottomAxis.Visible = false;
      settings.View3D.Walls = false;
      item->Chart().SetSettings(settings);
    });
    const QRect onPage = OnPage(bounds);
    SCOPED_TRACE(testing::Message() << chartSize.width() << "x" << chartSize.height());
    // The outermost pixel on each side is left out, as scaling may blend it with the page; 455 x
    // 335 = 152425 pixels must match.
    EXPECT_EQ(CountColour(page, onPage.adjusted(1, 1, -1, -1), fill, 2),
              (onPage.width() - 2) * (onPage.height() - 2));
    EXPECT_EQ(CountInk(page, page.rect()), CountInk(page, onPage)) << "the chart stays in its rectangle";
  }
}

}  // namespace

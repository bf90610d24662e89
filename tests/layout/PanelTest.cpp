// Pages and panels: the page size in the PDF, alignment inside frame and margins, the order and
// place in which panels print their children, grid panels, placement rules.

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "layout/PRLabels.h"
#include "layout/PRPage.h"
#include "layout/PRPanels.h"
#include "layout/PReport.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "tests/layout/LayoutTestFiles.h"
#include "tests/layout/TestSheet.h"
#include "tests/support/PdfReaders.h"

namespace {

// A container of the program's main window, on which no layout component may go.
class TForm1 : public TWinControl {
public:
  // PlacementTest hands this container to SetParent as the parent that must be refused.
  std::string ClassName() const override { return "TForm1"; }
};

// The "x y Td" lines of a content, as (x, y) texts.
std::vector<std::string> TextPositions(const std::string& content) {
  // The length test comes before compare, which would throw for a start position past the end of a
  // line shorter than three characters. From "5 1112.8 Td" the last three characters are cut and
  // "5 1112.8" is kept.
  std::vector<std::string> positions;
  for (const std::string& line : ContentLines(content))
    if (line.size() > 3 && line.compare(line.size() - 3, 3, " Td") == 0)
      positions.push_back(line.substr(0, line.size() - 3));
  return positions;
}

TRect Bounds(const TControl& c) { return c.BoundsRect(); }

TEST(PageTest, ThePdfPageTakesThePageComponentsSizeUnscaled) {
  EXPECT_EQ(TPRPage().Width(), 596);
  EXPECT_EQ(TPRPage().Height(), 842);
  const std::vector<std::tuple<int, int, std::string>> sizes = {{596, 842, "/MediaBox [0 0 596 842 ]"},
                                                                {794, 1129, "/MediaBox [0 0 794 1129 ]"}};
  // Each round builds its own owner, page and report, so the second size is not measured on a page
  // that already had the first.
  for (const auto& [width, height, mediaBox] : sizes) {
    TComponent owner;
    auto* page = owner.MakeOwned<TPRPage>();
    page->SetBounds(0, 0, width, height);
    auto* report = owner.MakeOwned<TPReport>();
    // The width in the name keeps the two rounds from writing the same file.
    const std::string path = TestFilePath("empty " + std::to_string(width) + ".pdf");
    report->SetFileName(path);
    report->StartDocument();
    report->RenderPage(*page);
    // A page without panels holds only the canvas's own first font selection.
    EXPECT_EQ(PageContents(*report->Document()).at(0), "/F0 10 Tf\n");
    // The contents are read before this call because finishing releases the document and
    // Document() is null afterwards.
    report->FinishDocument();
    EXPECT_NE(ReadFileBytes(path).find(mediaBox), std::string::npos) << mediaBox;
    EXPECT_TRUE(PassesPdfReaders(path));
  }
}

TEST(PageTest, AFillPanelCoversThePageLessFrameAndMargins) {
  TComponent owner;
  auto* page = owner.MakeOwned<TPRPage>();
  page->SetBounds(0, 0, 794, 1129);
  auto* panel = owner.MakeOwned<TPRLayoutPanel>();
  panel->SetParent(page);
  panel->SetAlign(alClient);
  // The frame takes one unit and the margin 32 on each side, so the panel runs from 1 + 32 = 33 to
  // 794 - 33 = 761 across and to 1129 - 33 = 1096 down.
  EXPECT_EQ(Bounds(*panel), (TRect{33, 33, 761, 1096}));  // margins 32 at first
  page->SetMarginBottom(20);
  // Nothing touches the panel itself here: setting a margin makes the page align its panels again.
  // The new bottom edge is 1129 - 1 - 20 = 1108.
  EXPECT_EQ(Bounds(*panel), (TRect{33, 33, 761, 1108}));
  EXPECT_EQ(panel->Width(), 728);
  EXPECT_EQ(panel->Height(), 1075);
  page->SetMarginLeft(40);
  // The new margin of 40 plus the frame's one unit.
  EXPECT_EQ(panel->Left(), 41);
}

TEST(PageTest, MarginsBelowHalfTheWidthAreTakenOthersIgnored) {
  using Getter = int (TPRPage::*)() const;
  using Setter = void (TPRPage::*)(int);
  // Pointers to the getters and setters let one loop put the four margins through the same values.
  const std::vector<std::tuple<const char*, Getter, Setter>> margins = {
      {"top", &TPRPage::MarginTop, &TPRPage::SetMarginTop},
      {"left", &TPRPage::MarginLeft, &TPRPage::SetMarginLeft},
      {"right", &TPRPage::MarginRight, &TPRPage::SetMarginRight},
      {"bottom", &TPRPage::MarginBottom, &TPRPage::SetMarginBottom}};
  // On a page 794 wide and 1129 high: half the width, 397, bounds every margin.
  const std::vector<std::pair<int, int>> valueThenResult = {
      {400, 32}, {397, 32}, {396, 396}, {-1, 396}, {0, 0}};
  for (const auto& [name, get, set] : margins) {
    // A new page for each margin, so that each starts again from 32.
    TPRPage page;
    page.SetBounds(0, 0, 794, 1129);
    for (const auto& [value, result] : valueThenResult) {
      (page.*set)(value);
      EXPECT_EQ((page.*get)(), result) << name << " margin set to " << value;
    }
  }
}

TEST(PageTest, TheEventComesBeforeThePanelsAndChildrenPrintInControlOrder) {
  TestSheet sheet;
  // In PDF content a percent sign starts a comment, so the line marks the moment of the event
  // without drawing anything.
  sheet.Page->OnPrintPage = [](TPRPage& page, TPRCanvas& canvas) {
    EXPECT_EQ(page.Name(), "");
    canvas.Target().AppendToContents("% page event\n");
  };
  // The nested panel goes in first, but the item before it prints first: items come before panels.
  auto* nested = sheet.Add<TPRPanel>();
  nested->SetBounds(100, 200, 300, 300);
  auto* inner = sheet.Add<TPRLabel>(nested);
  // The position is counted from the corner of the nested panel, so the printed place is the sum
  // of both.
  inner->SetBounds(10, 20, 50, 19);
  inner->SetCaption("inner");
  auto* outer = sheet.AddAt<TPRLabel>(5, 6, 50, 19);
  outer->SetCaption("outer");
  // A hidden panel prints all the same.
  nested->SetVisible(false);

  const std::string content = sheet.Print();
  // The content opens with the canvas's first font selection, and the event's line has to start
  // right after that line's newline, ahead of whatever the panels print.
  EXPECT_EQ(content.find("% page event"), content.find('\n') + 1);
  // Font size 12: the baseline lies 10.2 below the top. The inner label sits at (110, 220).
  EXPECT_EQ(TextPositions(content), (std::vector<std::string>{"5 1112.8", "110 898.8"}));
}

TEST(PageTest, OnlyPrintableItemsPrintWhetherVisibleOrNot) {
  struct Case {
    bool Printable;
    bool Visible;
    bool Prints;
  };
  // Printable alone decides: the second case prints though it is hidden, the third does not though
  // it is visible.
  for (const Case& c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, false}}) {
    TestSheet sheet;
    auto* label = sheet.AddAt<TPRLabel>(0, 0, 50, 19);
    label->SetCaption("x");
    label->SetPrintable(c.Printable);
    label->SetVisible(c.Visible);
    // The canvas's own font selection stands on every page, even an empty one, so it has to be
    // taken off before an empty result can mean that nothing printed.
    const std::vector<std::string> lines = LinesAfterFirstFont(sheet.Print());

    EXPECT_EQ(!lines.empty(), c.Prints) << "printable " << c.Printable << ", visible " << c.Visible;
  }
}

TEST(PanelTest, ALayoutPanelCallsItsEventsAroundItsChildrenWithItsPageRectangle) {
  TestSheet sheet;
  auto* panel = sheet.Add<TPRLayoutPanel>();
  panel->SetBounds(20, 30, 200, 100);
  auto* label = sheet.Add<TPRLabel>(panel);
  label->SetCaption("x");
  std::vector<std::string> calls;
  auto record = [&](const char* what) {
    // The word and the panel are captured by value because the handler runs in Print, long after
    // this call to record has returned; the list is captured by reference so that both handlers
    // fill the same one.
    return [&calls, what, panel](TPRPanel& sender, TPRCanvas& canvas, const TRect& rect) {
      EXPECT_EQ(&sender, panel);
      // The content written so far tells which side of the children the event is on: the label's
      // text is missing before they print and present after.
      const bool printed = canvas.Target().Contents()->Data.find("(x) Tj") != std::string::npos;
      calls.push_back(std::string(what) + (printed ? " after the label " : " before the label ") +
                      std::to_string(rect.Left) + "," + std::to_string(rect.Top) + "," +
                      std::to_string(rect.Right) + "," + std::to_string(rect.Bottom));
    };
  };
  panel->BeforePrint = record("before");
  panel->AfterPrint = record("after");
  sheet.Print();
  // The rectangle is given as edges, not as a size: 20 + 200 = 220 and 30 + 100 = 130.
  EXPECT_EQ(calls, (std::vector<std::string>{"before before the label 20,30,220,130",
                                             "after after the label 20,30,220,130"}));
}

// A 200 x 300 grid panel at page position (100, 50) with a label in its inner panel.
struct GridSheet {
  GridSheet() {
    Grid = Sheet.Add<TPRGridPanel>();
    Grid->SetBounds(100, 50, 200, 300);
    // The label is given to the grid, whose placement rule passes it on to the inner panel. Its
    // (3, 4) is therefore counted from the corner of whichever cell is being printed.
    Label = Sheet.Add<TPRLabel>(Grid);
    Label->SetBounds(3, 4, 40, 19);
    Label->SetCaption("cell");
  }
  TestSheet Sheet;
  TPRGridPanel* Grid;
  TPRLabel* Label;
};

TEST(GridPanelTest, PrintsEveryCellInTheOrderOfItsDirectionAndPlace) {
  struct Case {
    TPrintDirection Direction;
    std::vector<std::pair<int, int>> Cells;  // (column, row) in printing order
  };
  const Case cases[] = {
      {pdHorz, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
      {pdVert, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
  };
  for (const Case& c : cases) {
    // A new sheet for each direction, so that no content or handler is left from the round before.
    GridSheet grid;
    grid.Grid->SetColCount(2);
    grid.Grid->SetRowCount(3);
    grid.Grid->SetPrintDirection(c.Direction);
    std::vector<std::string> events;
    grid.Grid->BeforePrint = [&](TPRPanel&, TPRCanvas&, const TRect&) { events.push_back("begin"); };
    grid.Grid->AfterPrint = [&](TPRPanel&, TPRCanvas&, const TRect&) { events.push_back("end"); };
    // The column comes before the row in the arguments whatever the direction, and the rectangle
    // is the cell's place on the page, not in the grid.
    grid.Grid->BeforePrintChild = [&](TPRGridPanel& sender, TPRCanvas&, int col, int row, const TRect& r) {
      EXPECT_EQ(&sender, grid.Grid);
      events.push_back(std::to_string(col) + "," + std::to_string(row) + " at " + std::to_string(r.Left) +
                       "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
                       std::to_string(r.Bottom));
    };
    grid.Grid->AfterPrintChild = [&](TPRGridPanel&, TPRCanvas&, int, int, const TRect&) {
      events.push_back("done");
    };

    // The grid's own events enclose the whole run, while each cell adds its rectangle and then
    // "done", so a cell that starts before the last one has ended would show.
    std::vector<std::string> expectedEvents = {"begin"};
    std::vector<std::string> expectedText;
    for (const auto& [col, row] : c.Cells) {
      // Cells are 100 x 100; the inner panel fills the first one.
      const int left = 100 + col * 100, top = 50 + row * 100;
      expectedEvents.push_back(std::to_string(col) + "," + std::to_string(row) + " at " +
                               std::to_string(left) + "," + std::to_string(top) + "," +
                               std::to_string(left + 100) + "," + std::to_string(top + 100));
      expectedEvents.push_back("done");
      // The one label prints once per cell, moved by the cell's corner. In the first cell it
      // stands at 100 + 3 = 103 and 1129 - (50 + 4) - 10.2 = 1064.8, which gives "103 1064.8".
      // FormatOperand puts the number into the form that the content uses.
      expectedText.push_back(std::to_string(left + 3) + " " + FormatOperand(1129 - (top + 4) - 10.2L));
    }
    expectedEvents.push_back("end");
    const std::string content = grid.Sheet.Print();
    EXPECT_EQ(events, expectedEvents) << "direction " << c.Direction;
    EXPECT_EQ(TextPositions(content), expectedText) << "direction " << c.Direction;
  }
}

TEST(GridPanelTest, CellOffsetsTruncateAndTheInnerPanelFillsTheFirstCell) {
  GridSheet grid;
  grid.Grid->SetBounds(0, 0, 100, 100);
  grid.Grid->SetColCount(3);
  grid.Grid->SetRowCount(3);
  // A third of 100 is cut to 33 in both directions.
  EXPECT_EQ(Bounds(*grid.Grid->ChildPanel()), (TRect{0, 0, 33, 33}));
  std::vector<int> lefts;
  grid.Grid->BeforePrintChild = [&](TPRGridPanel&, TPRCanvas&, int, int row, const TRect& r) {
    // One row is enough, as the other two would repeat the same three left edges.
    if (row == 0) lefts.push_back(r.Left);
  };
  grid.Sheet.Print();
  EXPECT_EQ(lefts, (std::vector<int>{0, 33, 66}));  // 100 div 3 and 200 div 3

  grid.Grid->SetColCount(1);
  // The single column takes the full width, while the three rows still give a height of 33.
  EXPECT_EQ(Bounds(*grid.Grid->ChildPanel()), (TRect{0, 0, 100, 33}));
  grid.Grid->SetHeight(60);  // the inner panel follows a change of size
  // 60 div 3 is 20, and no count had to be set again for the inner panel to shrink.
  EXPECT_EQ(Bounds(*grid.Grid->ChildPanel()), (TRect{0, 0, 100, 20}));
}

TEST(GridPanelTest, CountsKeepCellsAtLeastTenUnitsAndRefusalsChangeNothing) {
  TPRGridPanel grid;
  // At ten units a cell, a width of 50 has room for 5 columns and a height of 40 for 4 rows.
  grid.SetBounds(0, 0, 50, 40);
  struct Case {
    bool Columns;
    int Value;
    bool Refused;
    int Result;
  };
  // The cases build on each other, since they share one grid. Six columns would be 8 units wide
  // and are refused, leaving 1; five are exactly 10 wide and are taken, and taking five again is
  // no error. Five rows would be 8 high and are refused, four are taken. Zero and negative counts
  // are refused as well.
  const Case cases[] = {
      {true, 0, true, 1},  {true, 6, true, 1},  {true, 5, false, 5},  {true, 5, false, 5},
      {true, -1, true, 5}, {false, 5, true, 1}, {false, 4, false, 4}, {false, 0, true, 4},
  };
  for (const Case& c : cases) {
    auto set = [&] { c.Columns ? grid.SetColCount(c.Value) : grid.SetRowCount(c.Value); };
    if (c.Refused) {
      EXPECT_THROW(set(), Exception) << c.Value;
    } else {
      set();
    }
    // Read after refusals too, where the count must still be the one from the last accepted call.
    EXPECT_EQ(c.Columns ? grid.ColCount() : grid.RowCount(), c.Result) << c.Value;
  }
}

TEST(GridPanelTest, OwnChildrenOtherThanTheInnerPanelNeverPrint) {
  GridSheet grid;
  auto* stray = grid.Sheet.Add<TPRPanel>(grid.Grid);  // plain panels have no placement rule
  // Without this check the test would pass for the wrong reason if the panel had been sent to the
  // inner panel or nowhere.
  ASSERT_EQ(stray->Parent(), grid.Grid);
  auto* label = grid.Sheet.Add<TPRLabel>(stray);
  label->SetCaption("stray");
  const std::string content = grid.Sheet.Print();
  EXPECT_EQ(content.find("(stray)"), std::string::npos);
  // The label in the inner panel shows that the grid did print, so the missing stray text is not
  // just an empty page.
  EXPECT_NE(content.find("(cell)"), std::string::npos);
}

TEST(PlacementTest, ComponentsGoWhereTheirRulesSendThem) {
  TComponent owner;
  auto* page = owner.MakeOwned<TPRPage>();
  auto* panel = owner.MakeOwned<TPRPanel>();
  panel->SetParent(page);
  auto* grid = owner.MakeOwned<TPRGridPanel>();
  auto* form = owner.MakeOwned<TForm1>();

  auto* layout = owner.MakeOwned<TPRLayoutPanel>();
  layout->SetParent(grid);
  // The grid is not the parent that results: a layout panel given to a grid lands in the grid's
  // inner panel.
  EXPECT_EQ(layout->Parent(), grid->ChildPanel());
  layout->SetParent(page);
  EXPECT_EQ(layout->Parent(), page);
  EXPECT_THROW(layout->SetParent(form), Exception);
  // A refused move leaves the old parent in place; the component is not detached first.
  EXPECT_EQ(layout->Parent(), page);
  // Null is accepted and takes the panel off its parent.
  layout->SetParent(nullptr);
  EXPECT_EQ(layout->Parent(), nullptr);

  auto* innerGrid = owner.MakeOwned<TPRGridPanel>();
  innerGrid->SetParent(grid);
  // Unlike a layout panel or a label, a grid given to another grid stays a direct child and is not
  // passed on to the inner panel.
  EXPECT_EQ(innerGrid->Parent(), grid);
  innerGrid->SetParent(panel);
  EXPECT_THROW(innerGrid->SetParent(form), Exception);
  EXPECT_EQ(innerGrid->Parent(), panel);

  auto* label = owner.MakeOwned<TPRLabel>();
  label->SetParent(grid);
  EXPECT_EQ(label->Parent(), grid->ChildPanel());
  // A known parent is set first, so that the refusals below have something to leave unchanged.
  label->SetParent(panel);
  // The casts give both pointers one type, which the braced list needs. A label may not stand
  // directly on a page, though a layout panel may.
  for (TWinControl* refused : {static_cast<TWinControl*>(page), static_cast<TWinControl*>(form)}) {
    EXPECT_THROW(label->SetParent(refused), Exception);
    EXPECT_EQ(label->Parent(), panel);
  }
}

TEST(PlacementTest, OwningPageAndPageRectangleFollowTheChainOfPanels) {
  TestSheet sheet;
  sheet.Panel->SetBounds(10, 20, 500, 500);
  auto* nested = sheet.Add<TPRPanel>();
  nested->SetBounds(30, 40, 100, 100);
  auto* grid = sheet.Add<TPRGridPanel>(nested);
  grid->SetBounds(5, 6, 60, 60);
  auto* label = sheet.Add<TPRLabel>(grid);
  label->SetBounds(1, 2, 20, 10);

  // The grid's inner panel knows its page as well, and the label reaches the page through it.
  EXPECT_EQ(grid->ChildPanel()->OwningPage(), sheet.Page);
  EXPECT_EQ(label->OwningPage(), sheet.Page);
  // The offsets add up along the chain: 10 + 30 + 5 + 1 = 46 across and 20 + 40 + 6 + 2 = 68 down.
  // The inner panel starts at the grid's corner and adds nothing. The label's size of 20 x 10
  // gives the other two edges.
  EXPECT_EQ(PageRectOf(*label), (TRect{46, 68, 66, 78}));
  EXPECT_EQ(PageRectOf(*sheet.Panel), (TRect{10, 20, 510, 520}));
  EXPECT_EQ(PageAbove(*label), sheet.Page);

  TPRPanel loose;
  EXPECT_EQ(PageAbove(loose), nullptr);
  // Without a parent there is nothing to add, so the result is the panel's own bounds, here the
  // size a new panel starts with.
  EXPECT_EQ(PageRectOf(loose), (TRect{0, 0, 185, 100}));
}

TEST(PlacementTest, ChangesOnAPageAskItsScreenToRepaint) {
  TestSheet sheet;
  std::vector<const TControl*> changed;
  sheet.Page->OnRepaintRequest = [&](TControl& control) { changed.push_back(&control); };
  auto* label = sheet.Add<TPRLabel>();
  label->SetCaption("a");
  label->SetFontSize(0);  // ignored: nothing to repaint
  label->SetFontSize(20);
  auto* grid = sheet.Add<TPRGridPanel>();
  grid->SetColCount(2);
  // Adding the label and the grid asks for nothing; the entries come from the caption, the
  // accepted font size and the column count, each naming the control that changed.
  EXPECT_EQ(changed, (std::vector<const TControl*>{label, label, grid}));
}

}  // namespace

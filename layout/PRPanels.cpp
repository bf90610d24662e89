/*
 * Prints a tree of nested panels by handing each child its rectangle in page coordinates; a child
 * knows only its place in its parent, and each level adds its own corner. Layout panels wrap this
 * in events. Grid panels repeat one inner panel per cell, so layout panels put on a grid are
 * passed on to that inner panel, and aligning keeps it to the size of the first cell.
 */
#include "layout/PRPanels.h"

#include <string>

#include "layout/PRItems.h"
#include "layout/PRPage.h"

namespace {

TRect Shifted(const TRect& r, int dx, int dy) {
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// Panels and grid panels may go on no parent, a panel of any kind or a page.
void CheckPanelParent(const TWinControl* parent) {
  if (parent == nullptr || dynamic_cast<const TPRPanel*>(parent) != nullptr ||
      dynamic_cast<const TPRPage*>(parent) != nullptr)
    return;
  throw Exception("TPRPage can not set on " + parent->ClassName());
}

}  // namespace

// ---- TPRPanel ----------------------------------------------------------------------------------

TPRPanel::TPRPanel() { SetBounds(0, 0, 185, 100); }

void TPRPanel::EmitPanel(TPRCanvas& ACanvas, const TRect& ARect) { EmitChildren(ACanvas, ARect); }

void TPRPanel::EmitChildren(TPRCanvas& ACanvas, const TRect& ARect) {
  for (TControl* child : Controls()) {
    // An item at (10, 5) in a panel printed at (32, 40) lands at (42, 45).
    const TRect r = Shifted(child->BoundsRect(), ARect.Left, ARect.Top);
    if (auto* panel = dynamic_cast<TPRPanel*>(child)) {
      panel->EmitPanel(ACanvas, r);
    } else if (auto* item = dynamic_cast<TPRItem*>(child); item != nullptr && item->Printable()) {
      item->EmitItem(ACanvas, r);
    }
  }
}

TPRPage* TPRPanel::OwningPage() const {
  TWinControl* parent = Parent();
  if (auto* page = dynamic_cast<TPRPage*>(parent)) return page;
  if (auto* panel = dynamic_cast<TPRPanel*>(parent)) return panel->OwningPage();
  throw EInvalidCast("Invalid class typecast");
}

void TPRPanel::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  RequestRepaint(*this);
}

// ---- TPRLayoutPanel ----------------------------------------------------------------------------

void TPRLayoutPanel::EmitPanel(TPRCanvas& ACanvas, const TRect& ARect) {
  if (BeforePrint) BeforePrint(*this, ACanvas, ARect);
  // An exception from a child leaves at once, and AfterPrint is then not called.
  EmitChildren(ACanvas, ARect);
  if (AfterPrint) AfterPrint(*this, ACanvas, ARect);
}

void TPRLayoutPanel::SetParent(TWinControl* parent) {
  CheckPanelParent(parent);
  if (auto* grid = dynamic_cast<TPRGridPanel*>(parent)) parent = grid->ChildPanel();
  TPRPanel::SetParent(parent);
}

// ---- TPRGridPanel ------------------------------------------------------------------------------

TPRGridPanel::TPRGridPanel() : FChildPanel(std::make_unique<TPRChildPanel>()) {
  FChildPanel->SetAlign(alClient);
  FChildPanel->SetParent(this);
}

// The inner panel leaves this panel while this panel is still whole.
TPRGridPanel::~TPRGridPanel() { FChildPanel.reset(); }

void TPRGridPanel::EmitPanel(TPRCanvas& ACanvas, const TRect& ARect) {
  if (BeforePrint) BeforePrint(*this, ACanvas, ARect);
  if (FPrintDirection == pdHorz) {
    for (int row = 0; row < FRowCount; ++row)
      for (int col = 0; col < FColCount; ++col) EmitCell(ACanvas, ARect, col, row);
  } else {
    for (int col = 0; col < FColCount; ++col)
      for (int row = 0; row < FRowCount; ++row) EmitCell(ACanvas, ARect, col, row);
  }
  if (AfterPrint) AfterPrint(*this, ACanvas, ARect);
}

void TPRGridPanel::EmitCell(TPRCanvas& ACanvas, const TRect& gridRect, int ACol, int ARow) {
  // Multiplying before dividing spreads the remainder: at width 185 with 3 columns the offsets are
  // 0, 61 and 123, where a truncated cell width of 61 would put the last at 122.
  const int dx = ACol * Width() / FColCount;
  const int dy = ARow * Height() / FRowCount;
  const TRect cell{gridRect.Left + dx, gridRect.Top + dy, gridRect.Left + FChildPanel->Width() + dx,
                   gridRect.Top + FChildPanel->Height() + dy};
  if (BeforePrintChild) BeforePrintChild(*this, ACanvas, ACol, ARow, cell);
  // The same inner panel prints in each cell, so whatever BeforePrintChild changes in its items
  // shows here and stays for later cells until changed again.
  FChildPanel->EmitPanel(ACanvas, cell);
  if (AfterPrintChild) AfterPrintChild(*this, ACanvas, ACol, ARow, cell);
}

void TPRGridPanel::SetColCount(int value) {
  if (value == FColCount) return;
  // The test for 1 comes first and guards the division. A width of 185 allows 18 columns (10 units
  // each) but not 19 (9 units).
  if (value < 1 || Width() / value < 10) throw Exception("invalid colcount");
  FColCount = value;
  // Without this the inner panel would keep the width of the old count, and cells would overlap or
  // leave gaps.
  Realign();
  RequestRepaint(*this);
}

void TPRGridPanel::SetRowCount(int value) {
  if (value == FRowCount) return;
  if (value < 1 || Height() / value < 10) throw Exception("invalid rowcount");
  FRowCount = value;
  Realign();
  RequestRepaint(*this);
}

void TPRGridPanel::SetParent(TWinControl* parent) {
  CheckPanelParent(parent);
  TPRPanel::SetParent(parent);
}

void TPRGridPanel::AlignControls(TRect& rect) {
  // Only the right and lower edges move in, so the inner panel gets the first cell's size, which
  // EmitCell reuses for the other cells.
  if (FColCount > 1) rect.Right = rect.Left + (rect.Right - rect.Left) / FColCount;
  if (FRowCount > 1) rect.Bottom = rect.Top + (rect.Bottom - rect.Top) / FRowCount;
  TPRPanel::AlignControls(rect);
}

// ---- page rectangles ---------------------------------------------------------------------------

TRect PageRectOf(const TControl& control) {
  const TWinControl* parent = control.Parent();
  // The climb stops at the first parent that is not a panel. For an item inside a grid's inner
  // panel the result is its place in the first cell only.
  if (dynamic_cast<const TPRPanel*>(parent) == nullptr) return control.BoundsRect();
  const TRect parentRect = PageRectOf(*parent);
  return Shifted(control.BoundsRect(), parentRect.Left, parentRect.Top);
}

/*
 * Ties a printable item to the panel that holds it: the parent stored by SetParent is where
 * OwningPage starts its climb, and measuring text works only once that climb reaches a page.
 */
#include "layout/PRItems.h"

#include "layout/PRPage.h"
#include "layout/PRPanels.h"
#include "pdf/PdfDoc.h"
#include "platform/Exception.h"

TPRItem::TPRItem() { SetBounds(0, 0, 100, 30); }

void TPRItem::EmitItem(TPRCanvas&, const TRect&) {}

void TPRItem::SetParent(TWinControl* parent) {
  if (parent != nullptr && dynamic_cast<TPRPanel*>(parent) == nullptr)
    throw Exception("this component must set on TPRPanel");
  // Grid cells print the inner panel alone; an item left on the grid itself would not appear.
  if (auto* grid = dynamic_cast<TPRGridPanel*>(parent)) parent = grid->ChildPanel();
  TGraphicControl::SetParent(parent);
}

TPRPage* TPRItem::OwningPage() const {
  auto* panel = dynamic_cast<TPRPanel*>(Parent());
  if (panel == nullptr) throw EInvalidCast("Invalid class typecast");
  return panel->OwningPage();
}

TPdfCanvas* TPRItem::MeasuringCanvas() const { return OwningPage()->MeasuringDoc()->GetCanvas(); }

void TPRItem::Repaint() { RequestRepaint(*this); }

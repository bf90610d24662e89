/*
 * Lays out a page inside its margins, prints it, and links a control back to the page above it.
 * Printing sizes the PDF page, runs the page event and then prints the panels; repaint requests
 * travel the other way, up the chain of panels to the page's handler.
 */
#include "layout/PRPage.h"

#include "layout/PRPanels.h"
#include "layout/PReport.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"

TPRPage::TPRPage() : FMeasuringDoc(std::make_unique<TPdfDoc>()) {
  SetBounds(0, 0, 596, 842);
  SetFrameWidth(1);
  FMeasuringDoc->OpenMeasuringDocument();
}

TPRPage::~TPRPage() = default;

void TPRPage::EmitPage(TPRCanvas& ACanvas) {
  TPdfCanvas& canvas = ACanvas.Target();
  // The size must be set first, because labels flip their y coordinates with the media height.
  canvas.SetMediaHeight(Height());
  canvas.SetMediaWidth(Width());
  if (OnPrintPage) OnPrintPage(*this, ACanvas);
  for (TControl* child : Controls())
    if (auto* panel = dynamic_cast<TPRPanel*>(child)) panel->EmitPanel(ACanvas, child->BoundsRect());
}

void TPRPage::AlignControls(TRect& rect) {
  rect.Left += FMarginLeft;
  rect.Top += FMarginTop;
  rect.Right -= FMarginRight;
  rect.Bottom -= FMarginBottom;
  TWinControl::AlignControls(rect);
}

// Half the width bounds every margin, the top and bottom ones too.
void TPRPage::SetMargin(int& margin, int value) {
  // At the default width of 596 the largest margin accepted is 297.
  if (value == margin || value < 0 || value >= Width() / 2) return;
  margin = value;
  Realign();
}

TPRPage* PageAbove(TControl& control) {
  if (auto* page = dynamic_cast<TPRPage*>(&control)) return page;
  TWinControl* parent = control.Parent();
  while (parent != nullptr) {
    if (auto* page = dynamic_cast<TPRPage*>(parent)) return page;
    // A container that is neither page nor panel ends the climb, even if a page lies above it.
    if (dynamic_cast<TPRPanel*>(parent) == nullptr) return nullptr;
    parent = parent->Parent();
  }
  return nullptr;
}

void RequestRepaint(TControl& control) {
  TPRPage* page = PageAbove(control);
  if (page != nullptr && page->OnRepaintRequest) page->OnRepaintRequest(control);
}

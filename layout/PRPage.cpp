/*
 * Prints and paints one page and links the components on it to the screen. Printing sets the PDF
 * page's size, runs the event, then hands each panel its bounds, from which the panels derive the
 * rectangles of what lies below them. Margins act through alignment alone: a new margin realigns
 * the children, and AlignControls takes the margins off before the base class places anything.
 * Repaint requests go the other way, up the parent chain to the page's callback.
 */
#include "layout/PRPage.h"

#include <string>

#include "layout/PRPanels.h"
#include "layout/PReport.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"

namespace {

constexpr TColor kFrameShadow = clGray;
constexpr TColor kRulerColor = clSilver;

// The raised 1-unit frame of a panel control: light along the top and left, shadow along the
// bottom and right.
void PaintRaisedFrame(TLayoutPainter& painter, int width, int height) {
  const TLayoutPen light{clWhite, 1, psSolid};
  const TLayoutPen shadow{kFrameShadow, 1, psSolid};
  painter.DrawLine({0, 0}, {width - 1, 0}, light);
  painter.DrawLine({0, 0}, {0, height - 1}, light);
  painter.DrawLine({0, height - 1}, {width - 1, height - 1}, shadow);
  painter.DrawLine({width - 1, 0}, {width - 1, height - 1}, shadow);
}

// The figures 0, 1, 2, ... at every centimetre of screen along the top and the left edge.
void PaintRulers(TLayoutPainter& painter, int width, int height) {
  TLayoutFont font = PageScreenFont();
  font.Color = kRulerColor;
  for (int n = 0;; ++n) {
    // Multiplying before dividing keeps the rounding error under one unit for each figure; adding
    // up a rounded step would let it grow along the edge.
    const int x = n * GridPitch / 10 + 1;
    if (x >= width) break;
    painter.DrawText(x, 1, std::to_string(n), font);
  }
  for (int n = 0;; ++n) {
    const int y = n * GridPitch / 10 + 1;
    if (y >= height) break;
    painter.DrawText(1, y, std::to_string(n), font);
  }
}

}  // namespace

TLayoutFont PageScreenFont() { return TLayoutFont{"MS Sans Serif", 8, false, false, 0}; }

TPRPage::TPRPage() : FMeasuringDoc(std::make_unique<TPdfDoc>()) {
  SetBounds(0, 0, 596, 842);
  SetFrameWidth(1);
  FMeasuringDoc->OpenMeasuringDocument();
}

// Defined here because the header only declares TPdfDoc, and unique_ptr needs the complete type to
// delete it.
TPRPage::~TPRPage() = default;

void TPRPage::EmitPage(TPRCanvas& ACanvas) {
  TPdfCanvas& canvas = ACanvas.Target();
  // The size is set before the event and the panels run, because text is flipped to PDF
  // coordinates with the current page's height.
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
  // At the initial width of 596 the limit is 298, so 297 is the largest margin accepted.
  if (value == margin || value < 0 || value >= Width() / 2) return;
  margin = value;
  Realign();
}

void TPRPage::Paint(TLayoutPainter& painter) {
  PaintRaisedFrame(painter, Width(), Height());
  // Inset by one unit on each side to spare the frame drawn just before.
  painter.FillRect({1, 1, Width() - 1, Height() - 1}, clWhite);
  DrawLayoutGrid(painter, Width(), Height(), 0, 0);
  PaintRulers(painter, Width(), Height());
  if (!Name().empty()) painter.DrawText(4, 4, Name(), PageScreenFont());
}

TPRPage* PageAbove(TControl& control) {
  if (auto* page = dynamic_cast<TPRPage*>(&control)) return page;
  TWinControl* parent = control.Parent();
  while (parent != nullptr) {
    if (auto* page = dynamic_cast<TPRPage*>(parent)) return page;
    // A parent that is neither page nor panel ends the search, even if a page lies further up.
    if (dynamic_cast<TPRPanel*>(parent) == nullptr) return nullptr;
    parent = parent->Parent();
  }
  return nullptr;
}

void RequestRepaint(TControl& control) {
  TPRPage* page = PageAbove(control);
  if (page != nullptr && page->OnRepaintRequest) page->OnRepaintRequest(control);
}

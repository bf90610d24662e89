#pragma once
// The page component: one PDF page of a designed sheet. Its size in layout units is the size of
// the PDF page in points, with no scaling; its panels are aligned inside its 1-unit frame and its
// four margins. Rendering the page (TPReport::RenderPage) sets the PDF page's size and prints the
// panels on it.
//
// Page coordinates, used by everything that prints: origin at the page's top-left corner, x to the
// right, y downwards, one unit per PDF point. A layout y lies at PDF y = page height - y.

#include <functional>
#include <memory>

#include "platform/Control.h"

class TPdfDoc;
class TPRCanvas;
class TPRPage;

// Called while the page prints, before its panels.
using TPRPrintPageEvent = std::function<void(TPRPage& Sender, TPRCanvas& ACanvas)>;

class TPRPage : public TWinControl {
public:
  // 596 x 842, a frame 1 unit wide, margins 32, and an open measuring document.
  TPRPage();
  ~TPRPage() override;
  std::string ClassName() const override { return "TPRPage"; }

  // Gives the current PDF page of `ACanvas` the size of this component (MediaBox [0 0 Width
  // Height]), calls OnPrintPage, then prints each child panel, in control order, at its bounds.
  // Children that are not panels are skipped. Errors of the event and of the panels pass through,
  // and the rest of the page is not printed. Throws EPdfInvalidOperation when no page is being
  // printed.
  void EmitPage(TPRCanvas& ACanvas);

  // A private document of one page whose canvas measures text and writes nothing; labels use it
  // to measure their captions (TPRLabel::GetTextWidth). Owned by the page.
  TPdfDoc* MeasuringDoc() const { return FMeasuringDoc.get(); }

  // Margins, inside the frame. A value equal to the current one, a negative one, or one not less
  // than Width div 2 (for the top and bottom margins as well) is ignored; otherwise it is stored
  // and the children are aligned again.
  int MarginTop() const { return FMarginTop; }
  int MarginLeft() const { return FMarginLeft; }
  int MarginRight() const { return FMarginRight; }
  int MarginBottom() const { return FMarginBottom; }
  void SetMarginTop(int value) { SetMargin(FMarginTop, value); }
  void SetMarginLeft(int value) { SetMargin(FMarginLeft, value); }
  void SetMarginRight(int value) { SetMargin(FMarginRight, value); }
  void SetMarginBottom(int value) { SetMargin(FMarginBottom, value); }

  TPRPrintPageEvent OnPrintPage;
  // Called when a component on this page changed what it shows (the page itself included), so
  // that the screen can paint it again.
  std::function<void(TControl& changed)> OnRepaintRequest;

protected:
  // Aligns the children inside `rect` less the four margins.
  void AlignControls(TRect& rect) override;

private:
  void SetMargin(int& margin, int value);

  std::unique_ptr<TPdfDoc> FMeasuringDoc;
  int FMarginTop = 32;
  int FMarginLeft = 32;
  int FMarginRight = 32;
  int FMarginBottom = 32;
};

// The page that `control` lies on, through its chain of panels (the control itself when it is a
// page), or nullptr when that chain leads to no page.
TPRPage* PageAbove(TControl& control);

// Asks the screen to paint `control` again, through the OnRepaintRequest of its page; nothing
// happens for a control on no page.
void RequestRepaint(TControl& control);

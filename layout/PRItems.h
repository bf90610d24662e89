#pragma once
// Printable items: the leaves of a sheet (labels, rectangles and lines, pictures). Each sits on a
// panel; when the panel prints, the item receives its rectangle in page coordinates and writes its
// own drawing operators into the current page.

#include "platform/Control.h"

class TPdfCanvas;
class TPRCanvas;
class TPRPage;

class TPRItem : public TGraphicControl {
public:
  // 100 x 30, printable.
  TPRItem();
  std::string ClassName() const override { return "TPRItem"; }

  // A panel prints only printable items; visibility does not matter.
  bool Printable() const { return FPrintable; }
  void SetPrintable(bool printable) { FPrintable = printable; }

  // Writes the item's operators for its page rectangle `ARect`; the base writes nothing.
  virtual void EmitItem(TPRCanvas& ACanvas, const TRect& ARect);

  // The parent must be none or a panel; an item given a grid panel goes into its ChildPanel.
  // Throws Exception "this component must set on TPRPanel" otherwise; the parent is then
  // unchanged.
  void SetParent(TWinControl* parent) override;

  // The page above the item's panel, never nullptr. Throws EInvalidCast "Invalid class typecast"
  // when the item is not on a panel that lies on a page.
  TPRPage* OwningPage() const;
  // The canvas of that page's measuring document (measures, never writes), not owned. Throws as
  // OwningPage.
  TPdfCanvas* MeasuringCanvas() const;

protected:
  // Asks the screen to show the item again after a change.
  void Repaint();

private:
  bool FPrintable = true;
};

#pragma once
// Panels: the containers of a page. A panel prints its children at their places on the page:
// panels inside it print their own children, printable items (PRItems.h) print themselves. A
// layout panel adds events around its printing; a grid panel prints one inner panel once per cell
// of a grid.
//
// Children print in control order: items in the order they were put in, then panels in the order
// they were put in. That is the order of the drawing operators in the page's content, so later
// children paint over earlier ones. Visibility does not matter to printing.

#include <functional>
#include <memory>

#include "platform/Color.h"
#include "platform/Control.h"
#include "platform/Exception.h"

class TPRCanvas;
class TPRPage;
class TPRPanel;
class TPRGridPanel;
class TPRChildPanel;

// A control that is not of the class that an operation takes it for.
class EInvalidCast : public Exception {
  using Exception::Exception;
};

using TPRPrintPanelEvent = std::function<void(TPRPanel& Sender, TPRCanvas& ACanvas, const TRect& Rect)>;
using TPRPrintChildPanelEvent =
    std::function<void(TPRGridPanel& Sender, TPRCanvas& ACanvas, int ACol, int ARow, const TRect& Rect)>;

enum TPrintDirection { pdHorz, pdVert };

class TPRPanel : public TWinControl {
public:
  // 185 x 100, no frame, white.
  TPRPanel();
  std::string ClassName() const override { return "TPRPanel"; }

  // Prints the children, `ARect` being this panel's rectangle in page coordinates: each child
  // panel prints at its bounds shifted by ARect's top-left corner, and so does each item whose
  // Printable is true. Errors raised by the children pass through.
  virtual void EmitPanel(TPRCanvas& ACanvas, const TRect& ARect);

  // The page above this panel, never nullptr. Throws EInvalidCast "Invalid class typecast" when
  // the chain of parents does not lead through panels to a page.
  TPRPage* OwningPage() const;

  // The background colour on screen.
  TColor Color() const { return FColor; }
  void SetColor(TColor color);

protected:
  // The steps of EmitPanel that every panel shares.
  void EmitChildren(TPRCanvas& ACanvas, const TRect& ARect);

private:
  TColor FColor = clWhite;
};

// The inner panel of a grid panel; it adds nothing.
class TPRChildPanel : public TPRPanel {
public:
  std::string ClassName() const override { return "TPRChildPanel"; }
};

// A panel with events before and after its children print.
class TPRLayoutPanel : public TPRPanel {
public:
  std::string ClassName() const override { return "TPRLayoutPanel"; }

  // BeforePrint, the children, AfterPrint, each event called with this panel's page rectangle.
  void EmitPanel(TPRCanvas& ACanvas, const TRect& ARect) override;

  // The parent must be none, a panel of any kind or a page; a grid panel passes the layout panel
  // on to its ChildPanel. Throws Exception "TPRPage can not set on <class name of the parent>"
  // otherwise; the parent is then unchanged.
  void SetParent(TWinControl* parent) override;

  TPRPrintPanelEvent BeforePrint;
  TPRPrintPanelEvent AfterPrint;
};

// A panel that prints its inner panel, ChildPanel, once per cell of a grid of ColCount columns
// and RowCount rows, moved to the cell. What is put into a grid panel goes into ChildPanel, which
// fills the first cell.
class TPRGridPanel : public TPRPanel {
public:
  // One cell, printed row by row; ChildPanel made and aligned to fill the first cell.
  TPRGridPanel();
  ~TPRGridPanel() override;
  std::string ClassName() const override { return "TPRGridPanel"; }

  // BeforePrint, every cell (EmitCell) in PrintDirection's order, AfterPrint. pdHorz prints row by
  // row, pdVert column by column. The grid panel's own children other than ChildPanel never print.
  void EmitPanel(TPRCanvas& ACanvas, const TRect& ARect) override;
  // Prints ChildPanel in cell (ACol, ARow) of the grid whose page rectangle is `gridRect`: moved
  // by (ACol * Width div ColCount, ARow * Height div RowCount), between BeforePrintChild and
  // AfterPrintChild.
  void EmitCell(TPRCanvas& ACanvas, const TRect& gridRect, int ACol, int ARow);

  // The counts. An equal value is ignored. Throws Exception "invalid colcount" ("invalid
  // rowcount") for a value below 1 or one that makes a cell less than 10 units wide (high), that
  // is Width div value < 10 (Height div value < 10); the count is then unchanged. Otherwise the
  // children are aligned again.
  int ColCount() const { return FColCount; }
  void SetColCount(int value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int value);

  TPrintDirection PrintDirection() const { return FPrintDirection; }
  void SetPrintDirection(TPrintDirection direction) { FPrintDirection = direction; }

  // The inner panel, owned by the grid panel.
  TPRChildPanel* ChildPanel() const { return FChildPanel.get(); }

  // The same rule and message as for a layout panel, but a grid panel given a grid panel is put
  // on that grid panel itself.
  void SetParent(TWinControl* parent) override;

  TPRPrintPanelEvent BeforePrint;
  TPRPrintPanelEvent AfterPrint;
  TPRPrintChildPanelEvent BeforePrintChild;
  TPRPrintChildPanelEvent AfterPrintChild;

protected:
  // Aligns in the first cell only.
  void AlignControls(TRect& rect) override;

private:
  std::unique_ptr<TPRChildPanel> FChildPanel;
  int FColCount = 1;
  int FRowCount = 1;
  TPrintDirection FPrintDirection = pdHorz;
};

// The rectangle of `control` in page coordinates, reached through its chain of panels; for a
// control whose parent is not a panel, its own bounds: where a program that shows the sheet on
// screen draws it.
TRect PageRectOf(const TControl& control);

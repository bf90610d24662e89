#pragma once
// Controls: components with a place on screen. A control has a parent (a windowed control, or
// none), bounds relative to its parent's top-left corner, a visibility flag and an alignment.
//
// Two kinds of control exist. Windowed controls (TWinControl: panels, pages) can hold children;
// non-windowed ones (TGraphicControl: labels, shapes, pictures) cannot. A windowed control keeps
// its children in control order: first its non-windowed children in the order they were put in,
// then its windowed children in the order they were put in. That order is the painting order:
// later children paint over earlier ones.
//
// The parent link is not ownership: a control's lifetime is decided by its owner (TComponent).
// A control that dies leaves its parent's list; a windowed control that dies leaves its
// remaining children without a parent.
//
// Alignment. Children whose Align is not alNone are laid out by their parent inside the parent's
// align rectangle: the client rectangle inset by the parent's frame on every side, which a class
// may shrink further (AlignControls). Visible children are placed class by class, alTop first,
// then alBottom, alLeft, alRight and alClient: a top child takes the rectangle's full width at its
// top edge and keeps its height, and so on; a client child fills what is left. The layout runs
// again whenever the parent's size or frame changes, a child is put in or taken out, or an aligned
// child changes its bounds, visibility or alignment; classes whose own rules change (margins,
// counts) call Realign.

#include <string>
#include <vector>

#include "platform/Component.h"

// A rectangle in integer units; Right and Bottom lie just outside it.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TWinControl;

class TControl : public TComponent {
public:
  // Leaves the parent's list (the parent aligns its children again).
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  // True for windowed controls, the ones that can hold children.
  virtual bool IsWindowed() const { return false; }

  TWinControl* Parent() const { return FParent; }
  // Puts the control at the end of its kind's list in `parent` (nullptr: in no parent), taking
  // it out of its old parent first; both parents align their children again. Throws
  // EInvalidOperation "A control cannot be its own parent or the parent of its parent" when
  // `parent` is the control itself or lies inside it; the parent is then unchanged.
  // Classes with placement rules override this to check or redirect the proposed parent and then
  // call the base; the override is not reached from a constructor.
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
  void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
  void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
  void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }
  // Moves and sizes the control in its parent's coordinates; a negative size becomes 0. An
  // aligned control is laid out again by its parent, which may override the new bounds. Throws
  // EInvalidOperation "Control bounds out of range: <left>, <top>, <width> x <height>" for a value
  // beyond MaxCoordinate either way; the bounds are then unchanged.
  static constexpr int MaxCoordinate = 1 << 24;
  virtual void SetBounds(int left, int top, int width, int height);
  // (Left, Top, Left + Width, Top + Height).
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

  // Visibility decides painting and alignment only: an invisible aligned child takes no room.
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);

  // The client area in the control's own coordinates, (0, 0, Width, Height) unless a class says
  // otherwise.
  virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

protected:
  TControl() = default;

private:
  friend class TWinControl;
  void Detach();
  void AskParentToRealign(bool wasAligned);

  TWinControl* FParent = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  bool FVisible = true;
  TAlign FAlign = alNone;
};

// A control that can hold children.
class TWinControl : public TControl {
public:
  TWinControl() = default;
  // Leaves every remaining child without a parent, then leaves its own parent.
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }
  bool IsWindowed() const override { return true; }

  void SetBounds(int left, int top, int width, int height) override;

  // The children in control order (non-windowed ones first, see the top of this file).
  int ControlCount() const { return static_cast<int>(FNonWindowed.size() + FWindowed.size()); }
  // Throws EListError for an index outside 0 .. ControlCount() - 1.
  TControl* Control(int index) const;
  std::vector<TControl*> Controls() const;
  // True when `control` is this control or lies anywhere inside it.
  bool ContainsControl(const TControl* control) const;

  // The frame's width, by which the align rectangle is inset on every side (0 at first). A
  // negative width becomes 0.
  int FrameWidth() const { return FFrame; }
  void SetFrameWidth(int width);

  // Lays the aligned children out again in AlignRect().
  void Realign();
  // The rectangle that Realign hands to AlignControls: the client rectangle inset by the frame.
  TRect AlignRect() const;

protected:
  // Places the visible aligned children inside `rect`, consuming it as it goes. A class that
  // aligns in a smaller rectangle shrinks `rect` and then calls this base.
  virtual void AlignControls(TRect& rect);

private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  std::vector<TControl*> FNonWindowed;
  std::vector<TControl*> FWindowed;
  int FFrame = 0;
  bool FAligning = false;
};

// A control that cannot hold children (labels, shapes, pictures).
class TGraphicControl : public TControl {
public:
  TGraphicControl() = default;
  std::string ClassName() const override { return "TGraphicControl"; }
};

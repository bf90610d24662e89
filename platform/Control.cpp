#include "platform/Control.h"

#include <algorithm>
#include <string>

#include "platform/Exception.h"

namespace {

// Sets a flag for the length of a scope, also when an exception leaves it.
class TFlagScope {
public:
  explicit TFlagScope(bool& flag) : FFlag(flag), FPrevious(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = FPrevious; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
  bool FPrevious;
};

// The order in which the children of one alignment class take their place: the one nearest to
// the edge they stick to goes first; ties keep the control order.
bool ComesFirst(TAlign align, const TControl* a, const TControl* b) {
  switch (align) {
    case alTop:
      return a->Top() < b->Top();
    case alBottom:
      return a->Top() + a->Height() > b->Top() + b->Height();
    case alLeft:
      return a->Left() < b->Left();
    case alRight:
      return a->Left() + a->Width() > b->Left() + b->Width();
    default:
      return false;
  }
}

// Places one child and takes the room it used out of `rect`.
void PlaceAligned(TControl* c, TRect& rect) {
  switch (c->Align()) {
    case alTop:
      c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
      rect.Top = std::min(rect.Bottom, rect.Top + c->Height());
      break;
    case alBottom:
      c->SetBounds(rect.Left, rect.Bottom - c->Height(), rect.Width(), c->Height());
      rect.Bottom = std::max(rect.Top, rect.Bottom - c->Height());
      break;
    case alLeft:
      c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
      rect.Left = std::min(rect.Right, rect.Left + c->Width());
      break;
    case alRight:
      c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), rect.Height());
      rect.Right = std::max(rect.Left, rect.Right - c->Width());
      break;
    case alClient:
      c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
      break;
    case alNone:
      break;
  }
}

bool Erase(std::vector<TControl*>& list, const TControl* control) {
  auto it = std::find(list.begin(), list.end(), control);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

// ---- TControl ----------------------------------------------------------------------------------

TControl::~TControl() { Detach(); }

void TControl::Detach() {
  if (FParent != nullptr) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (parent != nullptr && IsWindowed() && static_cast<const TWinControl*>(this)->ContainsControl(parent))
    throw EInvalidOperation("A control cannot be its own parent or the parent of its parent");
  Detach();
  if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Bounds are points of a page; every parent adds its offset to them while a sheet prints, so
  // they must stay far enough inside int for those sums (sixty nested panels at the limit fit).
  for (int value : {left, top, width, height})
    if (value < -MaxCoordinate || value > MaxCoordinate)
      throw EInvalidOperation("Control bounds out of range: " + std::to_string(left) + ", " +
                              std::to_string(top) + ", " + std::to_string(width) + " x " +
                              std::to_string(height));
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  FLeft = left, FTop = top, FWidth = width, FHeight = height;
  AskParentToRealign(FAlign != alNone);
}

void TControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  AskParentToRealign(FAlign != alNone);
}

void TControl::SetAlign(TAlign align) {
  if (align == FAlign) return;
  const bool wasAligned = FAlign != alNone;
  FAlign = align;
  AskParentToRealign(wasAligned);
}

// The parent's own layout pass moves its children; those moves must not start another pass.
void TControl::AskParentToRealign(bool wasAligned) {
  if (FParent == nullptr || FParent->FAligning) return;
  if (wasAligned || FAlign != alNone) FParent->Realign();
}

// ---- TWinControl -------------------------------------------------------------------------------

TWinControl::~TWinControl() {
  for (TControl* c : FNonWindowed) c->FParent = nullptr;
  for (TControl* c : FWindowed) c->FParent = nullptr;
  FNonWindowed.clear();
  FWindowed.clear();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  const bool resized = std::max(width, 0) != Width() || std::max(height, 0) != Height();
  TControl::SetBounds(left, top, width, height);
  if (resized) Realign();
}

TControl* TWinControl::Control(int index) const {
  if (index < 0 || index >= ControlCount()) throw EListError::IndexOutOfBounds(index);
  const auto i = static_cast<std::size_t>(index);
  return i < FNonWindowed.size() ? FNonWindowed[i] : FWindowed[i - FNonWindowed.size()];
}

std::vector<TControl*> TWinControl::Controls() const {
  std::vector<TControl*> all = FNonWindowed;
  all.insert(all.end(), FWindowed.begin(), FWindowed.end());
  return all;
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c != nullptr; c = c->FParent)
    if (c == this) return true;
  return false;
}

void TWinControl::SetFrameWidth(int width) {
  width = std::max(width, 0);
  if (width == FFrame) return;
  FFrame = width;
  Realign();
}

TRect TWinControl::AlignRect() const {
  const TRect client = ClientRect();
  return {client.Left + FFrame, client.Top + FFrame, client.Right - FFrame, client.Bottom - FFrame};
}

void TWinControl::Realign() {
  TRect rect = AlignRect();
  AlignControls(rect);
}

void TWinControl::AlignControls(TRect& rect) {
  TFlagScope aligning(FAligning);
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> group;
    for (TControl* c : Controls())
      if (c->Visible() && c->Align() == align) group.push_back(c);
    std::stable_sort(group.begin(), group.end(),
                     [align](const TControl* a, const TControl* b) { return ComesFirst(align, a, b); });
    for (TControl* c : group) PlaceAligned(c, rect);
  }
}

void TWinControl::InsertControl(TControl* control) {
  (control->IsWindowed() ? FWindowed : FNonWindowed).push_back(control);
  control->FParent = this;
  Realign();
}

// Searches both lists: a control that is being destroyed no longer knows its own kind.
void TWinControl::RemoveControl(TControl* control) {
  if (!Erase(FNonWindowed, control)) Erase(FWindowed, control);
  control->FParent = nullptr;
  Realign();
}

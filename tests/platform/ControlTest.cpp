/*
 * Checks where controls end up and which lists they belong to. The tests build small trees with
 * two separate links, MakeOwned for the owner and SetParent for the parent, then change bounds,
 * margins, alignment or visibility and read BoundsRect back. No test asks for a new layout itself:
 * each change has to realign the children affected, down through nested parents.
 */
#include "platform/Control.h"

#include <array>
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/support/ExpectThrow.h"

namespace {

class Box : public TWinControl {
public:
  std::string ClassName() const override { return "TBox"; }
};
class Item : public TGraphicControl {
public:
  std::string ClassName() const override { return "TItem"; }
};

// Aligns its children inside margins, as a page does.
class MarginBox : public TWinControl {
public:
  void SetMargins(int left, int top, int right, int bottom) {
    FMargins = {left, top, right, bottom};
    // Moves the children at once; the tests read their new bounds right after SetMargins, with no
    // other call in between.
    Realign();
  }

protected:
  void AlignControls(TRect& rect) override {
    // The rectangle is narrowed before the base class aligns anything, so the children are laid
    // out inside the margins. With {1, 1, 793, 1128} and margins 32, 32, 32, 20 it becomes {33,
    // 33, 761, 1108}, which is 728 x 1075.
    rect = {rect.Left + FMargins.Left, rect.Top + FMargins.Top, rect.Right - FMargins.Right,
            rect.Bottom - FMargins.Bottom};
    TWinControl::AlignControls(rect);
  }

private:
  TRect FMargins;
};

// TRect holds edges, while the expectations are easier to read as sizes: Bounds(33, 33, 728, 1075)
// has its right edge at 761.
TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// A parent adds its offset to its children's bounds while a sheet prints: values near the ends of
// int would overflow there, so bounds keep within MaxCoordinate.
TEST(Control, BoundsBeyondTheCoordinateRangeAreRefused) {
  const int limit = TControl::MaxCoordinate;
  Item control;
  // The limit itself is still accepted, for positions and sizes alike; the right edge is then
  // -limit + limit = 0.
  control.SetBounds(-limit, -limit, limit, limit);
  EXPECT_EQ(control.BoundsRect().Right, 0);
  // Each case puts a single value out of range. The last one shows that a size below -limit is
  // refused, although a small negative size is turned into 0.
  for (auto [left, top, width, height] : {std::array{limit + 1, 0, 1, 1}, std::array{0, INT_MIN, 1, 1},
                                          std::array{0, 0, INT_MAX, 1}, std::array{0, 0, 1, -limit - 1}}) {
    SCOPED_TRACE(testing::Message() << left << ", " << top << ", " << width << " x " << height);
    EXPECT_THROW(control.SetBounds(left, top, width, height), EInvalidOperation);
    // A refused call changes nothing, so the bounds set before the loop are still there after each
    // case.
    EXPECT_EQ(control.Left(), -limit);
    EXPECT_EQ(control.Width(), limit);
  }
  EXPECT_THROW_MSG(control.SetLeft(INT_MAX), EInvalidOperation,
                   "Control bounds out of range: 2147483647, -16777216, 16777216 x 16777216");
}

TEST(Control, ChildrenKeepTheToolkitsControlOrder) {
  Box form;
  Box* panel = form.MakeOwned<Box>();
  Item* a = form.MakeOwned<Item>();
  Box* b = form.MakeOwned<Box>();
  Item* c = form.MakeOwned<Item>();
  Box* d = form.MakeOwned<Box>();
  // Windowed and graphic children go in mixed. The list keeps the graphic ones in front and the
  // windowed ones behind, each group in the order of arrival, so b, a, d, c is read back as a, c,
  // b, d.
  for (TControl* child : std::vector<TControl*>{b, a, d, c}) child->SetParent(panel);
  EXPECT_EQ(panel->Controls(), (std::vector<TControl*>{a, c, b, d}));
  EXPECT_EQ(panel->Control(2), b);
  EXPECT_THROW_MSG(panel->Control(4), EListError, "List index out of bounds (4)");

  a->SetParent(&form);
  a->SetParent(panel);  // back in, at the end of the non-windowed ones
  EXPECT_EQ(panel->Controls(), (std::vector<TControl*>{c, a, b, d}));
  EXPECT_EQ(a->Parent(), panel);
  a->SetParent(nullptr);
  EXPECT_EQ(panel->ControlCount(), 3);
}

TEST(Control, LifetimeFollowsTheOwnerNotTheParent) {
  Box form;
  Box* panel = form.MakeOwned<Box>();
  Item* item = form.MakeOwned<Item>();
  Box* inner = form.MakeOwned<Box>();
  item->SetParent(panel);
  inner->SetParent(panel);

  delete item;  // a destroyed child leaves its parent's list
  EXPECT_EQ(panel->Controls(), std::vector<TControl*>{inner});

  std::unique_ptr<TComponent> released = form.RemoveComponent(panel);
  released.reset();  // a destroyed parent leaves its children without a parent
  EXPECT_EQ(inner->Parent(), nullptr);
  // The form owned three components: item was deleted and panel released, which leaves inner.
  // Losing its parent did not cost inner its owner.
  EXPECT_EQ(form.ComponentCount(), 1);
  inner->SetParent(&form);
}

TEST(Control, RefusesAParentInsideItself) {
  Box outer;
  Box* inner = outer.MakeOwned<Box>();
  inner->SetParent(&outer);
  const char* message = "A control cannot be its own parent or the parent of its parent";
  EXPECT_THROW_MSG(outer.SetParent(&outer), EInvalidOperation, message);
  // inner already sits in outer, so this would close a loop of parents.
  EXPECT_THROW_MSG(outer.SetParent(inner), EInvalidOperation, message);
  EXPECT_EQ(outer.Parent(), nullptr);
  EXPECT_EQ(inner->Parent(), &outer);
}

TEST(Control, AClientChildFillsTheRectangleLessFrameAndMargins) {
  MarginBox page;
  page.SetBounds(938, 192, 794, 1129);
  page.SetFrameWidth(1);
  page.SetMargins(32, 32, 32, 20);
  // AlignRect takes off the frame but not the margins, and counts from the page's own corner
  // instead of its position: 794 - 1 = 793 and 1129 - 1 = 1128.
  EXPECT_EQ(page.AlignRect(), (TRect{1, 1, 793, 1128}));

  Box* panel = page.MakeOwned<Box>();
  panel->SetBounds(5, 5, 10, 10);
  panel->SetAlign(alClient);
  panel->SetParent(&page);
  EXPECT_EQ(panel->BoundsRect(), Bounds(33, 33, 728, 1075));

  panel->SetBounds(0, 0, 50, 50);  // an aligned child is put back in place
  EXPECT_EQ(panel->BoundsRect(), Bounds(33, 33, 728, 1075));
  page.SetMargins(10, 10, 10, 10);
  // Frame 1 plus margin 10 gives 11 on each side, so the width is 794 - 22 = 772 and the height
  // 1129 - 22 = 1107.
  EXPECT_EQ(panel->BoundsRect(), Bounds(11, 11, 772, 1107));
  page.SetWidth(600);
  EXPECT_EQ(panel->BoundsRect(), Bounds(11, 11, 578, 1107));
  page.SetFrameWidth(0);
  EXPECT_EQ(panel->BoundsRect(), Bounds(10, 10, 580, 1109));

  panel->SetAlign(alNone);  // keeps where it was put last
  page.SetWidth(700);
  EXPECT_EQ(panel->BoundsRect(), Bounds(10, 10, 580, 1109));

  page.SetMargins(400, 0, 400, 0);  // margins wider than the page leave an empty rectangle
  panel->SetAlign(alClient);
  // 700 - 400 - 400 is -100, which must reach the child as 0 and not as a negative width.
  EXPECT_EQ(panel->Width(), 0);
}

TEST(Control, EdgeAlignedChildrenTakeTheirRoomInTurn) {
  Box form;
  form.SetBounds(0, 0, 200, 100);
  struct Child {
    TAlign Align;
    TRect Start;
    TRect Expected;
  };
  // The room is shared out by alignment and not by the order of this list, where the client comes
  // first. Top and bottom take the full width, 10 and 20 high, leaving 70; left and right take 30
  // and 40 of that band, leaving 130 for the client. An edge child keeps only its thickness from
  // its start bounds.
  const Child children[] = {
      {alClient, Bounds(0, 0, 1, 1), Bounds(30, 10, 130, 70)},
      {alRight, Bounds(0, 0, 40, 7), Bounds(160, 10, 40, 70)},
      {alBottom, Bounds(0, 0, 9, 20), Bounds(0, 80, 200, 20)},
      {alLeft, Bounds(0, 0, 30, 9), Bounds(0, 10, 30, 70)},
      {alTop, Bounds(0, 0, 9, 10), Bounds(0, 0, 200, 10)},
      {alNone, Bounds(3, 4, 5, 6), Bounds(3, 4, 5, 6)},
  };
  std::vector<Item*> items;
  for (const Child& c : children) {
    Item* item = form.MakeOwned<Item>();
    item->SetBounds(c.Start.Left, c.Start.Top, c.Start.Width(), c.Start.Height());
    item->SetAlign(c.Align);
    item->SetParent(&form);
    items.push_back(item);
  }
  // Compared only once all children are in, because each new one changes the room left for those
  // before it.
  for (std::size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(items[i]->BoundsRect(), children[i].Expected) << "child " << i;

  items[4]->SetVisible(false);  // an invisible top child gives its room back
  EXPECT_EQ(items[0]->BoundsRect(), Bounds(30, 0, 130, 80));
  items[4]->SetVisible(true);
  items[4]->SetParent(nullptr);  // so does one taken out
  EXPECT_EQ(items[0]->BoundsRect(), Bounds(30, 0, 130, 80));
  items[3]->SetAlign(alNone);
  // The former left child no longer takes its 30, so the client grows from 130 to 160 and starts
  // at 0.
  EXPECT_EQ(items[0]->BoundsRect(), Bounds(0, 0, 160, 80));
}

TEST(Control, TopChildrenStackInTheOrderOfTheirPositions) {
  Box form;
  form.SetBounds(0, 0, 100, 100);
  Item* first = form.MakeOwned<Item>();
  Item* second = form.MakeOwned<Item>();
  first->SetHeight(30);
  second->SetHeight(20);
  for (Item* item : {first, second}) {
    item->SetAlign(alTop);
    item->SetParent(&form);
  }
  EXPECT_EQ(first->BoundsRect(), Bounds(0, 0, 100, 30));
  EXPECT_EQ(second->BoundsRect(), Bounds(0, 30, 100, 20));
  // The order follows the current Top values: -1 is less than the first child's 0. Realigning then
  // replaces the -1 with 0 and pushes the first child down to 20.
  second->SetTop(-1);  // moved above the first one: it now stacks first
  EXPECT_EQ(second->BoundsRect(), Bounds(0, 0, 100, 20));
  EXPECT_EQ(first->BoundsRect(), Bounds(0, 20, 100, 30));
}

TEST(Control, ResizingAChildRealignsItsOwnChildren) {
  Box form;
  form.SetBounds(0, 0, 300, 200);
  Box* panel = form.MakeOwned<Box>();
  Box* inner = form.MakeOwned<Box>();
  Item* leaf = form.MakeOwned<Item>();
  panel->SetAlign(alClient);
  inner->SetAlign(alClient);
  leaf->SetAlign(alClient);
  inner->SetFrameWidth(2);
  // The tree is joined from the leaf upwards, so the form's size arrives only with the last
  // SetParent and has to travel down two levels. The inner frame of 2 then leaves 300 - 4 = 296 by
  // 200 - 4 = 196.
  leaf->SetParent(inner);
  inner->SetParent(panel);
  panel->SetParent(&form);
  EXPECT_EQ(leaf->BoundsRect(), Bounds(2, 2, 296, 196));
  form.SetBounds(0, 0, 100, 50);
  EXPECT_EQ(leaf->BoundsRect(), Bounds(2, 2, 96, 46));
  form.SetBounds(0, 0, -5, 50);  // a negative size becomes 0
  EXPECT_EQ(form.Width(), 0);
  EXPECT_EQ(leaf->Width(), 0);
}

}  // namespace

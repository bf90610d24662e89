// A sheet laid out through the report component: a page of fuzzed size and margins holding
// panels (plain, layout and grid) with labels, rectangles and pictures whose bounds, alignment,
// captions, fonts, spacing, colours and line styles are fuzzed, printed and saved. Every setting
// works or throws one of the program's errors; every Nth sheet goes through the readers.

#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "layout/PRImages.h"
#include "layout/PRJpegImage.h"
#include "layout/PRLabels.h"
#include "layout/PRPage.h"
#include "layout/PRPanels.h"
#include "layout/PRShapes.h"
#include "layout/PReport.h"
#include "platform/Bitmap.h"
#include "platform/Component.h"
#include "platform/JpegImage.h"
#include "platform/Picture.h"

namespace {

// Grows a tree of controls under one page. The controls are made through the owner and kept here
// as plain pointers, so the owner must outlive the builder. FParents lists the possible parents:
// the page at index 0, then each panel in the order it was made.
class SheetBuilder {
public:
  SheetBuilder(FuzzedDataProvider& data, TComponent& owner, TPRPage& page) : FData(data), FOwner(owner) {
    FParents.push_back(&page);
  }

  void Step() {
    switch (FData.ConsumeIntegralInRange(0, 5)) {
      case 0:
        AddPanel();
        break;
      case 1:
      case 2:
        AddLabel();
        break;
      case 3:
        AddRect();
        break;
      case 4:
        AddPicture();
        break;
      default:
        // Panels only: the page keeps a size that readers can draw at their resolution.
        if (FParents.size() > 1) {
          // Starting at 1 skips the page. The size test above is needed because the provider
          // aborts on a range whose minimum exceeds its maximum, as 1 to 0 would. The chosen panel
          // may already hold children, so this also moves filled panels.
          TWinControl* panel = FParents[FData.ConsumeIntegralInRange<std::size_t>(1, FParents.size() - 1)];
          Attempt([&] { panel->SetBounds(Coordinate(), Coordinate(), Coordinate(), Coordinate()); });
        }
        break;
    }
  }

private:
  // Mostly on the page, sometimes far off it or negative.
  int Coordinate() {
    // With the input used up both draws return their minimum, so the coordinate is the lowest int.
    if (FData.ConsumeIntegralInRange(0, 9) == 0) return FData.ConsumeIntegral<int>();
    return FData.ConsumeIntegralInRange(-50, 900);
  }

  TWinControl& Parent() {
    return *FParents[FData.ConsumeIntegralInRange<std::size_t>(0, FParents.size() - 1)];
  }

  // Each setting has its own Attempt, so one refusal does not hold back the next. The control is
  // returned even if its parent was refused, and callers go on setting it up.
  template <class T>
  T* Place() {
    T* made = FOwner.MakeOwned<T>();
    Attempt([&] { made->SetParent(&Parent()); });
    Attempt([&] { made->SetAlign(static_cast<TAlign>(FData.ConsumeIntegralInRange(0, 7))); });
    Attempt([&] { made->SetBounds(Coordinate(), Coordinate(), Coordinate(), Coordinate()); });
    return made;
  }

  // Half the colours fit in 24 bits; the others are any 32-bit value, negative ones included.
  TColor Color() {
    if (FData.ConsumeBool()) return static_cast<TColor>(FData.ConsumeIntegralInRange(0, 0xFFFFFF));
    return static_cast<TColor>(FData.ConsumeIntegral<std::int32_t>());
  }

  void AddPanel() {
    TPRPanel* panel = nullptr;
    switch (FData.ConsumeIntegralInRange(0, 2)) {
      case 0:
        panel = Place<TPRPanel>();
        break;
      case 1:
        panel = Place<TPRLayoutPanel>();
        break;
      default: {
        auto* grid = Place<TPRGridPanel>();
        // The range takes in -1 and 0, counts that leave a grid without cells.
        Attempt([&] { grid->SetColCount(FData.ConsumeIntegralInRange(-1, 6)); });
        Attempt([&] { grid->SetRowCount(FData.ConsumeIntegralInRange(-1, 6)); });
        grid->SetPrintDirection(FData.ConsumeBool() ? pdHorz : pdVert);
        panel = grid;
        break;
      }
    }
    Attempt([&] { panel->SetColor(Color()); });
    // Added only after Place has chosen its parent, so a panel can never be its own parent and the
    // tree has no cycles.
    FParents.push_back(panel);
  }

  void AddLabel() {
    auto* label = Place<TPRLabel>();
    // Setters called without Attempt here must accept whatever they are given; an exception from
    // one ends the run as a crash.
    label->SetCaption(FuzzedBytes(FData, 120));
    // 3 is the one value past the faces that the enumeration's range holds.
    Attempt([&] { label->SetFontName(static_cast<TPRFontName>(FData.ConsumeIntegralInRange(0, 3))); });
    Attempt([&] { label->SetFontSize(FuzzedFloat(FData)); });
    label->SetFontBold(FData.ConsumeBool());
    label->SetFontItalic(FData.ConsumeBool());
    Attempt([&] { label->SetFontColor(Color()); });
    Attempt([&] { label->SetCharSpace(FuzzedFloat(FData)); });
    Attempt([&] { label->SetWordSpace(FuzzedFloat(FData)); });
    Attempt([&] { label->SetAlignment(static_cast<TAlignment>(FData.ConsumeIntegralInRange(0, 3))); });
    label->SetClipping(FData.ConsumeBool());
    Attempt([&] { label->SetAlignJustified(FData.ConsumeBool()); });
    label->SetPrintable(FData.ConsumeIntegralInRange(0, 7) != 0);
  }

  void AddRect() {
    auto* rect = Place<TPRRect>();
    Attempt([&] { rect->SetLineWidth(FuzzedFloat(FData)); });
    Attempt([&] { rect->SetLineColor(Color()); });
    Attempt([&] { rect->SetLineStyle(static_cast<TPenStyle>(FData.ConsumeIntegralInRange(0, 7))); });
    Attempt([&] { rect->SetFillColor(Color()); });
  }

  void AddPicture() {
    TBitmap bitmap;
    // The picture's data is prepared before the control is placed, so a refused bitmap or encoding
    // returns without adding anything to the sheet.
    if (!Attempt([&] {
          bitmap = TBitmap(FData.ConsumeIntegralInRange(0, 16), FData.ConsumeIntegralInRange(0, 16));
        }))
      return;
    // Only the first component costs input, one byte a pixel. The other two are gradients that fit
    // a byte, since x and y reach 15 at most and 15 * 16 is 240.
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        bitmap.SetPixel(x, y,
                        {FData.ConsumeIntegral<std::uint8_t>(), static_cast<std::uint8_t>(x * 16),
                         static_cast<std::uint8_t>(y * 16)});
    TPicture picture;
    const bool jpeg = FData.ConsumeBool();
    if (jpeg) {
      auto encoded = std::make_unique<TJpegImage>();
      if (!Attempt([&] { encoded->Assign(bitmap); })) return;
      picture.SetGraphic(std::move(encoded));
    } else if (FData.ConsumeBool()) {
      picture.SetGraphic(bitmap);
    }
    // The control's class is drawn apart from the picture's kind, so a TPRJpegImage may be handed
    // a bitmap, or a picture with no graphic set.
    TPRImage* item = FData.ConsumeBool() ? Place<TPRJpegImage>() : Place<TPRImage>();
    Attempt([&] { item->SetPicture(picture); });
    Attempt([&] { item->SetStretch(FData.ConsumeBool()); });
    item->SetSharedImage(FData.ConsumeBool());
  }

  FuzzedDataProvider& FData;
  TComponent& FOwner;
  std::vector<TWinControl*> FParents;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  TComponent owner;
  auto* page = owner.MakeOwned<TPRPage>();
  auto* report = owner.MakeOwned<TPReport>();
  Attempt([&] {
    page->SetBounds(0, 0, data.ConsumeIntegralInRange(1, 1500), data.ConsumeIntegralInRange(1, 1500));
  });
  // Margins are not fitted to the page: on one 100 wide, left and right margins of 200 leave no
  // room at all.
  Attempt([&] { page->SetMarginTop(data.ConsumeIntegralInRange(-20, 200)); });
  Attempt([&] { page->SetMarginLeft(data.ConsumeIntegralInRange(-20, 200)); });
  Attempt([&] { page->SetMarginRight(data.ConsumeIntegralInRange(-20, 200)); });
  Attempt([&] { page->SetMarginBottom(data.ConsumeIntegralInRange(-20, 200)); });
  Attempt([&] { report->SetTitle(FuzzedBytes(data, 40)); });
  Attempt([&] { report->SetAuthor(FuzzedBytes(data, 40)); });
  Attempt([&] { report->SetUseOutlines(data.ConsumeBool()); });

  SheetBuilder builder(data, owner, *page);
  // Stopping at the end of the input avoids steps that would all draw 0 and add one more panel.
  for (int steps = 0; steps < 48 && data.remaining_bytes() > 0; ++steps) builder.Step();

  // Printing is one Attempt because each call needs the one before it; a refusal skips the rest,
  // the gate's count included. A reader's refusal still ends the run, since FuzzFault aborts and
  // does not throw.
  Attempt([&] {
    report->StartDocument();
    // A second rendering puts the same controls into the document again. It needs input left over
    // after 48 steps, as an exhausted provider gives 1.
    for (int copies = data.ConsumeIntegralInRange(1, 2); copies > 0; --copies) report->RenderPage(*page);
    std::ostringstream file;
    report->Document()->SaveToStream(file);
    if (GateThisOne()) CheckWithReaders(file.str());
  });
  // Runs whether printing succeeded or was refused partway, and before the owner goes out of
  // scope.
  Attempt([&] { report->DiscardDocument(); });
  return 0;
}

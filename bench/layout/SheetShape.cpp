/*
 * Describes a fixed test sheet as plain data and builds a layout page from it. SheetShape makes
 * the description once and shares it; each TSheetLayout walks its labels, then images, then bars,
 * and puts an item for each on one panel. The pictures are computed gradients, encoded as JPEG
 * anew for each layout.
 */
#include "bench/layout/SheetShape.h"

#include "layout/PRJpegImage.h"
#include "layout/PRShapes.h"
#include "platform/JpegImage.h"

namespace {

// The casts keep the low eight bits, so the ramps restart every 256 pixels: column 300 gets 44.
TBitmap Gradient(int width, int height) {
  TBitmap bitmap(width, height, pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90});
  return bitmap;
}

TPicture JpegPicture(const TBitmap& bitmap) {
  TJpegImage jpeg;
  jpeg.Assign(bitmap);
  TPicture picture;
  picture.SetGraphic(jpeg);
  return picture;
}

}  // namespace

const TSheetShape& SheetShape() {
  static const TSheetShape shape = [] {
    TSheetShape made;
    // Thirteen rows 24 pixels apart, tops 119 to 407, with two labels each; the five below bring
    // the count to 31.
    for (int row = 0; row < 13; ++row) {
      made.Labels.push_back({184, 119 + 24 * row, 201, 19, false, taLeftJustify, "Poids diff\xE9rentiel"});
      made.Labels.push_back({476, 119 + 24 * row, 201, 19, true, taRightJustify, "72,50"});
    }
    for (int row = 0; row < 5; ++row)
      made.Labels.push_back({652, 592 + 24 * row, 201, 19, false, taRightJustify, "kg"});
    made.Images.push_back({"PRJpegImage1", 170, 248, 526, 329, true, Gradient(457, 337)});
    made.Images.push_back({"PRJpegImage3", 0, 0, 142, 1074, false, Gradient(140, 1044)});
    // The bars at 32 and 82 are black and 3 high. The one at 760 is 35 high, and its 25186 is
    // 0x006262: red 98, green 98, blue 0.
    for (int top : {32, 82, 760})
      made.Bars.push_back({176, top, 513, top == 760 ? 35 : 3, top == 760 ? 25186 : 0});
    return made;
  }();
  return shape;
}

// Owner owns every component made here, so the raw pointers Page, Panel and Report are good only
// as long as this object.
TSheetLayout::TSheetLayout() {
  Page = Owner.MakeOwned<TPRPage>();
  Page->SetBounds(0, 0, kSheetWidth, kSheetHeight);
  Page->SetMarginBottom(20);
  Panel = Owner.MakeOwned<TPRLayoutPanel>();
  Panel->SetParent(Page);
  Panel->SetAlign(alClient);
  const TSheetShape& shape = SheetShape();
  for (const TSheetLabel& l : shape.Labels) {
    auto* label = Owner.MakeOwned<TPRLabel>();
    label->SetParent(Panel);
    label->SetBounds(l.Left, l.Top, l.Width, l.Height);
    label->SetFontSize(kSheetFontSize);
    label->SetFontBold(l.Bold);
    label->SetAlignment(l.Alignment);
    label->SetCaption(l.Caption);
  }
  for (const TSheetImage& i : shape.Images) {
    auto* image = Owner.MakeOwned<TPRJpegImage>();
    image->SetName(i.Name);
    image->SetParent(Panel);
    image->SetBounds(i.Left, i.Top, i.Width, i.Height);
    image->SetStretch(i.Stretch);
    image->SetPicture(JpegPicture(i.Pixels));
  }
  for (const TSheetBar& b : shape.Bars) {
    auto* bar = Owner.MakeOwned<TPRRect>();
    bar->SetParent(Panel);
    bar->SetBounds(b.Left, b.Top, b.Width, b.Height);
    bar->SetLineStyle(psClear);
    bar->SetFillColor(b.Color);
  }
  Report = Owner.MakeOwned<TPReport>();
}

#pragma once
// A sheet shaped like the patient sheet, described once and built as a layout page: a 794 x 1129
// page, one panel, 31 labels in Arial 16, three bars, a 457 x 337 chart JPEG fitted into its box
// and a 140 x 1044 banner JPEG at its own size. The writers' table draws the same description
// through other PDF writers.

#include <string>
#include <vector>

#include "layout/PRLabels.h"
#include "layout/PRPage.h"
#include "layout/PRPanels.h"
#include "layout/PReport.h"
#include "platform/Bitmap.h"
#include "platform/Component.h"

struct TSheetLabel {
  int Left, Top, Width, Height;
  bool Bold;
  TAlignment Alignment;
  std::string Caption;  // in the program's code page
};
struct TSheetImage {
  const char* Name;
  int Left, Top, Width, Height;
  bool Stretch;
  TBitmap Pixels;  // encoded as the item's JPEG at quality 80
};
struct TSheetBar {
  int Left, Top, Width, Height;
  int Color;  // 0x00BBGGRR
};

inline constexpr int kSheetWidth = 794;
inline constexpr int kSheetHeight = 1129;
inline constexpr int kSheetFontSize = 16;

struct TSheetShape {
  std::vector<TSheetLabel> Labels;
  std::vector<TSheetImage> Images;
  std::vector<TSheetBar> Bars;
};
const TSheetShape& SheetShape();

// The shape built as a layout page with its report component.
class TSheetLayout {
public:
  TSheetLayout();
  TComponent Owner;
  TPRPage* Page;
  TPRLayoutPanel* Panel;
  TPReport* Report;
};

#pragma once
// The long-export workload of the PDF writer's benchmarks: N A4 pages, each with 3 filled
// rectangles and 40 labels set with TextInRect in Arial and Arial-Bold 16 (French text with
// accents), left, right and centred in turn.

#include <string>
#include <vector>

class TPdfCanvas;
class TPdfDoc;

inline constexpr int kLabelsPerPage = 40;
inline constexpr int kRectanglesPerPage = 3;
inline constexpr float kLabelFontSize = 16;

// The eight label texts, in the program's code page.
const std::vector<std::string>& WorkloadTexts();

// What the workload puts on one page, in drawing order.
struct TWorkloadRectangle {
  int Color;  // 0x00BBGGRR
  float X, Y, Width, Height;
};
struct TWorkloadLabel {
  bool Bold;
  float Left, Top, Right, Bottom;
  int Alignment;  // 0 left, 1 right, 2 centred
  const std::string* Text;
};
TWorkloadRectangle WorkloadRectangle(int index);
TWorkloadLabel WorkloadLabel(int index, int pageHeight);

// Draws one page of the workload on the canvas.
void DrawWorkloadPage(TPdfCanvas& canvas);
// Opens `doc` and builds `pages` pages of the workload in it.
void BuildWorkload(TPdfDoc& doc, int pages);

// One export of a sheet shaped like the patient sheet: a 794 x 1129 page, one panel, 31 labels,
// three bars, a 457 x 337 chart JPEG fitted into its box and a 140 x 1044 banner JPEG.
// - BM_RenderSheet: StartDocument and RenderPage, no saving.
// - BM_SaveSheetToMemory: the same, then the document written into memory.
// - BM_ExportSheetToFile: the whole export through FinishDocument, temporary file, flush to disk
//   and rename included.

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "layout/PRJpegImage.h"
#include "layout/PRLabels.h"
#include "layout/PRPage.h"
#include "layout/PRPanels.h"
#include "layout/PRShapes.h"
#include "layout/PReport.h"
#include "platform/Bitmap.h"
#include "platform/JpegImage.h"

namespace {

TPicture JpegPicture(int width, int height) {
  TBitmap bitmap(width, height, pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90});
  TJpegImage jpeg;
  jpeg.Assign(bitmap);
  TPicture picture;
  picture.SetGraphic(jpeg);
  return picture;
}

class Sheet {
public:
  Sheet() {
    Page = Owner.MakeOwned<TPRPage>();
    Page->SetBounds(0, 0, 794, 1129);
    Page->SetMarginBottom(20);
    Panel = Owner.MakeOwned<TPRLayoutPanel>();
    Panel->SetParent(Page);
    Panel->SetAlign(alClient);
    for (int row = 0; row < 13; ++row) {
      AddLabel(184, 119 + 24 * row, false, taLeftJustify, "Poids diff\xE9rentiel");
      AddLabel(476, 119 + 24 * row, true, taRightJustify, "72,50");
    }
    for (int row = 0; row < 5; ++row) AddLabel(652, 592 + 24 * row, false, taRightJustify, "kg");
    AddImage("PRJpegImage1", 170, 248, 526, 329, true, JpegPicture(457, 337));
    AddImage("PRJpegImage3", 0, 0, 142, 1074, false, JpegPicture(140, 1044));
    for (int top : {32, 82, 760}) {
      auto* bar = Owner.MakeOwned<TPRRect>();
      bar->SetParent(Panel);
      bar->SetBounds(176, top, 513, top == 760 ? 35 : 3);
      bar->SetLineStyle(psClear);
      bar->SetFillColor(top == 760 ? 25186 : 0);
    }
    Report = Owner.MakeOwned<TPReport>();
  }

  TComponent Owner;
  TPRPage* Page;
  TPRLayoutPanel* Panel;
  TPReport* Report;

private:
  void AddLabel(int left, int top, bool bold, TAlignment alignment, const char* caption) {
    auto* label = Owner.MakeOwned<TPRLabel>();
    label->SetParent(Panel);
    label->SetBounds(left, top, 201, 19);
    label->SetFontSize(16);
    label->SetFontBold(bold);
    label->SetAlignment(alignment);
    label->SetCaption(caption);
  }
  void AddImage(const char* name, int left, int top, int width, int height, bool stretch,
                const TPicture& picture) {
    auto* image = Owner.MakeOwned<TPRJpegImage>();
    image->SetName(name);
    image->SetParent(Panel);
    image->SetBounds(left, top, width, height);
    image->SetStretch(stretch);
    image->SetPicture(picture);
  }
};

void BM_RenderSheet(benchmark::State& state) {
  Sheet sheet;
  for (auto _ : state) {
    sheet.Report->StartDocument();
    sheet.Report->RenderPage(*sheet.Page);
    benchmark::DoNotOptimize(sheet.Report->Document());
  }
}
BENCHMARK(BM_RenderSheet)->Unit(benchmark::kMicrosecond);

void BM_SaveSheetToMemory(benchmark::State& state) {
  Sheet sheet;
  for (auto _ : state) {
    sheet.Report->StartDocument();
    sheet.Report->RenderPage(*sheet.Page);
    std::ostringstream out(std::ios::binary);
    sheet.Report->Document()->SaveToStream(out);
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_SaveSheetToMemory)->Unit(benchmark::kMicrosecond);

void BM_ExportSheetToFile(benchmark::State& state) {
  Sheet sheet;
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("corpulix-layout-bench-" + std::to_string(::getpid()) + ".pdf");
  sheet.Report->SetFileName(path.string());
  for (auto _ : state) {
    sheet.Report->StartDocument();
    sheet.Report->RenderPage(*sheet.Page);
    sheet.Report->FinishDocument();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportSheetToFile)->Unit(benchmark::kMicrosecond);

}  // namespace

// One export of a sheet shaped like the patient sheet (SheetShape.h).
// - BM_RenderSheet: StartDocument and RenderPage, no saving.
// - BM_SaveSheetToMemory: the same, then the document written into memory.
// - BM_ExportSheetToFile: the whole export through FinishDocument, temporary file, flush to disk
//   and rename included.

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/layout/SheetShape.h"

namespace {

using Sheet = TSheetLayout;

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

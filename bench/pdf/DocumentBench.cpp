// The long export (PdfWorkload.h) at 100, 2 000, 8 000 and 32 000 pages, built and saved into a
// string: through the document, and through the single-pass floor that writes the same bytes.
// The counter "us_per_page" tells whether the cost per page stays flat as the document grows.

#include <string>

#include <benchmark/benchmark.h>

#include "bench/pdf/PdfWorkload.h"
#include "bench/pdf/SinglePassWriter.h"
#include "pdf/PdfDoc.h"

namespace {

void PerPage(benchmark::State& state, std::size_t bytes) {
  state.counters["us_per_page"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * state.iterations(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Document(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    TPdfDoc doc;
    BuildWorkload(doc, static_cast<int>(state.range(0)));
    const std::string file = doc.SaveToString();
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  PerPage(state, bytes);
}
BENCHMARK(BM_Document)->Arg(100)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_SinglePass(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string file =
        WriteSinglePass(static_cast<int>(state.range(0)), "D:20260101120000", "D:20260101120000");
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  PerPage(state, bytes);
}
BENCHMARK(BM_SinglePass)->Arg(100)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

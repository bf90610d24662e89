// Saving an exported sheet's worth of bytes (40 KB) safely, by each of its three paths: a new
// file, a file replaced by rename, and a file with a second link, written in place behind its
// backup and lock. The figures are dominated by fsync, so they say what the disk costs.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/SafeFileWrite.h"

namespace {

namespace fs = std::filesystem;

const std::string kSheet(40000, 'x');

enum TSavePath { spNewFile, spReplaced, spInPlace };

void BM_SaveSafely(benchmark::State& state) {
  const auto path = static_cast<TSavePath>(state.range(0));
  const fs::path folder = fs::temp_directory_path() / ("corpulix-save-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string target = (folder / "patient.pdf").string();
  if (path != spNewFile) std::ofstream(target) << "the previous export";
  if (path == spInPlace) fs::create_hard_link(target, folder / "copy.pdf");
  for (auto _ : state) {
    if (path == spNewFile) {
      state.PauseTiming();
      fs::remove(target);
      state.ResumeTiming();
    }
    WriteFileSafely(target, [](std::ostream& out) { out << kSheet; });
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_SaveSafely)->ArgName("path")->Arg(spNewFile)->Arg(spReplaced)->Arg(spInPlace);

}  // namespace

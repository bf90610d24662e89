// Encoding the exported sheet's chart snapshot: a 457 x 337 bitmap at JPEG quality 80.

#include <benchmark/benchmark.h>

#include "platform/Bitmap.h"
#include "platform/JpegImage.h"

namespace {

// A chart-like picture: white background, four bars shaded from their colour to white, a frame.
TBitmap ChartLikeSnapshot(TPixelFormat format) {
  const int width = 457, height = 337;
  TBitmap b(width, height, format);
  const TRgb bars[] = {{0, 128, 255}, {0, 192, 0}, {255, 128, 0}, {200, 0, 0}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      TRgb c{255, 255, 255};
      const int bar = (x - 40) / 100, inBar = (x - 40) % 100;
      if (x >= 40 && bar < 4 && inBar < 70 && y > 60 + 40 * bar && y < 310) {
        const int t = (y - 60) * 255 / 250;  // white at the top to full colour at the bottom
        c = {static_cast<std::uint8_t>(255 - (255 - bars[bar].Red) * t / 255),
             static_cast<std::uint8_t>(255 - (255 - bars[bar].Green) * t / 255),
             static_cast<std::uint8_t>(255 - (255 - bars[bar].Blue) * t / 255)};
      }
      if (y == 310 || x == 30) c = {0, 0, 0};
      b.SetPixel(x, y, c);
    }
  return b;
}

void EncodeSnapshotAtQuality80(benchmark::State& state) {
  const TBitmap snapshot = ChartLikeSnapshot(static_cast<TPixelFormat>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    TJpegImage jpeg;
    jpeg.Assign(snapshot);
    bytes = jpeg.Data().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodeSnapshotAtQuality80)->Arg(pf24bit)->Arg(pfDevice)->Unit(benchmark::kMillisecond);

void ConvertDeviceBitmapTo24Bits(benchmark::State& state) {
  const TBitmap snapshot = ChartLikeSnapshot(pfDevice);
  for (auto _ : state) {
    TBitmap copy = snapshot;
    copy.SetPixelFormat(pf24bit);
    benchmark::DoNotOptimize(copy.Bits().data());
  }
}
BENCHMARK(ConvertDeviceBitmapTo24Bits)->Unit(benchmark::kMillisecond);

}  // namespace

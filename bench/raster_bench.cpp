// The software painter on the program's dialog: one 640 x 480 frame (at 1.5: 960 x 720)
// painted call by call, after a first frame has filled the glyph and image caches; its peer
// is the least any painter does for a frame, one colour written to every pixel.
#include "dialogframe.h"
#include "raster/rasterpainter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

void paintDialogFrame(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0)) / 100;
  RasterFonts fonts;
  fonts.measureAt(scale);
  RasterPainter painter(fonts);
  const int width = static_cast<int>(std::lround(640 * scale));
  const int height = static_cast<int>(std::lround(480 * scale));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  RasterTarget target;
  target.buffer = RasterBuffer{pixels.data(), width, height, width};
  target.originY = 20;
  target.scale = scale;
  target.clip = {RECT{0, 0, width, height}};
  const std::vector<DrawCall> frame = dialogFrame();
  for (const DrawCall& call : frame) painter.paint(target, call);
  for (auto _ : state) {
    for (const DrawCall& call : frame) painter.paint(target, call);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(paintDialogFrame)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

void clearFrame(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0)) / 100;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::lround(640 * scale)) *
                                    static_cast<std::size_t>(std::lround(480 * scale)));
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0xFFF0F0F0u);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(clearFrame)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Per-picture times of the blur, glow and negative, and of a plain copy for scale.
#include <benchmark/benchmark.h>

#include "bench/bench_pictures.h"
#include "effects/blur.h"
#include "effects/glow.h"
#include "effects/negative.h"

namespace {

using namespace effects;
using platform::Bitmap;

void setLabel(benchmark::State& state) { state.SetLabel(SimdLevelName(BestSimdLevel())); }

// The display's blur of a whole 1920 x 1080 frame; the argument is the strength (sigma). The
// blurs' processor times are those of all threads, the band workers' watching included.
void Blur1080p(benchmark::State& state) {
  const Bitmap source = bench_pictures::RandomDevice(1920, 1080);
  Bitmap result;
  for (auto _ : state) {
    ParallelGaussianBlur(source, result, static_cast<double>(state.range(0)));
    benchmark::DoNotOptimize(result.bits());
  }
  setLabel(state);
}
BENCHMARK(Blur1080p)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same blur at each vector width this processor runs (0 portable, 1 AVX2, 2 AVX-512), sigma 5.
void Blur1080pAtLevel(benchmark::State& state) {
  const auto level = static_cast<SimdLevel>(state.range(0));
  if (!SimdLevelSupported(level)) {
    state.SkipWithError("not supported by this processor");
    return;
  }
  const Bitmap source = bench_pictures::RandomDevice(1920, 1080);
  Bitmap result;
  BlurOptions options;
  options.Level = level;
  for (auto _ : state) {
    ParallelGaussianBlur(source, result, 5.0, options);
    benchmark::DoNotOptimize(result.bits());
  }
  state.SetLabel(SimdLevelName(level));
}
BENCHMARK(Blur1080pAtLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One mosaic tile of a 1080p frame cut 6 x 6, in the bands BlurThreadCount gives it.
void BlurTile320x180(benchmark::State& state) {
  const Bitmap source = bench_pictures::RandomDevice(320, 180);
  Bitmap result;
  for (auto _ : state) {
    ParallelGaussianBlur(source, result, static_cast<double>(state.range(0)));
    benchmark::DoNotOptimize(result.bits());
  }
  setLabel(state);
}
BENCHMARK(BlurTile320x180)->Arg(5)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// The same tile split in a given number of bands (rows, then columns) on the band workers: the
// yardstick of what a split of a tile gains in time and costs in processor time.
void BlurTile320x180Bands(benchmark::State& state) {
  const Bitmap source = bench_pictures::RandomDevice(320, 180);
  Bitmap result;
  BlurOptions options;
  options.Threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ParallelGaussianBlur(source, result, 5.0, options);
    benchmark::DoNotOptimize(result.bits());
  }
  setLabel(state);
}
BENCHMARK(BlurTile320x180Bands)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// The display's glow (divisor 1, key white).
void Glow1080p(benchmark::State& state) {
  const Bitmap source = bench_pictures::RandomDevice(1920, 1080);
  Bitmap result;
  for (auto _ : state) {
    GlowPicture(source, result, 1, 0xFFFFFF);
    benchmark::DoNotOptimize(result.bits());
  }
  setLabel(state);
}
BENCHMARK(Glow1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// The glow with a divisor other than 1 (real division per channel).
void GlowDivisor3_1080p(benchmark::State& state) {
  const Bitmap source = bench_pictures::RandomDevice(1920, 1080);
  Bitmap result;
  for (auto _ : state) {
    GlowPicture(source, result, 3, 0xFFFFFF);
    benchmark::DoNotOptimize(result.bits());
  }
  setLabel(state);
}
BENCHMARK(GlowDivisor3_1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

void Negative1080p(benchmark::State& state) {
  const Bitmap source = bench_pictures::RandomDevice(1920, 1080);
  Bitmap result;
  for (auto _ : state) {
    NegativePicture(source, result);
    benchmark::DoNotOptimize(result.bits());
  }
  setLabel(state);
}
BENCHMARK(Negative1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plain copy of the same picture into a picture of the same size: the yardstick of the negative.
void Copy1080p(benchmark::State& state) {
  const Bitmap source = bench_pictures::RandomDevice(1920, 1080);
  Bitmap result(1920, 1080);
  for (auto _ : state) {
    result = source;
    benchmark::DoNotOptimize(result.bits());
  }
}
BENCHMARK(Copy1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 24-bit frame drawn 1:1 on a device picture, as the display draws a filtered frame on its
// window surface.
void Widen1080p(benchmark::State& state) {
  const Bitmap source = bench_pictures::RandomDevice(1920, 1080).converted(platform::PixelFormat::Bgr24);
  Bitmap surface(1920, 1080);
  for (auto _ : state) {
    platform::blockCopy(surface, platform::Rect{0, 0, 1920, 1080}, source, platform::Point{0, 0});
    benchmark::DoNotOptimize(surface.bits());
  }
}
BENCHMARK(Widen1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Per-picture times of the moving pictures' work at their default size, 200 x 200: turning,
// keying into an alpha picture (with and without a shadow) and drawing it with its alpha, with
// the moving pictures' settings.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_pictures.h"
#include "effects/alpha_blend.h"
#include "effects/alpha_shadow.h"
#include "effects/rotate.h"

namespace {

using namespace effects;
using platform::Bitmap;

constexpr platform::Color kKey = platform::MakeColor(48, 148, 224);

// A figure on a flat key-coloured background, as the moving pictures get them: random colours
// inside an ellipse that touches the picture's sides.
Bitmap figure(int w, int h) {
  Bitmap b = bench_pictures::RandomDevice(w, h, 7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w * 2 - 1, v = (y + 0.5) / h * 2 - 1;
      if (u * u + v * v > 1) b.setPixel(x, y, kKey);
    }
  return b;
}

// The moving pictures' keying: their key colour, full opacity, no shadow.
ShadowSettings keyOnly() {
  ShadowSettings s;
  s.Key = kKey;
  s.Opacity = 255;
  return s;
}

// The turn; the argument is the angle in degrees.
void Rotate200(benchmark::State& state) {
  const Bitmap picture = figure(200, 200);
  Bitmap result;
  for (auto _ : state) {
    RotatePicture(picture, static_cast<double>(state.range(0)), kKey, result);
    benchmark::DoNotOptimize(result.bits());
  }
  state.counters["width"] = result.width();
  state.counters["height"] = result.height();
}
BENCHMARK(Rotate200)->Arg(6)->Arg(45)->Arg(90)->Unit(benchmark::kMicrosecond);

// The keying with the moving pictures' settings.
void AlphaShadow200(benchmark::State& state) {
  const Bitmap picture = figure(200, 200);
  Bitmap result;
  for (auto _ : state) {
    AlphaShadowPicture(picture, keyOnly(), result);
    benchmark::DoNotOptimize(result.bits());
  }
}
BENCHMARK(AlphaShadow200)->Unit(benchmark::kMicrosecond);

// The same on the 24-bit picture a turn gives (220 x 222 at 6 degrees).
void AlphaShadowTurned200(benchmark::State& state) {
  Bitmap turned;
  RotatePicture(figure(200, 200), 6, kKey, turned);
  Bitmap result;
  for (auto _ : state) {
    AlphaShadowPicture(turned, keyOnly(), result);
    benchmark::DoNotOptimize(result.bits());
  }
}
BENCHMARK(AlphaShadowTurned200)->Unit(benchmark::kMicrosecond);

// With a shadow shifted by (8, 8); the argument is the blur's sigma.
void AlphaShadowBlur200(benchmark::State& state) {
  const Bitmap picture = figure(200, 200);
  ShadowSettings settings = keyOnly();
  settings.Opacity = 160;
  settings.ShiftX = 8;
  settings.ShiftY = 8;
  settings.Blur = static_cast<double>(state.range(0));
  Bitmap result;
  for (auto _ : state) {
    AlphaShadowPicture(picture, settings, result);
    benchmark::DoNotOptimize(result.bits());
  }
}
BENCHMARK(AlphaShadowBlur200)->Arg(3)->Unit(benchmark::kMicrosecond);

// The keyed picture drawn with its per-pixel alpha onto a display picture.
void AlphaDraw200(benchmark::State& state) {
  Bitmap keyed;
  AlphaShadowPicture(figure(200, 200), keyOnly(), keyed);
  Bitmap display = bench_pictures::RandomDevice(1920, 1080, 3);
  for (auto _ : state) {
    BlendPremultiplied(display, platform::Point{300, 200}, keyed, 255);
    benchmark::DoNotOptimize(display.bits());
  }
}
BENCHMARK(AlphaDraw200)->Unit(benchmark::kMicrosecond);

}  // namespace

// Per-picture times of the moving pictures' work at their default size, 200 x 200: turning,
// keying into an alpha picture (with and without a shadow) and drawing it with its alpha.
// Each runs through its element kind, as the moving pictures call it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_pictures.h"
#include "elements/image/THIAlphaShadow.h"
#include "elements/image/THIImg_AlphaBmp.h"
#include "elements/image/THIImg_Rotate.h"
#include "runtime/runtime.h"

namespace {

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

template <auto Op, class E>
void send(E& element, TData value) {
  FireEvent(to<Op>(&element), value);
}

// THIImg_Rotate.doRotate; the argument is the angle in degrees.
void Rotate200(benchmark::State& state) {
  OpenGate();
  Bitmap picture = figure(200, 200);
  THIImg_Rotate rotate;
  rotate.FAngle = static_cast<double>(state.range(0));
  rotate.FBackColor = kKey;
  for (auto _ : state) {
    send<&THIImg_Rotate::doRotate>(rotate, BitmapData(&picture));
    benchmark::DoNotOptimize(rotate.FResult.bits());
  }
  state.counters["width"] = rotate.FResult.width();
  state.counters["height"] = rotate.FResult.height();
  CloseGate();
}
BENCHMARK(Rotate200)->Arg(6)->Arg(45)->Arg(90)->Unit(benchmark::kMicrosecond);

// THIAlphaShadow.doShadow with the moving pictures' settings: key colour, no shadow.
void AlphaShadow200(benchmark::State& state) {
  OpenGate();
  Bitmap picture = figure(200, 200);
  THIAlphaShadow keying;
  keying.FKeyColor = kKey;
  keying.FOpacity = 255;
  for (auto _ : state) {
    send<&THIAlphaShadow::doShadow>(keying, BitmapData(&picture));
    benchmark::DoNotOptimize(keying.FResult.bits());
  }
  CloseGate();
}
BENCHMARK(AlphaShadow200)->Unit(benchmark::kMicrosecond);

// The same on the 24-bit picture a turn gives (220 x 222 at 6 degrees).
void AlphaShadowTurned200(benchmark::State& state) {
  OpenGate();
  Bitmap picture = figure(200, 200);
  THIImg_Rotate rotate;
  rotate.FAngle = 6;
  rotate.FBackColor = kKey;
  send<&THIImg_Rotate::doRotate>(rotate, BitmapData(&picture));
  THIAlphaShadow keying;
  keying.FKeyColor = kKey;
  keying.FOpacity = 255;
  for (auto _ : state) {
    send<&THIAlphaShadow::doShadow>(keying, BitmapData(&rotate.FResult));
    benchmark::DoNotOptimize(keying.FResult.bits());
  }
  CloseGate();
}
BENCHMARK(AlphaShadowTurned200)->Unit(benchmark::kMicrosecond);

// With a shadow shifted by (8, 8); the argument is the blur's sigma.
void AlphaShadowBlur200(benchmark::State& state) {
  OpenGate();
  Bitmap picture = figure(200, 200);
  THIAlphaShadow keying;
  keying.FKeyColor = kKey;
  keying.FOpacity = 160;
  keying.FShiftX = 8;
  keying.FShiftY = 8;
  keying.FBlur = static_cast<double>(state.range(0));
  for (auto _ : state) {
    send<&THIAlphaShadow::doShadow>(keying, BitmapData(&picture));
    benchmark::DoNotOptimize(keying.FResult.bits());
  }
  CloseGate();
}
BENCHMARK(AlphaShadowBlur200)->Arg(3)->Unit(benchmark::kMicrosecond);

// THIImg_AlphaBmp.doDraw of the keyed picture with its per-pixel alpha onto a display picture.
void AlphaDraw200(benchmark::State& state) {
  OpenGate();
  Bitmap picture = figure(200, 200);
  THIAlphaShadow keying;
  keying.FKeyColor = kKey;
  keying.FOpacity = 255;
  send<&THIAlphaShadow::doShadow>(keying, BitmapData(&picture));
  Bitmap display = bench_pictures::RandomDevice(1920, 1080, 3);
  THIImg_AlphaBmp draw;
  draw.DrawSource = 0;
  draw.ConstantAlpha = 255;
  draw.PerPixelAlpha = 1;
  draw.FX = 300;
  draw.FY = 200;
  draw.Picture = to<&THIAlphaShadow::Result>(&keying);
  for (auto _ : state) {
    send<&THIImg_AlphaBmp::doDraw>(draw, BitmapData(&display));
    benchmark::DoNotOptimize(display.bits());
  }
  CloseGate();
}
BENCHMARK(AlphaDraw200)->Unit(benchmark::kMicrosecond);

}  // namespace

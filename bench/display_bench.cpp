// One whole frame of the display path on a 1920 x 1080 offscreen display: a random 1920 x 1080
// frame through the mosaic (N 6, 20 + 1 tiles, random sampling and placement) into the display
// window, which filters as switched, draws each picture and the two moving pictures (200 x 200,
// turning) over it.
//   Defaults    the control window's values at start: filters off.
//   AllFilters  filters on, random filters off, glow and negative on, blur 5.
//   WholeFrame  random sampling off (the whole frame is one picture), filters on (blur 5 only).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_pictures.h"
#include "platform/core/loop.h"
#include "runtime/runtime.h"
#include "tests/support/frame_path.h"

namespace {

using frame_path::FramePath;

enum class Setup { Defaults, AllFilters, WholeFrame };

void DisplayFrame1080p(benchmark::State& state, Setup setup) {
  OpenGate();
  {
    FramePath path;
    RunStartupList();
    path.fitDisplay(1920, 1080);
    path.Background = bench_pictures::RandomDevice(1920, 1080, 7);
    // The mosaic takes its placement choice every 500 ms: the tiles go to random cells after it.
    platform::processEventsFor(std::chrono::milliseconds(600));
    switch (setup) {
      case Setup::Defaults: break;
      case Setup::AllFilters:
        path.set(frame_path::kFiltersOn, 1);
        path.set(frame_path::kGlowOn, 1);
        path.set(frame_path::kNegativeOn, 1);
        break;
      case Setup::WholeFrame:
        path.set(frame_path::kRandomSampling, 0);
        path.set(frame_path::kFiltersOn, 1);
        break;
    }
    path.frame();  // warm: every result picture made once
    for (auto _ : state) path.frame();
  }
  CloseGate();
}
BENCHMARK_CAPTURE(DisplayFrame1080p, Defaults, Setup::Defaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DisplayFrame1080p, AllFilters, Setup::AllFilters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DisplayFrame1080p, WholeFrame, Setup::WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Once warm, a frame through the mosaic and the display window allocates nothing: tiles, filter
// results and the moving pictures reuse their pictures while the sizes stay. This test program
// counts every allocation made by operator new while a test holds the counter open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/loop.h"
#include "platform/gfx/bitmap.h"
#include "runtime/runtime.h"
#include "tests/support/counting_new.h"
#include "tests/support/frame_path.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {
using counting_new::Counting;
using test_support::kStateCeiling;

using namespace std::chrono_literals;
using frame_path::FramePath;

// A frame with smooth and noisy parts.
platform::Bitmap background(int width, int height) {
  platform::Bitmap b(width, height);
  std::uint32_t seed = 5;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      b.setPixel(x, y, platform::MakeColor((x * 3) & 255, (y * 5) & 255, static_cast<int>(seed >> 24)));
    }
  return b;
}

class DisplayAllocationTest : public probes::GateTest {};

// Each setting of the path's switches, warmed by a few frames, then counted over many. The
// window system's painting between frames is not part of the path and runs outside the count.
// The first case runs the moving pictures through more than a whole turn before it counts, so
// every turned size has been met.
TEST_F(DisplayAllocationTest, WarmFramesAllocateNothing) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<frame_path::Point, int>> settings;
  };
  const Case cases[] = {
      {"defaults", {}},
      {"filters, glow and negative", {{frame_path::kFiltersOn, 1}, {frame_path::kGlowOn, 1}, {frame_path::kNegativeOn, 1}}},
      {"random filters", {{frame_path::kFiltersOn, 1}, {frame_path::kRandomFilters, 1}, {frame_path::kGlowOn, 1}}},
      {"placement where cut", {{frame_path::kRandomPlacement, 0}}},
      {"moving pictures off", {{frame_path::kPicturesOn, 0}, {frame_path::kFiltersOn, 1}}},
      {"whole frames, filters on", {{frame_path::kRandomSampling, 0}, {frame_path::kFiltersOn, 1}}},
  };
  FramePath path;
  RunStartupList();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return path.form().state() == 2; }, kStateCeiling));
  // A whole frame of this size is blurred in bands: the band workers start, and every band's
  // memory grows, in the warm frames.
  path.fitDisplay(240, 180);
  path.Background = background(240, 180);
  // The mosaic's placement choice, which its timer takes every 500 ms, has come once.
  ASSERT_TRUE(test_support::runLoopUntil([&] { return path.mosaic().XSelect->FSelected >= 0; }, kStateCeiling));
  for (const Case& c : cases) {
    for (int i = 0; i < frame_path::kPointCount; ++i)
      path.set(static_cast<frame_path::Point>(i), frame_path::kDefaults[static_cast<std::size_t>(i)]);
    for (const auto& [point, value] : c.settings) path.set(point, value);
    for (int i = 0; i < 3; ++i) path.frame();
    long allocations = 0;
    {
      Counting counting;
      for (int i = 0; i < 30; ++i) path.frame();
      allocations = counting.count();
    }
    EXPECT_EQ(allocations, 0) << c.name;
    test_support::runLoopFor(20ms);
  }
}

}  // namespace

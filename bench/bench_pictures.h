#pragma once
// Pictures the benchmarks work on: random bytes, the same at every run.
#include <cstdint>
#include <random>

#include "platform/gfx/bitmap.h"

namespace bench_pictures {

// A device picture of random colours.
inline platform::Bitmap RandomDevice(int width, int height, std::uint32_t seed = 1) {
  std::mt19937 random(seed);
  platform::Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = b.row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = random();
      row[4 * x] = static_cast<std::uint8_t>(v);
      row[4 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      row[4 * x + 2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
  return b;
}

}  // namespace bench_pictures

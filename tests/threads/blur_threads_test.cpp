// The blur's worker bands: every split gives the bytes of one band, and the threads of a call share
// the picture without a race (this program also runs under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "effects/blur.h"

namespace {

using effects::BlurOptions;
using effects::ParallelGaussianBlur;
using platform::Bitmap;

Bitmap randomPicture(int w, int h, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, random() & 0xFFFFFF);
  return b;
}

bool sameRows(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int i = 0; i < a.width() * a.bytesPerPixel(); ++i)
      if (a.row(y)[i] != b.row(y)[i]) return false;
  return true;
}

TEST(BlurThreads, EveryBandCountGivesTheSameBytes) {
  // 301 x 263: neither side divides evenly by 2, 3, 4 or 7, so the last bands take the rest.
  const Bitmap source = randomPicture(301, 263, 42);
  for (double sigma : {1.0, 5.0, 20.0}) {
    Bitmap single;
    ParallelGaussianBlur(source, single, sigma, BlurOptions{1});
    for (int threads : {2, 3, 4, 7}) {
      Bitmap banded;
      ParallelGaussianBlur(source, banded, sigma, BlurOptions{threads});
      EXPECT_TRUE(sameRows(single, banded)) << "sigma " << sigma << ", " << threads << " threads";
    }
  }
}

TEST(BlurThreads, MoreBandsThanRowsOrColumns) {
  const Bitmap source = randomPicture(5, 3, 7);
  Bitmap single, banded;
  ParallelGaussianBlur(source, single, 2.0, BlurOptions{1});
  ParallelGaussianBlur(source, banded, 2.0, BlurOptions{8});
  EXPECT_TRUE(sameRows(single, banded));
}

TEST(BlurThreads, TheProgramsOwnSplitOnALargePicture) {
  // Both sides above 256: one band per processor, reusing the destination from call to call.
  const Bitmap source = randomPicture(640, 360, 3);
  Bitmap single, result;
  ParallelGaussianBlur(source, single, 5.0, BlurOptions{1});
  for (int i = 0; i < 3; ++i) {
    ParallelGaussianBlur(source, result, 5.0);
    EXPECT_TRUE(sameRows(single, result));
  }
}

TEST(BlurThreads, TwoThreadsBlurringAtOnce) {
  // The band workers serve one blur at a time; the other blurs on its own thread, same bytes.
  const Bitmap source = randomPicture(640, 360, 5);
  Bitmap single;
  ParallelGaussianBlur(source, single, 5.0, BlurOptions{1});
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      Bitmap result;
      for (int i = 0; i < 5; ++i) {
        ParallelGaussianBlur(source, result, 5.0, BlurOptions{3});
        if (!sameRows(single, result)) ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, wrong.load());
}

}  // namespace

// The parallel blur against the plain reference, and its defined edge behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "effects/blur.h"
#include "tests/effects/checked_levels.h"
#include "tests/effects/effects_fixtures.h"
#include "tests/effects/effects_reference.h"

namespace {

using namespace effects;
using namespace effects_fixtures;

// The equality is exact, not within a tolerance, because a last-bit change in a weight can move a
// truncated sum across a whole number and so change an output byte.
TEST(BlurKernel, MatchesTheReferenceWeightForWeight) {
  for (double sigma : {0.5, 0.9, 1.0, 2.0, 3.0, 5.0, 7.3, 10.0, 20.0, 30.0, 40.0, 60.0, 99.0, -5.0, 0.1}) {
    SCOPED_TRACE(sigma);
    const BlurKernel fast = MakeBlurKernel(sigma);
    const reference::Kernel plain = reference::MakeKernel(sigma);
    // The radius is asserted first because the loop below takes its range from it, and the weights
    // are scaled by the sum within that radius.
    ASSERT_EQ(plain.radius, fast.Radius);
    for (int i = -fast.Radius; i <= fast.Radius; ++i) EXPECT_EQ(plain.g[i + 100], fast.weight(i)) << "g(" << i << ")";
  }
}

TEST(BlurKernel, RadiusFollowsSigma) {
  // The radius starts at 100 and shrinks while the weight cut off at both ends is below 1/510,
  // about 0.00196. At sigma 1, the two weights at distance 4 add only 0.00027, but those at
  // distance 3 add 0.0089, so 2 remains. The first step is taken in any case, which caps the
  // radius at 99, and it stops at 1.
  const struct {
    double sigma;
    int radius;
  } cases[] = {{0.5, 1}, {1, 2}, {2, 5}, {3, 8}, {5, 14}, {10, 30}, {20, 61}, {30, 89}, {40, 97}, {60, 99},
               {250, 99}, {-10, 30}};
  for (const auto& c : cases) EXPECT_EQ(c.radius, MakeBlurKernel(c.sigma).Radius) << "sigma " << c.sigma;
}

TEST(BlurKernel, IsSymmetricAndSumsToAboutOne) {
  const BlurKernel k = MakeBlurKernel(7.3);
  double sum = 0;
  for (int i = -k.Radius; i <= k.Radius; ++i) {
    EXPECT_EQ(k.weight(i), k.weight(-i));
    EXPECT_GT(k.weight(i), 0.0f);
    sum += k.weight(i);
  }
  // Each weight is rounded to a 32-bit real after the division, so the sum can miss 1 slightly.
  EXPECT_NEAR(1.0, sum, 1e-6);
}

// Every sigma on every size, compared byte for byte; the fast code at each vector width and with
// uneven thread bands too.
class BlurAgainstReference : public ::testing::TestWithParam<double> {};

TEST_P(BlurAgainstReference, IdenticalBytes) {
  const double sigma = GetParam();
  std::uint32_t seed = 1;
  for (Size size : Sizes()) {
    SCOPED_TRACE(Name(size));
    const Bitmap source = RandomPicture(size.width, size.height, seed++);
    const Bitmap before = source;
    // Computed once per size and shared by all the option combinations below, as the reference is
    // slow.
    const Bitmap expected = reference::Blur(source, sigma);
    Bitmap actual;
    ParallelGaussianBlur(source, actual, sigma);
    ASSERT_TRUE(SameBytes(expected, actual));
    EXPECT_TRUE(SameBytes(before, source)) << "the source was changed";
    for (SimdLevel level : CheckedLevels()) {
      for (int threads : {1, 3}) {
        // Summing in whole numbers or in reals is a choice of speed only: both must give the
        // reference's bytes.
        for (bool whole : {true, false}) {
          SCOPED_TRACE(std::string(SimdLevelName(level)) + " threads " + std::to_string(threads) +
                       (whole ? " whole numbers" : " reals"));
          Bitmap other;
          ParallelGaussianBlur(source, other, sigma, BlurOptions{threads, level, whole});
          ASSERT_TRUE(SameBytes(expected, other));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sigmas, BlurAgainstReference,
                         // 0.25 has weights too far apart for whole-number sums: reals only.
                         ::testing::Values(0.25, 0.5, 0.9, 1.0, 2.0, 3.0, 5.0, 7.3, 10.0, 20.0, 60.0, -5.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so -5.0 becomes "sigma__5_000000", which stays distinct from
                           // "sigma_5_000000".
                           std::string name = std::to_string(info.param);
                           for (char& c : name)
                             if (c == '.' || c == '-') c = '_';
                           return "sigma_" + name;
                         });

TEST(Blur, EveryInputLayoutGivesTheBlurOfItsColours) {
  for (PixelFormat format : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32, PixelFormat::Indexed8}) {
    SCOPED_TRACE(int(format));
    const Bitmap source = RandomPicture(97, 61, 7, format);
    Bitmap actual;
    ParallelGaussianBlur(source, actual, 3.0);
    // SameBytes compares the layout too, so whatever the input layout, the result must be Bgr24.
    EXPECT_TRUE(SameBytes(reference::Blur(source, 3.0), actual));
  }
}

TEST(Blur, NegativeSigmaBlursLikeItsAbsoluteValue) {
  const Bitmap source = RandomPicture(300, 280, 11);
  Bitmap positive, negative;
  ParallelGaussianBlur(source, positive, 4.0);
  ParallelGaussianBlur(source, negative, -4.0);
  EXPECT_TRUE(SameBytes(positive, negative));
}

TEST(Blur, SigmaZeroOrNaNPassesThe24BitCopyOn) {
  const Bitmap source = RandomPicture(30, 20, 3);
  for (double sigma : {0.0, std::nan("")}) {
    Bitmap actual;
    ParallelGaussianBlur(source, actual, sigma);
    // The expected picture is the plain conversion, not reference::Blur, whose test for a zero
    // sigma does not catch NaN.
    EXPECT_TRUE(SameBytes(source.converted(PixelFormat::Bgr24), actual));
  }
}

// Rows and columns are each truncated once, so a weight sum just under 1 can cost one level per
// pass: 255 may become 254.99 and be cut to 254, then 253.99 and be cut to 253.
TEST(Blur, FlatPicturesStayFlatAtMostTwoBelow) {
  for (double sigma : {0.5, 1.0, 5.0, 10.0, 60.0}) {
    for (std::uint8_t v : {0, 1, 77, 128, 254, 255}) {
      SCOPED_TRACE("sigma " + std::to_string(sigma) + " value " + std::to_string(v));
      const Bitmap source = FlatPicture(280, 270, platform::MakeColor(v, v, v));
      Bitmap result;
      ParallelGaussianBlur(source, result, sigma);
      const std::uint8_t first = result.row(0)[0];
      EXPECT_LE(first, v);
      EXPECT_GE(first + 2, v);
      if (v == 0) {
        EXPECT_EQ(0, first);
      }
      // Gathered into one flag so that an uneven picture gives one failure instead of one for each
      // byte.
      bool flat = true;
      for (int y = 0; y < result.height(); ++y)
        for (int i = 0; i < 3 * result.width(); ++i) flat = flat && result.row(y)[i] == first;
      EXPECT_TRUE(flat);
    }
  }
}

// A hand-made kernel whose sums are plain: the channel rule on exact values.
TEST(Blur, ChannelRuleTruncatesAndKeepsAnExact255) {
  BlurKernel halves;  // g(-1) = g(1) = 0.25, g(0) = 0.5
  halves.Radius = 1;
  // Weight i is stored at index i + 100. Quarters and halves are exact in binary, so these sums
  // carry no rounding error.
  halves.Weights[99] = halves.Weights[101] = 0.25f;
  halves.Weights[100] = 0.5f;

  Bitmap white = FlatPicture(5, 4, 0xFFFFFF, PixelFormat::Bgr24);
  BlurBgr24(white, halves);
  EXPECT_EQ(platform::Color{0xFFFFFF}, white.pixel(2, 2)) << "a sum of exactly 255 gives 255";

  // One row 0, 3, 0 (blue only): the middle gets 1.5 -> 1, the sides 0.75 -> 0.
  Bitmap line(3, 1, PixelFormat::Bgr24);
  line.row(0)[3] = 3;
  // The column pass runs here too, but with one row all three weights fall on that same row and
  // add to 1, so the row pass's values stay as they are.
  BlurBgr24(line, halves);
  EXPECT_EQ(0, line.row(0)[0]);
  EXPECT_EQ(1, line.row(0)[3]);
  EXPECT_EQ(0, line.row(0)[6]);
}

TEST(Blur, EdgesRepeatBeyondTheEnds) {
  // A row of three pixels, the first one red: beyond the left end the red pixel counts again.
  BlurKernel halves;
  halves.Radius = 1;
  halves.Weights[99] = halves.Weights[101] = 0.25f;
  halves.Weights[100] = 0.5f;
  Bitmap row(3, 1, PixelFormat::Bgr24);
  row.row(0)[2] = 200;  // red of pixel 0
  BlurBgr24(row, halves);
  EXPECT_EQ(150, row.row(0)[2]);  // 0.25 * 200 (repeated edge) + 0.5 * 200 + 0.25 * 0
  EXPECT_EQ(50, row.row(0)[5]);
  // Pixel 2 is two steps from the red one, outside a radius of 1.
  EXPECT_EQ(0, row.row(0)[8]);
}

TEST(Blur, ReusesTheDestinationAndCopesWithBlurringItself) {
  const Bitmap source = RandomPicture(120, 90, 5);
  // The old content is random, so any byte the blur fails to write would show up as a difference.
  Bitmap dest = RandomPicture(120, 90, 6, PixelFormat::Bgr24);  // same size: its store is reused
  ParallelGaussianBlur(source, dest, 2.0);
  EXPECT_TRUE(SameBytes(reference::Blur(source, 2.0), dest));

  // The blur changes this picture from the device layout to Bgr24 while also reading it as the
  // source, so the expected result comes from the separate, unchanged copy.
  Bitmap self = source;
  ParallelGaussianBlur(self, self, 2.0);
  EXPECT_TRUE(SameBytes(reference::Blur(source, 2.0), self));
}

TEST(BlurThreadCount, OneBandPer128By128PixelsUpToTheProcessors) {
  // hardware_concurrency may return 0 when the count is unknown; the limit is then one band.
  const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  struct Case {
    int width, height, bands;  // bands before the processors' limit
  };
  // The count is the area divided by 16384, rounded down, and at least 1: 228 x 128 is 29184
  // pixels and stays at 1, while 256 x 128 is 32768 and gives 2. Only the area matters, so a
  // single row of 32768 pixels also counts as 2, and an empty picture still gets 1.
  const Case cases[] = {
      {0, 100000, 1}, {96, 54, 1},   {128, 127, 1},  {127, 128, 1},    {228, 128, 1},       {256, 127, 1},
      {256, 128, 2},  {320, 180, 3}, {480, 270, 7},  {32768, 1, 2},    {1920, 1080, 126},   {1, 1 << 30, 1 << 16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::min(c.bands, processors), BlurThreadCount(c.width, c.height)) << c.width << " x " << c.height;
}

}  // namespace

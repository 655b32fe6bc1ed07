// The negative against the plain reference and the platform's inverting copy.
#include <gtest/gtest.h>

#include "effects/negative.h"
#include "tests/effects/checked_levels.h"
#include "tests/effects/effects_fixtures.h"
#include "tests/effects/effects_reference.h"

namespace {

using namespace effects;
using namespace effects_fixtures;

TEST(Negative, IdenticalBytesForEveryLayoutSizeAndVectorWidth) {
  // Runs on through all layouts and sizes, so no two pictures share a seed.
  std::uint32_t seed = 300;
  for (PixelFormat format : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32, PixelFormat::Indexed8}) {
    for (Size size : Sizes()) {
      SCOPED_TRACE(Name(size) + " layout " + std::to_string(int(format)));
      const Bitmap source = RandomPicture(size.width, size.height, seed++, format);
      const Bitmap expected = reference::Negative(source);
      // The platform's copy with the inverting raster operation agrees with 255 - v.
      Bitmap inverted(size.width, size.height, PixelFormat::Device);
      // A second yardstick that doesn't use the reference's loop. The fourth byte is compared too
      // and must be 0xFF, although inverting an opaque pixel's 0xFF would give 0.
      platform::blockCopy(inverted, {0, 0, size.width, size.height}, source, {0, 0}, platform::RasterOp::NotSrcCopy);
      ASSERT_TRUE(SameBytes(expected, inverted));
      for (SimdLevel level : CheckedLevels()) {
        SCOPED_TRACE(SimdLevelName(level));
        Bitmap actual;
        NegativePicture(source, actual, level);
        ASSERT_TRUE(SameBytes(expected, actual));
      }
    }
  }
}

TEST(Negative, BlackAndWhiteSwapAndTwiceGivesTheColoursBack) {
  Bitmap result;
  NegativePicture(FlatPicture(4, 3, 0), result);
  // The last pixel of the 4x3 picture, at the end of the last row.
  EXPECT_EQ(platform::Color{0xFFFFFF}, result.pixel(3, 2));
  // Reuses the result of the call before, now with a 24-bit source; the result must still come out
  // in the device layout.
  NegativePicture(FlatPicture(4, 3, 0xFFFFFF, PixelFormat::Bgr24), result);
  EXPECT_EQ(platform::Color{0}, result.pixel(3, 2));
  EXPECT_EQ(PixelFormat::Device, result.format());

  // A device picture from this helper has 0xFF in each fourth byte, as a negative does, so 255 -
  // (255 - v) = v brings back the whole picture byte for byte.
  const Bitmap source = RandomPicture(131, 77, 1);
  Bitmap once, twice;
  NegativePicture(source, once);
  NegativePicture(once, twice);
  EXPECT_TRUE(SameBytes(source, twice));
  // Source and result are the same bitmap; a third negative must equal the first.
  NegativePicture(twice, twice);  // in place
  EXPECT_TRUE(SameBytes(once, twice));
}

}  // namespace

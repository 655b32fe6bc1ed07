// The glow against the plain reference, and its defined cases.
#include <gtest/gtest.h>

#include "effects/glow.h"
#include "tests/effects/checked_levels.h"
#include "tests/effects/effects_fixtures.h"
#include "tests/effects/effects_reference.h"

namespace {

using namespace effects;
using namespace effects_fixtures;
using platform::Color;
using platform::MakeColor;

// White is 0x00BBGGRR with all bytes 255. As the key it changes nothing, since a white pixel's
// darkness is 255 - 765 / 3 = 0 whether or not it matches.
constexpr Color kWhite = 0xFFFFFF;

// Divisors: the display's 1, halves with ties (2), thirds, large, negative and 0.
class GlowAgainstReference : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(GlowAgainstReference, IdenticalBytesOnRandomPictures) {
  const std::int32_t divisor = GetParam();
  // Restarts for each divisor, so all divisors are checked on the same pictures, while each size
  // gets its own seed.
  std::uint32_t seed = 100;
  for (Size size : Sizes()) {
    SCOPED_TRACE(Name(size));
    const Bitmap source = RandomPicture(size.width, size.height, seed++);
    // Kept to show that the calls below, which take source as input, leave its bytes alone at
    // every level.
    const Bitmap before = source;
    const Bitmap expected = reference::Glow(source, divisor, kWhite);
    for (SimdLevel level : CheckedLevels()) {
      SCOPED_TRACE(SimdLevelName(level));
      Bitmap actual;
      GlowPicture(source, actual, divisor, kWhite, level);
      ASSERT_TRUE(SameBytes(expected, actual));
    }
    EXPECT_TRUE(SameBytes(before, source)) << "the source was changed";
  }
}

// Few colours: long runs, exact key colours, darkness sums that divide evenly, and ties.
TEST_P(GlowAgainstReference, IdenticalBytesWithKeyColoursAndFlatRuns) {
  const std::int32_t divisor = GetParam();
  // The last two colours differ by one in red but have the same darkness: 240 / 3 and 241 / 3 both
  // give 80, so 255 - 80 = 175. With the third key below, the first counts as 0 and the second
  // still as 175, so a loose key comparison shows up.
  const Color colours[] = {kWhite, 0, MakeColor(100, 100, 100), MakeColor(128, 128, 128), MakeColor(10, 200, 30),
                           MakeColor(11, 200, 30)};
  std::uint32_t seed = 200;
  for (Color key : {kWhite, Color{0}, MakeColor(10, 200, 30)}) {
    // In 1x1 and 4x4 no window reaches its full 25 cells; in 5x7 only the three pixels at column
    // 2, rows 2 to 4, have one. The larger sizes add long stretches of full windows.
    for (Size size : {Size{1, 1}, Size{4, 4}, Size{5, 7}, Size{67, 45}, Size{640, 480}}) {
      SCOPED_TRACE(Name(size) + " key " + std::to_string(key));
      const Bitmap source = FewColourPicture(size.width, size.height, seed++, colours);
      Bitmap actual;
      GlowPicture(source, actual, divisor, key);
      ASSERT_TRUE(SameBytes(reference::Glow(source, divisor, key), actual));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Divisors, GlowAgainstReference, ::testing::Values(1, 2, 3, 7, 1000, -1, -3, 0),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the sign is spelled out: -3 becomes minus_3.
                           return info.param < 0 ? "minus_" + std::to_string(-info.param)
                                                 : std::to_string(info.param);
                         });

TEST(Glow, EveryInputLayoutGivesTheGlowOfItsColours) {
  for (PixelFormat format : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32, PixelFormat::Indexed8}) {
    SCOPED_TRACE(int(format));
    // The bytes are random in the given layout, including alpha or palette. The reference converts
    // to Bgr24 before it measures darkness, so the expected picture depends only on the converted
    // colours.
    const Bitmap source = RandomPicture(71, 43, 9, format);
    Bitmap actual;
    GlowPicture(source, actual, 1, kWhite);
    EXPECT_TRUE(SameBytes(reference::Glow(source, 1, kWhite), actual));
  }
}

// In a flat picture every window's mean is the darkness of one pixel, however many cells it holds,
// so each result is channel + darkness / divisor, rounded and clamped. Dark red 60, 0, 0 has
// darkness 255 - 20 = 235; with divisor -1 its red becomes 60 - 235 = -175, clamped to 0.
TEST(Glow, FlatPictures) {
  const struct {
    const char* what;
    Color colour;
    std::int32_t divisor;
    Color key;
    Color expected;
  } cases[] = {
      {"black, divisor 1: darkness 255 everywhere", 0, 1, kWhite, kWhite},
      {"white: darkness 0", kWhite, 1, kWhite, kWhite},
      {"white, not the key: still darkness 0", kWhite, 1, MakeColor(1, 2, 3), kWhite},
      {"mid grey 128: 128 + 127", MakeColor(128, 128, 128), 1, kWhite, kWhite},
      {"grey 100, divisor 2: 155 / 2 + 100 = 177.5 to the even 178", MakeColor(100, 100, 100), 2, kWhite,
       MakeColor(178, 178, 178)},
      {"grey 101, divisor 2: 154 / 2 + 101 = 178", MakeColor(101, 101, 101), 2, kWhite, MakeColor(178, 178, 178)},
      {"grey 99, divisor 2: 156 / 2 + 99 = 177", MakeColor(99, 99, 99), 2, kWhite, MakeColor(177, 177, 177)},
      {"black that is the key: darkness 0", 0, 1, 0, 0},
      {"dark red, divisor -1: darkened, never below 0", MakeColor(60, 0, 0), -1, kWhite, 0},
      {"divisor 0: unchanged", MakeColor(12, 34, 56), 0, kWhite, MakeColor(12, 34, 56)},
  };
  for (const auto& c : cases) {
    // A single pixel has a window of one cell; 9x6 has cut windows at the edges and full ones
    // inside.
    for (Size size : {Size{1, 1}, Size{9, 6}}) {
      SCOPED_TRACE(std::string(c.what) + " at " + Name(size));
      Bitmap result;
      GlowPicture(FlatPicture(size.width, size.height, c.colour), result, c.divisor, c.key);
      // The source is in the device layout, yet the result must be 24-bit, also for divisor 0.
      ASSERT_EQ(PixelFormat::Bgr24, result.format());
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) ASSERT_EQ(c.expected, result.pixel(x, y)) << x << "," << y;
    }
  }
}

TEST(Glow, MeanCountsOnlyTheCellsInsideThePicture) {
  // 3 x 1: one black pixel (darkness 255) between two white ones (0). Every window holds all
  // three cells: mean 85 everywhere.
  Bitmap source(3, 1);
  platform::fillRect(source, {0, 0, 3, 1}, kWhite);
  source.setPixel(1, 0, 0);
  Bitmap result;
  GlowPicture(source, result, 1, kWhite);
  // The white ends get 255 + 85 and stay at 255; only the black middle shows the mean itself.
  EXPECT_EQ(kWhite, result.pixel(0, 0));
  EXPECT_EQ(MakeColor(85, 85, 85), result.pixel(1, 0));
  EXPECT_EQ(kWhite, result.pixel(2, 0));

  // 7 x 1, black at the left edge, divisor 4: pixels 0, 1 and 2 see it among 3, 4 and 5 cells,
  // pixel 3 no more.
  Bitmap strip(7, 1);
  // Divisor 4 keeps the sums below 255, so clamping can't hide a wrong mean. Dividing by a fixed 5
  // cells would give pixel 0 a value of 117 / 4 = 29.25, not 48.75.
  platform::fillRect(strip, {0, 0, 7, 1}, MakeColor(90, 90, 90));  // darkness 165
  strip.setPixel(0, 0, 0);                                          // darkness 255
  GlowPicture(strip, result, 4, kWhite);
  EXPECT_EQ(MakeColor(49, 49, 49), result.pixel(0, 0));     // 0 + (585 div 3) / 4 = 48.75
  EXPECT_EQ(MakeColor(137, 137, 137), result.pixel(1, 0));  // 90 + (750 div 4) / 4 = 136.75
  EXPECT_EQ(MakeColor(136, 136, 136), result.pixel(2, 0));  // 90 + (915 div 5) / 4 = 135.75
  EXPECT_EQ(MakeColor(131, 131, 131), result.pixel(3, 0));  // 90 + 165 / 4 = 131.25
}

TEST(Glow, UsesTheDarknessOfThePictureAsItCameIn) {
  // Were the map updated as pixels change, later pixels would see the brightened ones.
  const Bitmap source = FewColourPicture(20, 20, 5, std::vector<Color>{0, MakeColor(200, 200, 200)});
  // The call below overwrites its own input, so the reference needs the untouched source.
  Bitmap self = source;
  GlowPicture(self, self, 3, kWhite);
  EXPECT_TRUE(SameBytes(reference::Glow(source, 3, kWhite), self));
}

}  // namespace

// Picture rotation against a plain reference written step by step from the rotation's
// definition, on random pictures of many sizes and angles, and the sizes and corners the moving
// pictures rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "effects/rotate.h"
#include "tests/effects/checked_levels.h"
#include "tests/effects/effects_fixtures.h"
#include "tests/effects/rotate_reference.h"

namespace {

using namespace effects;
using namespace effects_fixtures;
using platform::Color;
using platform::MakeColor;

Bitmap rotated(const Bitmap& source, double angle, Color back, SimdLevel level = BestSimdLevel()) {
  Bitmap result;
  EXPECT_TRUE(RotatePicture(source, angle, back, result, level));
  return result;
}

// ---- Exactness ---------------------------------------------------------------------------------

// Angles in every quadrant, near each quarter turn on both sides of the rounding, near the
// quadrant borders, the moving pictures' steps, and angles outside [0, 360).
const std::vector<double>& Angles() {
  static const std::vector<double> angles = {
      6,     45,    30.25, 0.5000001, 89.4,  89.5,   90.5,  90.6,  91,    135,   179.4,
      179.5, 180.5, 200,   225,       269.4, 270.6,  300,   315,   353,   359.4, 359.5,
      359.6, -6,    -45,   366,       725.5, -359.9, 1e-9,  1000.125};
  return angles;
}

TEST(Rotate, IdenticalBytesToTheReferenceForEverySizeAngleAndVectorWidth) {
  std::uint32_t seed = 700;
  std::vector<Size> sizes = Sizes();
  sizes.push_back({200, 200});
  sizes.push_back({236, 353});
  for (Size size : sizes) {
    const Bitmap source = RandomPicture(size.width, size.height, seed++);
    for (double angle : Angles()) {
      SCOPED_TRACE(Name(size) + " at " + std::to_string(angle));
      const Color back = MakeColor(seed % 256, 17, 200);
      const Bitmap expected = reference::Rotate(source, angle, back);
      for (auto level : CheckedLevels()) ASSERT_TRUE(SameBytes(expected, rotated(source, angle, back, level)));
    }
  }
}

TEST(Rotate, RandomAnglesOnOddSizes) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> anyAngle(-720, 720);
  for (int i = 0; i < 40; ++i) {
    const int w = 1 + static_cast<int>(random() % 97), h = 1 + static_cast<int>(random() % 97);
    const double angle = anyAngle(random);
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(angle));
    const Bitmap source = RandomPicture(w, h, 900 + i);
    const Bitmap expected = reference::Rotate(source, angle, 0x123456);
    for (auto level : CheckedLevels()) ASSERT_TRUE(SameBytes(expected, rotated(source, angle, 0x123456, level)));
  }
}

TEST(Rotate, EveryLayoutIsTurnedByItsColours) {
  std::uint32_t seed = 40;
  for (PixelFormat format : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32, PixelFormat::Indexed8}) {
    SCOPED_TRACE(int(format));
    const Bitmap source = RandomPicture(37, 23, seed++, format);
    for (double angle : {0.0, 90.0, 180.0, 270.0, 6.0, 200.0}) {
      ASSERT_TRUE(SameBytes(reference::Rotate(source, angle, 0xFF00FF), rotated(source, angle, 0xFF00FF)));
    }
  }
}

// 24-bit rows with and without padding after their last pixel (a width of 4 has none), so that
// the last pixels in memory are read by their own bytes only, and pictures one pixel wide or high,
// turned by quarter turns and mapped forward.
TEST(Rotate, TurnsOf24BitPicturesWithAndWithoutRowPadding) {
  std::uint32_t seed = 60;
  for (Size size : {Size{4, 3}, Size{8, 5}, Size{5, 3}, Size{1, 7}, Size{7, 1}, Size{1, 1}, Size{200, 200}}) {
    const Bitmap source = RandomPicture(size.width, size.height, seed++, PixelFormat::Bgr24);
    for (double angle : {90.0, 180.0, 270.0, 6.0, 45.0, 200.0, 300.0}) {
      SCOPED_TRACE(Name(size) + " at " + std::to_string(angle));
      const Bitmap expected = reference::Rotate(source, angle, 0);
      for (auto level : CheckedLevels()) ASSERT_TRUE(SameBytes(expected, rotated(source, angle, 0, level)));
    }
  }
}

// The remainder the rotation takes equals what subtracting or adding 360 gives wherever that
// ends, and is still a remainder in [0, 360] where it would run forever.
TEST(Rotate, NormalisedAngleIsTheRepeatedSubtraction) {
  for (double a : {0.0, -0.0, 359.999, 360.0, 720.0, -360.0, -1.0, -1e-20, 1e-300, 12345.678, -98765.4321, 5e5 + 0.1,
                   -7e5 - 0.3, 1.0 / 3.0 - 3600}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(reference::NormaliseAngle(a), NormaliseAngle(a));
  }
  for (double huge : {1e17, -1e17, 1e300, -1e300, 9007199254740993.0}) {
    const double a = NormaliseAngle(huge);
    EXPECT_GE(a, 0.0);
    EXPECT_LE(a, 360.0);
    EXPECT_EQ(a, std::fmod(std::fmod(huge, 360.0) + 360.0, 360.0));
  }
  EXPECT_EQ(0.0, NormaliseAngle(std::nan("")));
  EXPECT_EQ(0.0, NormaliseAngle(INFINITY));
  EXPECT_EQ(0.0, NormaliseAngle(-INFINITY));
}

// ---- The cases the moving pictures meet ----------------------------------------------------------

TEST(Rotate, SixDegreesOnTwoHundredSquareGives220x222WithBackgroundCorners) {
  const Bitmap source = RandomPicture(200, 200, 5);
  constexpr Color back = MakeColor(48, 148, 224);
  const Bitmap result = rotated(source, 6, back);
  EXPECT_EQ(220, result.width());
  EXPECT_EQ(222, result.height());
  EXPECT_EQ(PixelFormat::Bgr24, result.format());
  for (auto [x, y] : {std::pair{0, 0}, {219, 0}, {0, 221}, {219, 221}, {5, 5}, {214, 216}})
    EXPECT_EQ(back, result.pixel(x, y)) << x << "," << y;
  // The turned picture's top corner (source (0, 0)) lands at (21, 0) (and (21, 1), which source
  // (0, 1) overwrites later), its left corner (source (0, 199)) at (0, 198) and (0, 199).
  EXPECT_EQ(source.pixel(0, 0), result.pixel(21, 0));
  EXPECT_EQ(source.pixel(0, 1), result.pixel(21, 1));
  EXPECT_EQ(source.pixel(0, 199), result.pixel(0, 198));
  EXPECT_EQ(source.pixel(0, 199), result.pixel(0, 199));
  // The box of the turn: dx = nearest(-200 sin 6) = -21, NW = 21 + 199, NH = 220.
  const RotationBox box = RotationBoxFor(6, 200, 200);
  EXPECT_EQ(-21, box.Dx);
  EXPECT_EQ(0, box.Dy);
  EXPECT_EQ(220, box.Width);
  EXPECT_EQ(220, box.Height);
}

TEST(Rotate, AnglesThatRoundToAQuarterTurnMovePixelsExactly) {
  const Bitmap source = RandomPicture(30, 17, 6);
  const Bitmap bgr = source.converted(PixelFormat::Bgr24);
  struct Case {
    double angle;
    int turns;
  };
  for (Case c : {Case{89.6, 1}, {90.4, 1}, {-90, 3}, {-270, 1}, {270, 3}, {180.49, 2}, {179.5, 2}, {360, 0},
                 {-360, 0}, {0.5, 0}, {720.25, 0}, {450, 1}}) {
    SCOPED_TRACE(c.angle);
    const Bitmap result = rotated(source, c.angle, 0xFFFFFF);
    const bool swapped = c.turns % 2 == 1;
    ASSERT_EQ(swapped ? 17 : 30, result.width());
    ASSERT_EQ(swapped ? 30 : 17, result.height());
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 30; ++x) {
        int tx = x, ty = y;
        if (c.turns == 1) tx = 16 - y, ty = x;
        if (c.turns == 2) tx = 29 - x, ty = 16 - y;
        if (c.turns == 3) tx = y, ty = 29 - x;
        ASSERT_EQ(bgr.pixel(x, y), result.pixel(tx, ty)) << x << "," << y;
      }
  }
}

// 359.5 rounds (halves to even) to 360, not 0: it takes the forward mapping, one source row
// lower in a picture two rows higher.
TEST(Rotate, HalfADegreeBelowAFullTurnIsMappedForward) {
  const Bitmap source = RandomPicture(30, 17, 16);
  const Bitmap result = rotated(source, 359.5, 0x0000FF);
  EXPECT_EQ(30, result.width());
  EXPECT_EQ(19, result.height());
  EXPECT_TRUE(SameBytes(reference::Rotate(source, 359.5, 0x0000FF), result));
}

TEST(Rotate, FortyFiveDegreesLeavesOnlyScatteredHolesInsideTheTurnedArea) {
  const Bitmap source = FlatPicture(60, 60, 0xFFFFFF);
  const Bitmap result = rotated(source, 45, 0);
  // Inside the turned square (well away from its edges) nearly every pixel is covered.
  int holes = 0, inside = 0;
  const double cx = result.width() / 2.0, cy = result.height() / 2.0 - 1;
  for (int y = 0; y < result.height(); ++y)
    for (int x = 0; x < result.width(); ++x)
      if (std::abs(x - cx) + std::abs(y - cy) < 35) {
        ++inside;
        holes += result.pixel(x, y) == 0;
      }
  EXPECT_GT(inside, 2000);
  EXPECT_LT(holes * 20, inside);
}

}  // namespace

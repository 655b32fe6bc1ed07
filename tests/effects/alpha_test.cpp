// The keying into alpha pictures (with and without the blurred shadow) and the drawing of alpha
// pictures, against plain references written step by step from their definitions, and the edge
// cases of keying.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "effects/alpha_blend.h"
#include "effects/alpha_shadow.h"
#include "tests/effects/alpha_reference.h"
#include "tests/effects/checked_levels.h"
#include "tests/effects/effects_fixtures.h"

namespace {

using namespace effects;
using namespace effects_fixtures;
using platform::Color;
using platform::MakeColor;

Bitmap keyed(const Bitmap& picture, ShadowSettings s) {
  Bitmap result;
  AlphaShadowPicture(picture, s, result);
  return result;
}

// ---- Keying: exactness -------------------------------------------------------------------------------

struct ShadowCase {
  const char* name;
  int sx, sy;
  double blur;
  int opacity;
};
const std::vector<ShadowCase>& ShadowCases() {
  static const std::vector<ShadowCase> cases = {
      {"no shadow", 0, 0, 0.0, 255},     {"soft, shifted", 3, 4, 2.0, 200},   {"wide, left", -7, 2, 5.0, 255},
      {"unshifted", 0, 0, 1.0, 128},     {"beyond the picture", 900, -900, 3.0, 90},
      {"negative sigma", 2, -2, -1.5, 255}, {"faint", -1, -1, 0.6, 1}};
  return cases;
}

TEST(AlphaShadow, IdenticalBytesToTheReferenceForEverySizeAndShadow) {
  std::uint32_t seed = 500;
  for (Size size : Sizes()) {
    const Bitmap picture = KeyedPicture(size.width, size.height, seed++);
    for (const ShadowCase& c : ShadowCases()) {
      SCOPED_TRACE(Name(size) + " " + c.name);
      const Bitmap expected = reference::AlphaShadow(picture, c.sx, c.sy, kKey, c.blur, c.opacity);
      const ShadowSettings s{c.sx, c.sy, kKey, c.blur, static_cast<std::uint8_t>(c.opacity)};
      ASSERT_TRUE(SameBytes(expected, keyed(picture, s)));
    }
  }
}

TEST(AlphaShadow, EveryLayoutThreadCountAndVectorWidthGiveTheSameBytes) {
  std::uint32_t seed = 60;
  for (PixelFormat format : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32, PixelFormat::Indexed8}) {
    SCOPED_TRACE(int(format));
    const Bitmap picture = KeyedPicture(261, 259, seed++, format);
    const Bitmap expected = reference::AlphaShadow(picture, 5, 6, kKey, 2.5, 180);
    const Bitmap plain = reference::AlphaShadow(picture, 0, 0, kKey, 0, 0);
    for (int threads : {1, 2, 3}) {
      for (auto level : CheckedLevels()) {
        SCOPED_TRACE(std::to_string(threads) + " threads, " + SimdLevelName(level));
        Bitmap result;
        AlphaShadowPicture(picture, {5, 6, kKey, 2.5, 180}, result, BlurOptions{threads, level});
        ASSERT_TRUE(SameBytes(expected, result));
        AlphaShadowPicture(picture, {5, 6, kKey, 0, 180}, result, BlurOptions{threads, level});
        ASSERT_TRUE(SameBytes(plain, result));
      }
    }
  }
}

// 24-bit rows are keyed without being widened first, in vector steps of 16 and 8 pixels and then
// one by one: every width up to past two of the widest steps, at every vector width.
TEST(AlphaShadow, TwentyFourBitRowsOfEveryWidthKeyLikeTheReference) {
  std::uint32_t seed = 700;
  for (int w = 1; w <= 40; ++w) {
    const Bitmap picture = KeyedPicture(w, 3, seed++, PixelFormat::Bgr24);
    const Bitmap expected = reference::AlphaShadow(picture, 0, 0, kKey, 0, 255);
    for (auto level : CheckedLevels()) {
      SCOPED_TRACE("width " + std::to_string(w) + ", " + SimdLevelName(level));
      Bitmap result;
      ASSERT_TRUE(AlphaShadowPicture(picture, {0, 0, kKey, 0, 255}, result, BlurOptions{1, level}));
      ASSERT_TRUE(SameBytes(expected, result));
    }
  }
}

// Random colours with random keys taken from the picture itself.
TEST(AlphaShadow, RandomPicturesKeyedByOneOfTheirColours) {
  std::mt19937 random(3);
  for (int i = 0; i < 20; ++i) {
    const int w = 1 + static_cast<int>(random() % 70), h = 1 + static_cast<int>(random() % 70);
    Bitmap picture = RandomPicture(w, h, 1000 + i);
    const Color key = picture.pixel(static_cast<int>(random() % w), static_cast<int>(random() % h));
    const int sx = static_cast<int>(random() % 21) - 10, sy = static_cast<int>(random() % 21) - 10;
    const double blur = (random() % 40) / 8.0;
    const int opacity = static_cast<int>(random() % 256);
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " blur " + std::to_string(blur));
    ASSERT_TRUE(SameBytes(reference::AlphaShadow(picture, sx, sy, key, blur, opacity),
                          keyed(picture, {sx, sy, key, blur, static_cast<std::uint8_t>(opacity)})));
  }
}

// ---- Keying: what it guarantees ----------------------------------------------------------------------

TEST(AlphaShadow, NoKeyPixelGivesAnOpaqueUnchangedPicture) {
  const Bitmap picture = RandomPicture(40, 30, 7);
  const Bitmap result = keyed(picture, {4, 4, 0x010203, 3.0, 255});  // no pixel of that colour, by the seed
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      ASSERT_NE(Color{0x010203}, picture.pixel(x, y));
      ASSERT_EQ(picture.pixel(x, y), result.pixel(x, y));
      ASSERT_EQ(255, result.row(y)[4 * x + 3]);
    }
}

TEST(AlphaShadow, AllKeyPictureIsFullyTransparentWithoutShadow) {
  for (PixelFormat format : {PixelFormat::Device, PixelFormat::Bgr24}) {
    const Bitmap picture = FlatPicture(33, 9, kKey, format);
    const Bitmap result = keyed(picture, {7, 7, kKey, 0.0, 255});
    ASSERT_EQ(PixelFormat::Bgra32, result.format());
    for (int y = 0; y < 9; ++y)
      for (int i = 0; i < 4 * 33; ++i) ASSERT_EQ(0, result.row(y)[i]);
  }
  // With a shadow there is no opaque part to cast one: still all 0.
  const Bitmap result = keyed(FlatPicture(20, 20, kKey), {0, 0, kKey, 2.0, 255});
  for (int y = 0; y < 20; ++y)
    for (int i = 0; i < 80; ++i) ASSERT_EQ(0, result.row(y)[i]);
}

TEST(AlphaShadow, WithoutBlurShiftAndOpacityChangeNothingAndOpacityZeroMeansNoShadow) {
  const Bitmap picture = KeyedPicture(64, 48, 8);
  const Bitmap plain = keyed(picture, {0, 0, kKey, 0.0, 0});
  EXPECT_TRUE(SameBytes(plain, keyed(picture, {13, -9, kKey, 0.0, 255})));
  EXPECT_TRUE(SameBytes(plain, keyed(picture, {-3, 30, kKey, 0.0, 77})));
  EXPECT_TRUE(SameBytes(plain, keyed(picture, {5, 5, kKey, 4.0, 0})));
  // And a real shadow does change the transparent part.
  const Bitmap shadowed = keyed(picture, {5, 5, kKey, 4.0, 255});
  EXPECT_FALSE(SameBytes(plain, shadowed));
}

TEST(AlphaShadow, KeyComparisonIsExact) {
  Bitmap picture(4, 1);
  picture.setPixel(0, 0, kKey);
  picture.setPixel(1, 0, kKey + 1);          // red one step up
  picture.setPixel(2, 0, kKey - (1 << 8));   // green one step down
  picture.setPixel(3, 0, kKey + (1 << 16));  // blue one step up
  const Bitmap result = keyed(picture, {0, 0, kKey, 0.0, 255});
  EXPECT_EQ(0, result.row(0)[3]);
  for (int x = 1; x < 4; ++x) {
    EXPECT_EQ(255, result.row(0)[4 * x + 3]) << x;
    EXPECT_EQ(picture.pixel(x, 0), result.pixel(x, 0)) << x;
  }
}

// A square silhouette shifted right and down: its shadow is darkest just below and right of it and
// fades away from it; it is black with alpha only (premultiplied), never coloured.
TEST(AlphaShadow, TheShadowFallsWhereTheShiftPutsIt) {
  Bitmap picture = FlatPicture(60, 60, kKey);
  platform::fillRect(picture, {10, 10, 20, 20}, 0xFFFFFF);
  const Bitmap result = keyed(picture, {8, 8, kKey, 2.0, 255});
  auto alpha = [&](int x, int y) { return int(result.row(y)[4 * x + 3]); };
  EXPECT_EQ(255, alpha(20, 20));              // the opaque square
  EXPECT_GT(alpha(34, 34), 200);              // inside the shifted silhouette
  EXPECT_EQ(0, alpha(5, 5));                  // far from it, also in the strips along the top
  EXPECT_EQ(0, alpha(55, 5));                 // and left edges that the shifted silhouette
  EXPECT_EQ(0, alpha(3, 40));                 // leaves uncovered
  EXPECT_GT(alpha(34, 34), alpha(39, 34));    // fading towards its edge
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (alpha(x, y) < 255) {
        ASSERT_EQ(Color{0}, result.pixel(x, y)) << x << "," << y;
      }
}

// ---- Drawing alpha pictures --------------------------------------------------------------------------

// The vector blend's rounding division agrees with the platform's (x + 127) / 255 wherever a
// product of two bytes can reach.
TEST(AlphaBlend, EveryPairOfBytesBlendsLikeThePlatform) {
  // Every source byte with every alpha over every destination byte: 256 pictures of 256 x 256.
  // (Sources need not be premultiplied here: the arithmetic is the same for any bytes.)
  for (int alpha = 0; alpha < 256; ++alpha) {
    Bitmap src(256, 256, PixelFormat::Bgra32), dst(256, 256, PixelFormat::Bgra32);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        std::uint8_t* s = src.row(y) + 4 * x;
        std::uint8_t* d = dst.row(y) + 4 * x;
        s[0] = s[1] = s[2] = static_cast<std::uint8_t>(x);
        s[3] = static_cast<std::uint8_t>(alpha);
        d[0] = d[1] = d[2] = d[3] = static_cast<std::uint8_t>(y);
      }
    for (int ca : {255, 77}) {
      if (ca != 255 && alpha % 5 != 0) continue;  // all sources and alphas unscaled; a sample scaled
      Bitmap expected = dst;
      platform::alphaBlend(expected, {0, 0}, src, static_cast<std::uint8_t>(ca), platform::AlphaMode::PerPixel);
      for (auto level : CheckedLevels()) {
        Bitmap actual = dst;
        ASSERT_TRUE(BlendPremultiplied(actual, {0, 0}, src, static_cast<std::uint8_t>(ca), level));
        ASSERT_TRUE(SameBytes(expected, actual)) << "alpha " << alpha << ", constant " << ca << ", "
                                                 << SimdLevelName(level);
      }
    }
  }
}

// Keyed pictures are runs of clear and of opaque pixels, which the vector blend takes whole; runs
// of every length between translucent pixels, clear-alpha pixels that still have colour, at full
// and at reduced strength, over alpha destinations whose fourth bytes are anything (a device
// picture's fourth bytes are 0xFF by its layout).
TEST(AlphaBlend, RunsOfClearAndOpaquePixelsBlendLikeThePlatform) {
  std::mt19937 random(91);
  const int w = 203, h = 37;
  Bitmap src(w, h, PixelFormat::Bgra32);
  for (int y = 0; y < h; ++y) {
    int x = 0;
    while (x < w) {
      const int kind = static_cast<int>(random() % 4);  // clear, opaque, translucent, clear with colour
      const int length = 1 + static_cast<int>(random() % 40);
      for (int end = std::min(w, x + length); x < end; ++x) {
        std::uint8_t* p = src.row(y) + 4 * x;
        const int a = kind == 0 || kind == 3 ? 0 : kind == 1 ? 255 : 1 + static_cast<int>(random() % 254);
        for (int c = 0; c < 3; ++c)
          p[c] = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 3 ? 1 + random() % 255 : random() % (a + 1));
        p[3] = static_cast<std::uint8_t>(a);
      }
    }
  }
  std::uint32_t seed = 92;
  for (PixelFormat format : {PixelFormat::Device, PixelFormat::Bgra32}) {
    Bitmap before = RandomPicture(w + 9, h + 4, seed++, PixelFormat::Bgra32);
    before.convert(format);
    if (format == PixelFormat::Bgra32)
      for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) before.row(y)[4 * x + 3] = static_cast<std::uint8_t>(random());
    for (int ca : {255, 254, 128}) {
      SCOPED_TRACE("layout " + std::to_string(int(format)) + ", constant " + std::to_string(ca));
      Bitmap expected = before;
      platform::alphaBlend(expected, {5, 2}, src, static_cast<std::uint8_t>(ca), platform::AlphaMode::PerPixel);
      for (auto level : CheckedLevels()) {
        Bitmap actual = before;
        ASSERT_TRUE(BlendPremultiplied(actual, {5, 2}, src, static_cast<std::uint8_t>(ca), level));
        ASSERT_TRUE(SameBytes(expected, actual)) << SimdLevelName(level);
      }
    }
  }
}

TEST(AlphaBlend, ClippedPlacesAndLayoutsLikeThePlatform) {
  std::uint32_t seed = 80;
  struct Place {
    int x, y;
  };
  for (Size size : Sizes()) {
    const Bitmap src = RandomPicture(size.width, size.height, seed++, PixelFormat::Bgra32);
    for (Place at : {Place{0, 0}, {7, 3}, {-5, -9}, {300, 200}, {-size.width, 0}, {2147483000, 5}, {-2147483000, 5}}) {
      for (PixelFormat format : {PixelFormat::Device, PixelFormat::Bgra32}) {
        SCOPED_TRACE(Name(size) + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
        const Bitmap before = RandomPicture(331, 243, seed++, format);
        Bitmap expected = before;
        platform::alphaBlend(expected, {at.x, at.y}, src, 200, platform::AlphaMode::PerPixel);
        for (auto level : CheckedLevels()) {
          Bitmap actual = before;
          ASSERT_TRUE(BlendPremultiplied(actual, {at.x, at.y}, src, 200, level));
          ASSERT_TRUE(SameBytes(expected, actual));
        }
      }
    }
  }
  // The cases it leaves to the platform.
  Bitmap bgr(4, 4, PixelFormat::Bgr24), device(4, 4), alpha(4, 4, PixelFormat::Bgra32);
  EXPECT_FALSE(BlendPremultiplied(bgr, {0, 0}, alpha, 255));
  EXPECT_FALSE(BlendPremultiplied(alpha, {0, 0}, device, 255));
  EXPECT_FALSE(BlendPremultiplied(alpha, {0, 0}, alpha, 255));
}

}  // namespace

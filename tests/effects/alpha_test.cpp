// The keying into alpha pictures (with and without the blurred shadow) and the drawing of alpha
// pictures, against plain references written step by step from their definitions; the edge
// cases of keying; the elements' reads, fallbacks and events; and the moving pictures' use of
// the two: key colour read from the picture's corner, keyed, drawn over a surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "elements/image/THIAlphaShadow.h"
#include "elements/image/THIImg_AlphaBmp.h"
#include "elements/image/THIImg_GetPoint.h"
#include "elements/image/THIImg_Rotate.h"
#include "elements/image/alpha_blend.h"
#include "elements/image/alpha_shadow.h"
#include "platform/form.h"
#include "platform/window.h"
#include "tests/effects/effects_fixtures.h"
#include "tests/effects/effects_reference.h"
#include "tests/support/probes.h"

namespace {

using namespace effects_fixtures;
using platform::Color;
using platform::MakeColor;
using probes::Recorder;
using probes::send;
using probes::Source;
using probes::toRecorder;

// ---- The references: slow and obvious ------------------------------------------------------------
namespace ref {

struct Px {
  int b = 0, g = 0, r = 0, a = 0;
};

// The keying, step by step: M, Result, C, D as pictures of their own.
Bitmap alphaShadow(const Bitmap& P, int sx, int sy, Color key, double blur, int opacity) {
  const int W = P.width(), H = P.height();
  // 2. The mask: white where P's pixel is the key, black elsewhere.
  Bitmap M(W, H, PixelFormat::Bgr24);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) M.setPixel(x, y, P.pixel(x, y) == key ? 0xFFFFFF : 0);
  // 3. Result: all black.
  Bitmap R(W, H);
  // 4. P through the mask.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (M.pixel(x, y) == 0) R.setPixel(x, y, P.pixel(x, y));
  // 5. C and D. C holds the silhouette alone: places the shifted mask does not reach cast no
  // shadow, so they start black (not with P's own colours, which would lay a dark band of the
  // key colour's blue along two edges of the transparent part).
  Bitmap C(W, H, PixelFormat::Bgr24);
  std::vector<Px> D(static_cast<std::size_t>(W) * H);
  auto d = [&](int x, int y) -> Px& { return D[static_cast<std::size_t>(y) * W + x]; };
  if (blur != 0) {
    // 6.1 The inverted mask over C at (sx, sy), clipped.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const long tx = long(x) + sx, ty = long(y) + sy;
        if (tx >= 0 && tx < W && ty >= 0 && ty < H) C.setPixel(int(tx), int(ty), ~M.pixel(x, y) & 0xFFFFFF);
      }
    // 6.2 Blurred.
    const Bitmap blurred = reference::Blur(C, blur);
    // 6.3 32 bits: non-black pixels become grey e = blue * o div 255, alpha 0.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Color c = blurred.pixel(x, y);
        if (c != 0) {
          const int e = platform::BlueOf(c) * opacity / 255;
          d(x, y) = Px{e, e, e, 0};
        } else {
          d(x, y) = Px{0, 0, 0, 0};
        }
      }
    // 6.4 M AND NOT D, per colour byte.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Color m = M.pixel(x, y);
        Px& p = d(x, y);
        p.b = platform::BlueOf(m) & ~p.b & 0xFF;
        p.g = platform::GreenOf(m) & ~p.g & 0xFF;
        p.r = platform::RedOf(m) & ~p.r & 0xFF;
      }
  } else {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Color m = M.pixel(x, y);
        d(x, y) = Px{platform::BlueOf(m), platform::GreenOf(m), platform::RedOf(m), 255};
      }
  }
  // 7. NOT D.
  for (Px& p : D) p = Px{~p.b & 0xFF, ~p.g & 0xFF, ~p.r & 0xFF, p.a};
  // 8. Result made 32 bits, each channel times D's over 255, alpha D's blue.
  Bitmap out(W, H, PixelFormat::Bgra32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Color r = R.pixel(x, y);
      const Px& p = d(x, y);
      std::uint8_t* o = out.row(y) + 4 * x;
      o[0] = static_cast<std::uint8_t>(platform::BlueOf(r) * p.b / 255);
      o[1] = static_cast<std::uint8_t>(platform::GreenOf(r) * p.g / 255);
      o[2] = static_cast<std::uint8_t>(platform::RedOf(r) * p.r / 255);
      o[3] = static_cast<std::uint8_t>(p.b);
    }
  return out;
}

int roundDiv255(int x) { return (x + 127) / 255; }

// Source-over of a premultiplied picture (1:1 at (X, Y)) on a surface: with the picture's alpha,
// each byte d := min(255, s + round(d * (255 - s.alpha) / 255)) after s := round(s * ca / 255);
// without it, d := round(s * ca / 255) + round(d * (255 - ca) / 255).
void blend(Bitmap& surface, int X, int Y, const Bitmap& picture, int ca, bool perPixel) {
  const Bitmap p = picture.converted(PixelFormat::Bgra32);
  const bool surfaceAlpha = surface.format() == PixelFormat::Bgra32;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const int tx = X + x, ty = Y + y;
      if (tx < 0 || ty < 0 || tx >= surface.width() || ty >= surface.height()) continue;
      const std::uint8_t* s = p.row(y) + 4 * x;
      std::uint8_t* d = surface.row(ty) + 4 * tx;
      const int channels = surfaceAlpha ? 4 : 3;
      if (perPixel) {
        std::array<int, 4> sc;
        for (int i = 0; i < 4; ++i) sc[i] = roundDiv255(s[i] * ca);
        for (int i = 0; i < channels; ++i) d[i] = static_cast<std::uint8_t>(std::min(255, sc[i] + roundDiv255(d[i] * (255 - sc[3]))));
      } else {
        for (int i = 0; i < channels; ++i)
          d[i] = static_cast<std::uint8_t>(roundDiv255(s[i] * ca) + roundDiv255(d[i] * (255 - ca)));
      }
    }
}

}  // namespace ref

// A picture drawn from a few colours, one of them the key, so keys, near-keys and runs occur.
constexpr Color kKey = MakeColor(48, 148, 224);
Bitmap keyedPicture(int w, int h, std::uint32_t seed, PixelFormat format = PixelFormat::Device) {
  static const std::vector<Color> colours = {kKey, kKey, MakeColor(49, 148, 224), MakeColor(48, 148, 225), 0,
                                              0xFFFFFF, MakeColor(200, 30, 90), MakeColor(10, 250, 3)};
  Bitmap b = FewColourPicture(w, h, seed, colours);
  if (format == PixelFormat::Indexed8) {
    std::vector<Color> palette = colours;
    b.convertToIndexed(palette);
  } else {
    b.convert(format);
  }
  return b;
}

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
    const Bitmap picture = keyedPicture(size.width, size.height, seed++);
    for (const ShadowCase& c : ShadowCases()) {
      SCOPED_TRACE(Name(size) + " " + c.name);
      const Bitmap expected = ref::alphaShadow(picture, c.sx, c.sy, kKey, c.blur, c.opacity);
      const ShadowSettings s{c.sx, c.sy, kKey, c.blur, static_cast<std::uint8_t>(c.opacity)};
      ASSERT_TRUE(SameBytes(expected, keyed(picture, s)));
    }
  }
}

std::vector<effect_loops::SimdLevel> Levels() {
  std::vector<effect_loops::SimdLevel> levels;
  for (auto level : {effect_loops::SimdLevel::Portable, effect_loops::SimdLevel::Avx2, effect_loops::SimdLevel::Avx512})
    if (effect_loops::SimdLevelSupported(level)) levels.push_back(level);
  return levels;
}

TEST(AlphaShadow, EveryLayoutThreadCountAndVectorWidthGiveTheSameBytes) {
  std::uint32_t seed = 60;
  for (PixelFormat format : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32, PixelFormat::Indexed8}) {
    SCOPED_TRACE(int(format));
    const Bitmap picture = keyedPicture(261, 259, seed++, format);
    const Bitmap expected = ref::alphaShadow(picture, 5, 6, kKey, 2.5, 180);
    const Bitmap plain = ref::alphaShadow(picture, 0, 0, kKey, 0, 0);
    for (int threads : {1, 2, 3}) {
      for (auto level : Levels()) {
        SCOPED_TRACE(std::to_string(threads) + " threads, " + effect_loops::SimdLevelName(level));
        Bitmap result;
        AlphaShadowPicture(picture, {5, 6, kKey, 2.5, 180}, result, BlurOptions{threads, level});
        ASSERT_TRUE(SameBytes(expected, result));
        AlphaShadowPicture(picture, {5, 6, kKey, 0, 180}, result, BlurOptions{threads, level});
        ASSERT_TRUE(SameBytes(plain, result));
      }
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
    ASSERT_TRUE(SameBytes(ref::alphaShadow(picture, sx, sy, key, blur, opacity),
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
  const Bitmap picture = keyedPicture(64, 48, 8);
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

// ---- The keying element ------------------------------------------------------------------------------

class AlphaElements : public probes::GateTest {};

TEST_F(AlphaElements, KeyingReadsItsPointsInOrderAndPassesTheResultOn) {
  THIAlphaShadow keying;
  Bitmap picture = keyedPicture(50, 30, 9);
  probes::Journal journal;
  Source pictureSource(BitmapData(&picture), "picture", &journal);
  Source sx(IntData(3), "sx", &journal), sy(IntData(-2), "sy", &journal);
  Source key(IntData(static_cast<std::int32_t>(kKey)), "key", &journal);
  Source blur(RealData(1.5), "blur", &journal), opacity(IntData(0x1C8), "opacity", &journal);
  keying.Bitmap = to<&Source::Value>(&pictureSource);
  keying.ShiftX = to<&Source::Value>(&sx);
  keying.ShiftY = to<&Source::Value>(&sy);
  keying.KeyColor = to<&Source::Value>(&key);
  keying.Blur = to<&Source::Value>(&blur);
  keying.Opacity = to<&Source::Value>(&opacity);
  Recorder out;
  keying.onResult = toRecorder(&out);
  TData read;
  keying.Result(read, 0);
  EXPECT_EQ(kNone, read.Kind) << "no result yet";

  send<&THIAlphaShadow::doShadow>(keying, IntData(0));
  EXPECT_EQ((probes::Journal{"picture", "sx", "sy", "key", "blur", "opacity"}), journal);
  ASSERT_EQ(1u, out.count());
  EXPECT_EQ(&keying.FResult, out.last().bitmap());
  // Only the low byte of Opacity counts: 0x1C8 is 200.
  EXPECT_TRUE(SameBytes(ref::alphaShadow(picture, 3, -2, kKey, 1.5, 200), keying.FResult));
  keying.Result(read, 0);
  EXPECT_EQ(&keying.FResult, read.bitmap());
}

TEST_F(AlphaElements, KeyingWithTheMovingPicturesSettingsAndTheInvalidKeyColour) {
  THIAlphaShadow keying;
  keying.FOpacity = 255;  // ShiftX, ShiftY, Blur 0; KeyColor from the key point's colour
  Bitmap picture = FlatPicture(12, 12, 0);
  platform::fillRect(picture, {3, 3, 4, 4}, kKey);
  Source key(IntData(-1));  // a pixel read outside the picture: resolves to black
  keying.KeyColor = to<&Source::Value>(&key);
  Recorder out;
  keying.onResult = toRecorder(&out);
  send<&THIAlphaShadow::doShadow>(keying, BitmapData(&picture));
  ASSERT_EQ(1u, out.count());
  EXPECT_EQ(0, keying.FResult.row(0)[3]);
  EXPECT_EQ(255, keying.FResult.row(4)[4 * 4 + 3]);
  EXPECT_EQ(kKey, keying.FResult.pixel(4, 4));

  // A system colour as the key property: button face.
  THIAlphaShadow byProperty;
  byProperty.FKeyColor = platform::SystemColor(15);
  const Color face = platform::resolveColor(platform::SystemColor(15));
  Bitmap faced = FlatPicture(3, 3, face);
  faced.setPixel(1, 1, face ^ 0x010101);
  send<&THIAlphaShadow::doShadow>(byProperty, BitmapData(&faced));
  EXPECT_EQ(0, byProperty.FResult.row(0)[3]);
  EXPECT_EQ(255, byProperty.FResult.row(1)[4 + 3]);
}

TEST_F(AlphaElements, KeyingWithoutAPictureFiresNothingAndKeepsTheResult) {
  THIAlphaShadow keying;
  Recorder out;
  keying.onResult = toRecorder(&out);
  Bitmap picture = keyedPicture(6, 5, 10);
  send<&THIAlphaShadow::doShadow>(keying, BitmapData(&picture));
  ASSERT_EQ(1u, out.count());
  const Bitmap kept = keying.FResult;
  Bitmap empty(5, 0);
  for (TData value : {TData{}, IntData(3), BitmapData(&empty)}) send<&THIAlphaShadow::doShadow>(keying, value);
  EXPECT_EQ(1u, out.count());
  EXPECT_TRUE(SameBytes(kept, keying.FResult));
  // Keying its own result again: every alpha picture pixel is opaque now unless it is the key.
  Source own(BitmapData(&keying.FResult));
  keying.Bitmap = to<&Source::Value>(&own);
  send<&THIAlphaShadow::doShadow>(keying, TData{});
  EXPECT_TRUE(SameBytes(ref::alphaShadow(kept, 0, 0, 0, 0, 0), keying.FResult));
}

// ---- Drawing alpha pictures --------------------------------------------------------------------------

// A premultiplied picture: random alpha, colour bytes at most the alpha; some fully opaque and
// some fully transparent pixels.
Bitmap premultiplied(int w, int h, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bitmap b(w, h, PixelFormat::Bgra32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.row(y) + 4 * x;
      const int kind = static_cast<int>(random() % 4);
      const int a = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<int>(random() % 256);
      for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(a == 0 ? 0 : random() % (a + 1));
      p[3] = static_cast<std::uint8_t>(a);
    }
  return b;
}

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
      for (auto level : Levels()) {
        Bitmap actual = dst;
        ASSERT_TRUE(BlendPremultiplied(actual, {0, 0}, src, static_cast<std::uint8_t>(ca), level));
        ASSERT_TRUE(SameBytes(expected, actual)) << "alpha " << alpha << ", constant " << ca << ", "
                                                 << effect_loops::SimdLevelName(level);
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
        for (auto level : Levels()) {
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

class DrawOnPicture : public probes::GateTest {
 protected:
  DrawOnPicture() {
    draw.DrawSource = 0;
    draw.ConstantAlpha = 255;
    draw.PerPixelAlpha = 1;
    draw.Target = to<&Source::Value>(&target);
    draw.Picture = to<&Source::Value>(&picture);
    draw.X = to<&Source::Value>(&x);
    draw.Y = to<&Source::Value>(&y);
    draw.onDraw = toRecorder(&done);
  }
  void run(Bitmap& surface, Bitmap& pic, int px, int py, TData value = IntData(77)) {
    target.Answer = BitmapData(&surface);
    picture.Answer = BitmapData(&pic);
    x.Answer = IntData(px);
    y.Answer = IntData(py);
    send<&THIImg_AlphaBmp::doDraw>(draw, value);
  }

  THIImg_AlphaBmp draw;
  Source target, picture, x, y;
  Recorder done;
};

TEST_F(DrawOnPicture, IdenticalBytesToTheReferenceBlendAtEveryPlace) {
  std::uint32_t seed = 20;
  struct Place {
    int x, y;
  };
  for (Size size : Sizes()) {
    Bitmap pic = premultiplied(size.width, size.height, seed++);
    for (Place at : {Place{0, 0}, {5, 3}, {-3, -2}, {600, 400}, {-size.width + 1, 10}}) {
      for (PixelFormat surfaceFormat : {PixelFormat::Device, PixelFormat::Bgra32}) {
        SCOPED_TRACE(Name(size) + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
        const Bitmap before = RandomPicture(641, 483, seed++, surfaceFormat);
        Bitmap expected = before, surface = before;
        ref::blend(expected, at.x, at.y, pic, 255, true);
        run(surface, pic, at.x, at.y);
        ASSERT_TRUE(SameBytes(expected, surface));
      }
    }
  }
  EXPECT_EQ(done.count(), Sizes().size() * 10);
}

TEST_F(DrawOnPicture, ConstantAlphaAndPlainPictures) {
  Bitmap pic = premultiplied(70, 50, 1);
  for (int ca : {0, 1, 128, 254}) {
    for (std::uint8_t perPixel : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
      SCOPED_TRACE(std::to_string(ca) + " per pixel " + std::to_string(perPixel));
      draw.ConstantAlpha = static_cast<std::uint8_t>(ca);
      draw.PerPixelAlpha = perPixel;
      const Bitmap before = RandomPicture(100, 80, ca + 3);
      Bitmap expected = before, surface = before;
      ref::blend(expected, 20, 15, pic, ca, perPixel == 1);
      run(surface, pic, 20, 15);
      ASSERT_TRUE(SameBytes(expected, surface));
    }
  }
  // A device picture counts as fully opaque: with ConstantAlpha 255 it is copied.
  draw.ConstantAlpha = 255;
  draw.PerPixelAlpha = 1;
  Bitmap plain = RandomPicture(30, 20, 4);
  Bitmap surface = RandomPicture(40, 40, 5);
  run(surface, plain, 5, 6);
  for (int yy = 0; yy < 20; ++yy)
    for (int xx = 0; xx < 30; ++xx) ASSERT_EQ(plain.pixel(xx, yy), surface.pixel(xx + 5, yy + 6));
  EXPECT_EQ(PixelFormat::Bgra32, draw.Working.format());
  EXPECT_TRUE(SameBytes(plain.converted(PixelFormat::Bgra32), draw.Working));
}

TEST_F(DrawOnPicture, OpaquePixelsAreCopiedAndTransparentOnesLeaveTheSurface) {
  Bitmap pic(2, 1, PixelFormat::Bgra32);
  const std::uint8_t bytes[8] = {10, 20, 30, 255, 0, 0, 0, 0};
  std::copy(bytes, bytes + 8, pic.row(0));
  Bitmap surface = FlatPicture(4, 2, MakeColor(1, 2, 3));
  run(surface, pic, 1, 1);
  EXPECT_EQ(MakeColor(30, 20, 10), surface.pixel(1, 1));
  EXPECT_EQ(MakeColor(1, 2, 3), surface.pixel(2, 1));
  EXPECT_EQ(MakeColor(1, 2, 3), surface.pixel(0, 1));
}

TEST_F(DrawOnPicture, EventsWithAndWithoutPictureOrTarget) {
  Bitmap surface = FlatPicture(10, 10, 0x404040);
  Bitmap empty(0, 3);
  run(surface, empty, 0, 0, TextData("tick"));
  ASSERT_EQ(1u, done.count());
  EXPECT_EQ("str tick", probes::Show(done.last()));
  EXPECT_EQ(Color{0x404040}, surface.pixel(0, 0));
  // A bitmap target that fails: nothing drawn, nothing fired.
  Bitmap noSurface;
  Bitmap pic = premultiplied(3, 3, 2);
  run(noSurface, pic, 0, 0);
  EXPECT_EQ(1u, done.count());
  run(surface, pic, 0, 0, IntData(5));
  ASSERT_EQ(2u, done.count());
  EXPECT_EQ("int 5", probes::Show(done.last()));
}

TEST_F(AlphaElements, DrawingOnAWindowSurface) {
  platform::Form form;
  form.setBorderStyle(0);
  form.setSize(120, 90);
  form.setColor(MakeColor(0, 0, 200));
  form.repaint();
  platform::Bitmap* surface = form.surface();
  ASSERT_NE(nullptr, surface);
  const Bitmap before = *surface;

  THIImg_AlphaBmp draw;
  draw.DrawSource = 1;
  draw.ConstantAlpha = 255;
  draw.PerPixelAlpha = 1;
  Source handle(IntData(static_cast<std::int32_t>(form.handle())));
  Bitmap pic = premultiplied(50, 40, 3);
  Source picture(BitmapData(&pic));
  draw.Target = to<&Source::Value>(&handle);
  draw.Picture = to<&Source::Value>(&picture);
  draw.FX = 80;
  draw.FY = 60;
  Recorder done;
  draw.onDraw = toRecorder(&done);
  send<&THIImg_AlphaBmp::doDraw>(draw, TData{});
  ASSERT_EQ(1u, done.count());
  Bitmap expected = before;
  ref::blend(expected, 80, 60, pic, 255, true);
  EXPECT_TRUE(SameBytes(expected, *surface));

  // A device context (DrawSource 2) takes the picture through the stretching path: same size, 1:1.
  draw.DrawSource = 2;
  draw.FX = -10;
  draw.FY = 5;
  send<&THIImg_AlphaBmp::doDraw>(draw, TData{});
  ref::blend(expected, -10, 5, pic, 255, true);
  EXPECT_TRUE(SameBytes(expected, *surface));
}

// The moving pictures' path: the key colour read at the stretched picture's corner, the (turned)
// picture keyed with it, drawn over the display's picture: the background shows through.
TEST_F(AlphaElements, KeyPointKeyingAndDrawingTogether) {
  Bitmap figure = FlatPicture(40, 30, kKey);
  platform::fillRect(figure, {10, 5, 20, 20}, MakeColor(250, 10, 10));
  THIImg_GetPoint keyPoint;
  Source figureSource(BitmapData(&figure));
  keyPoint.Target = to<&Source::Value>(&figureSource);
  THIImg_Rotate rotate;
  rotate.FAngle = 6;
  rotate.Bitmap = to<&Source::Value>(&figureSource);
  rotate.BackColor = to<&THIImg_GetPoint::Color>(&keyPoint);
  THIAlphaShadow keying;
  keying.FOpacity = 255;
  keying.Bitmap = to<&THIImg_Rotate::Result>(&rotate);
  keying.KeyColor = to<&THIImg_GetPoint::Color>(&keyPoint);
  THIImg_AlphaBmp draw;
  draw.ConstantAlpha = 255;
  draw.PerPixelAlpha = 1;
  Bitmap display = RandomPicture(100, 80, 11);
  const Bitmap before = display;
  Source displaySource(BitmapData(&display));
  draw.Target = to<&Source::Value>(&displaySource);
  draw.Picture = to<&THIAlphaShadow::Result>(&keying);
  draw.FX = 30;
  draw.FY = 20;
  keyPoint.onColor = to<&THIImg_Rotate::doRotate>(&rotate);
  rotate.onResult = to<&THIAlphaShadow::doShadow>(&keying);
  keying.onResult = to<&THIImg_AlphaBmp::doDraw>(&draw);
  Recorder done;
  draw.onDraw = toRecorder(&done);
  send<&THIImg_GetPoint::doGetColor>(keyPoint, IntData(0));
  ASSERT_EQ(1u, done.count());
  ASSERT_EQ(43, rotate.FResult.width());
  // The corners of the turned picture are background (key colour) and show the display.
  for (auto [px, py] : {std::pair{0, 0}, {42, 0}, {0, rotate.FResult.height() - 1}})
    EXPECT_EQ(before.pixel(30 + px, 20 + py), display.pixel(30 + px, 20 + py));
  // The middle of the red square is drawn.
  EXPECT_EQ(MakeColor(250, 10, 10), display.pixel(30 + 21, 20 + 16));
  Bitmap expected = before;
  ref::blend(expected, 30, 20, ref::alphaShadow(rotate.FResult, 0, 0, kKey, 0, 255), 255, true);
  EXPECT_TRUE(SameBytes(expected, display));
}

}  // namespace

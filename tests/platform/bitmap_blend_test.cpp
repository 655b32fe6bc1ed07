// Alpha blending and gradient fills.
#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"
#include "tests/platform/bitmap_fixtures.h"

namespace {
using namespace bitmap_fixtures;
using platform::AlphaMode;
using platform::alphaBlend;
using platform::GradientDirection;
using platform::gradientFill;
using platform::MakeColor;
using platform::Point;
using platform::Rect;

// A 1x1 picture in Bgra32, the layout that stores the alpha given here, so a source pixel reaches
// alphaBlend with exactly that alpha.
Bitmap onePixel(Bgra v) {
  Bitmap b(1, 1, PixelFormat::Bgra32);
  setBgra(b, 0, 0, v);
  return b;
}

// One value for all three colour channels, so a single expected byte describes the result. The
// value is not multiplied by a: callers pass it premultiplied, as in grey(50, 128) for a half
// covered 100.
Bgra grey(std::uint8_t v, std::uint8_t a) { return {v, v, v, a}; }

TEST(AlphaBlend, PerPixelPremultipliedSourceOver) {
  // Destination grey 200, opaque.
  struct Case {
    Bgra src;
    std::uint8_t constantAlpha;
    std::uint8_t expected;
  };
  // The constant alpha scales the source's colour and its alpha before the destination's share is
  // taken. For grey(50, 128) at 128 that makes 25 and 64, which leaves the destination 191 of 255.
  const Case cases[] = {
      {grey(0, 0), 255, 200},      // fully transparent: the destination stays
      {grey(100, 255), 255, 100},  // fully opaque: the source as it is
      {grey(50, 128), 255, 150},   // 50 + round(200 * 127 / 255) = 50 + 100
      {grey(100, 255), 0, 200},    // constant alpha 0 hides everything
      {grey(50, 128), 0, 200},
      {grey(100, 255), 128, 150},  // source scaled to 50, alpha 128: 50 + 100
      {grey(50, 128), 128, 175},   // 25, alpha 64: 25 + round(200 * 191 / 255) = 25 + 150
      {grey(0, 0), 128, 200},
      {grey(255, 0), 255, 255},    // not premultiplied: adds up, limited to 255
      {grey(1, 1), 255, 200},      // 1 + round(200 * 254 / 255) = 1 + 199
  };
  for (const Case& c : cases) {
    Bitmap dst = picture({{MakeColor(200, 200, 200)}});
    alphaBlend(dst, Point{0, 0}, onePixel(c.src), c.constantAlpha, AlphaMode::PerPixel);
    // Multiplying by 0x010101 puts the expected byte into all three channels: 150 (0x96) becomes
    // 0x969696, so one channel blended differently fails too.
    EXPECT_EQ(dst.pixel(0, 0), c.expected * 0x010101u)
        << "src " << c.src << " constant alpha " << int(c.constantAlpha);
  }
}

TEST(AlphaBlend, PerPixelAlphaOfTheDestination) {
  // Alpha combines like the colours: a := sa + round(da * (255 - sa) / 255).
  Bitmap dst = onePixel({40, 80, 120, 100});
  // Source alpha 51 leaves the destination 204 of 255, exactly four fifths, so no product here
  // depends on rounding. The four channels differ, which would show any swap between them.
  alphaBlend(dst, Point{0, 0}, onePixel({10, 20, 30, 51}), 255, AlphaMode::PerPixel);
  // 10 + round(40 * 204 / 255) = 10 + 32; 20 + 64; 30 + 96; 51 + 80
  EXPECT_EQ(bgraAt(dst, 0, 0), (Bgra{42, 84, 126, 131}));
}

TEST(AlphaBlend, OpaqueSourceKeepsItsExactColourOnEveryLayout) {
  for (PixelFormat f : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32}) {
    Bitmap dst(2, 1, f);
    fillRect(dst, Rect{0, 0, 2, 1}, 0x445566);
    // A Bgra32 destination gets a Device source, so that round also crosses layouts; the other two
    // blend within one layout.
    const Bitmap src = picture({{0x123456}}, f == PixelFormat::Bgra32 ? PixelFormat::Device : f);
    // Only the second pixel is drawn on. The first must keep the fill colour, which shows that the
    // offset counts in pixels in 24-bit and 32-bit layouts alike.
    alphaBlend(dst, Point{1, 0}, src, 255, AlphaMode::PerPixel);
    EXPECT_EQ(colors(dst), grid({{0x445566, 0x123456}})) << int(f);
  }
}

TEST(AlphaBlend, ConstantAlphaIgnoresThePixelsAlpha) {
  // Both products are rounded before they are added. At 254 they are 99.6 and 0.8, so 100 + 1 =
  // 101, while rounding the sum once would give 100.
  struct Case {
    std::uint8_t constantAlpha;
    std::uint8_t expected;
  };
  // round(100 * ca / 255) + round(200 * (255 - ca) / 255); source alpha 0 plays no part.
  const Case cases[] = {{0, 200}, {128, 150}, {255, 100}, {1, 0 + 199}, {254, 100 + 1}};
  for (const Case& c : cases) {
    Bitmap dst = picture({{MakeColor(200, 200, 200)}});
    // With per-pixel blending this alpha of 0 would add the whole destination to the source and
    // saturate at 255, so a mix-up of the two modes cannot pass.
    alphaBlend(dst, Point{0, 0}, onePixel(grey(100, 0)), c.constantAlpha, AlphaMode::Constant);
    EXPECT_EQ(dst.pixel(0, 0), c.expected * 0x010101u) << int(c.constantAlpha);
  }
}

TEST(AlphaBlend, ClipsAndStretchesNearest) {
  const Bitmap src = picture({{0x010101, 0x020202}}, PixelFormat::Bgra32);
  Bitmap dst = picture({{9, 9, 9}, {9, 9, 9}});
  // Source column 0 falls on x = -1 and is cut off; column 1 lands on x = 0 of the lower row.
  alphaBlend(dst, Point{-1, 1}, src, 255, AlphaMode::PerPixel);
  EXPECT_EQ(colors(dst), grid({{9, 9, 9}, {0x020202, 9, 9}}));
  dst = picture({{9, 9, 9}, {9, 9, 9}});
  // The target is four columns wide on a picture of three. The scale comes from the full four, so
  // each source pixel covers two columns and the second one loses its last column to clipping.
  alphaBlend(dst, Rect{0, 0, 4, 2}, src, Rect{0, 0, 2, 1}, 255, AlphaMode::PerPixel);
  EXPECT_EQ(colors(dst), grid({{0x010101, 0x010101, 0x020202}, {0x010101, 0x010101, 0x020202}}));
  Bitmap empty;
  alphaBlend(empty, Point{0, 0}, src, 255, AlphaMode::PerPixel);
  alphaBlend(dst, Point{0, 0}, empty, 255, AlphaMode::PerPixel);
  EXPECT_TRUE(empty.empty());
}

TEST(Gradient, EndsExactAndMiddleRounded) {
  Bitmap b(3, 2);
  // Column x takes the share x / (width - 1) of the way, so the last column reaches the second
  // colour exactly and the middle one of three lies at one half.
  gradientFill(b, Rect{0, 0, 3, 2}, MakeColor(0, 0, 0), MakeColor(255, 100, 0), GradientDirection::Horizontal);
  // Middle: (0 + 255 + 1) / 2 = 128, (0 + 100 + 1) / 2 = 50.
  const Color mid = MakeColor(128, 50, 0);
  EXPECT_EQ(colors(b), grid({{0, mid, MakeColor(255, 100, 0)}, {0, mid, MakeColor(255, 100, 0)}}));

  Bitmap v(2, 5, PixelFormat::Bgr24);
  gradientFill(v, Rect{0, 0, 2, 5}, 0xFFFFFF, 0x000000, GradientDirection::Vertical);
  // 255 * (4 - i) / 4 rounded to nearest (halves up): 255, 191.25, 127.5, 63.75, 0.
  const std::uint8_t expected[] = {255, 191, 128, 64, 0};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(v.pixel(x, y), expected[y] * 0x010101u) << y;
}

TEST(Gradient, FallingChannelsAndSingleLine) {
  Bitmap b(4, 1);
  // Rising and falling channels at once: (51, 255, 255) to (0, 155, 155).
  gradientFill(b, Rect{0, 0, 4, 1}, MakeColor(51, 255, 255), MakeColor(0, 155, 155), GradientDirection::Horizontal);
  // The steps are thirds: 51 falls by 17 a column, while 255 falls by 33.3 to 221.7 and 188.3,
  // rounded to 222 and 188.
  EXPECT_EQ(colors(b), grid({{MakeColor(51, 255, 255), MakeColor(34, 222, 222), MakeColor(17, 188, 188),
                              MakeColor(0, 155, 155)}}));
  Bitmap one(1, 3);
  // With one column, width - 1 is 0 and there is no share to compute; the second colour does not
  // appear at all.
  gradientFill(one, Rect{0, 0, 1, 3}, 0x0000FF, 0xFF0000, GradientDirection::Horizontal);
  EXPECT_EQ(colors(one), grid({{0x0000FF}, {0x0000FF}, {0x0000FF}})) << "one line across: the first colour";
}

TEST(Gradient, PositionsCountFromTheRectangleAlsoWhenClipped) {
  Bitmap b(3, 1);
  // The rectangle spans columns -2 to 2, so the visible ones are its positions 2, 3 and 4 of 0 to
  // 4: 127.5, 191.25 and 255, or 0x80, 0xBF and 0xFF. Counting from the clipped edge would start
  // at black instead.
  gradientFill(b, Rect{-2, 0, 5, 1}, 0x000000, 0xFFFFFF, GradientDirection::Horizontal);
  EXPECT_EQ(colors(b), grid({{0x808080, 0xBFBFBF, 0xFFFFFF}}));
  Bitmap alpha(1, 1, PixelFormat::Bgra32);
  // The colours carry no alpha, yet the filled pixel comes out opaque.
  gradientFill(alpha, Rect{0, 0, 1, 1}, 0x010203, 0, GradientDirection::Vertical);
  EXPECT_EQ(bgraAt(alpha, 0, 0), (Bgra{1, 2, 3, 255}));
  Bitmap untouched = picture({{7}});
  // First a rectangle without width, then one that starts just right of the only column: neither
  // may write.
  gradientFill(untouched, Rect{0, 0, 0, 1}, 1, 2, GradientDirection::Vertical);
  gradientFill(untouched, Rect{1, 0, 5, 5}, 1, 2, GradientDirection::Vertical);
  EXPECT_EQ(untouched.pixel(0, 0), 7u);
}

}  // namespace

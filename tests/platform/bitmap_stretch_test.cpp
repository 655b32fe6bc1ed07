// Stretching: colour-on-colour (nearest, lines dropped) and halftone (area averages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/bitmap.h"
#include "tests/platform/bitmap_fixtures.h"

namespace {
using namespace bitmap_fixtures;
using platform::fillRect;
using platform::Rect;
using platform::stretchCopy;
using platform::StretchMode;

// One row 0x000001, 0x000002, ... so a pixel's value names its source column.
Bitmap numberedRow(int n) {
  Bitmap b(n, 1);
  // Values start at 1 so that a pixel left black cannot pass for source column 0.
  for (int x = 0; x < n; ++x) b.setPixel(x, 0, x + 1);
  return b;
}

// Builds the whole picture's colours and returns a copy of one row; y must lie inside the picture.
std::vector<Color> rowOf(const Bitmap& b, int y = 0) { return colors(b)[y]; }

TEST(StretchColorOnColor, TakesTheSourceAtFloorOfScaledPosition) {
  struct Case {
    int from, to;
    std::vector<Color> expected;  // source column + 1 of each destination pixel
  };
  // Destination pixel i takes source column floor(i * from / to). From 2 to 5 the columns are 0,
  // 2/5, 4/5, 6/5 and 8/5 rounded down, so 0, 0, 0, 1, 1; from 7 to 3 they are 0, 7/3 and 14/3, so
  // 0, 2, 4.
  const Case cases[] = {
      {3, 3, {1, 2, 3}},
      {2, 5, {1, 1, 1, 2, 2}},          // enlarging repeats each column 2 or 3 times
      {3, 7, {1, 1, 1, 2, 2, 3, 3}},
      {5, 2, {1, 3}},                   // shrinking drops columns 2, 4 and 5
      {7, 3, {1, 3, 5}},
      {4, 1, {1}},
      {1, 4, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const Bitmap src = numberedRow(c.from);
    Bitmap wide(c.to, 1);
    stretchCopy(wide, src, StretchMode::ColorOnColor);
    EXPECT_EQ(rowOf(wide), c.expected) << c.from << " -> " << c.to;

    // The same mapping down a column.
    Bitmap column(1, c.from);
    for (int y = 0; y < c.from; ++y) column.setPixel(0, y, y + 1);
    Bitmap tall(1, c.to);
    stretchCopy(tall, column, StretchMode::ColorOnColor);
    for (int y = 0; y < c.to; ++y) EXPECT_EQ(tall.pixel(0, y), c.expected[y]) << c.from << " -> " << c.to;
  }
}

TEST(StretchColorOnColor, TwoByTwoBothWays) {
  const Bitmap src = picture({{1, 2}, {3, 4}});
  Bitmap up(4, 3);
  stretchCopy(up, src, StretchMode::ColorOnColor);
  // The columns go 0, 0, 1, 1 and the rows 0, 2/3, 4/3 rounded down, so 0, 0, 1: the upper source
  // row is the one repeated.
  EXPECT_EQ(colors(up), grid({{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}}));
  Bitmap down(1, 1);
  stretchCopy(down, src, StretchMode::ColorOnColor);
  EXPECT_EQ(colors(down), grid({{1}}));
}

TEST(StretchColorOnColor, RectanglesAndClipping) {
  const Bitmap src = picture({{1, 2, 3}, {4, 5, 6}});
  Bitmap dst = picture({{9, 9, 9}, {9, 9, 9}});
  // Source rectangle (1, 0, 2, 2) doubled horizontally from x = 1: only 2 columns fit.
  stretchCopy(dst, Rect{1, 0, 4, 2}, src, Rect{1, 0, 2, 2}, StretchMode::ColorOnColor);
  // The scale comes from the full width of 4, not from the 2 columns that fit. Unclipped, the rows
  // would read 2, 2, 3, 3 and 5, 5, 6, 6; clipping only cuts off their right halves.
  EXPECT_EQ(colors(dst), grid({{9, 2, 2}, {9, 5, 5}}));
  // A source rectangle reaching outside the source leaves those destination pixels alone.
  dst = picture({{9, 9, 9}, {9, 9, 9}});
  // Both rectangles are the same size, so source columns 2, 3 and 4 map one to one, and only
  // column 2 exists.
  stretchCopy(dst, Rect{0, 0, 3, 1}, src, Rect{2, 0, 3, 1}, StretchMode::ColorOnColor);
  EXPECT_EQ(colors(dst), grid({{3, 9, 9}, {9, 9, 9}}));
  // Sizes of 0 or less do nothing.
  for (Rect bad : {Rect{0, 0, 0, 2}, Rect{0, 0, 2, -1}}) {
    Bitmap d = picture({{9}});
    // The bad rectangle is tried as the destination and then as the source, so both sides have to
    // be checked.
    stretchCopy(d, bad, src, Rect{0, 0, 3, 2}, StretchMode::ColorOnColor);
    stretchCopy(d, Rect{0, 0, 1, 1}, src, bad, StretchMode::Halftone);
    EXPECT_EQ(d.pixel(0, 0), 9u);
  }
  Bitmap empty;
  // There is nothing to compare afterwards; the call only has to return.
  stretchCopy(empty, src, StretchMode::Halftone);
  Bitmap d = picture({{9}});
  stretchCopy(d, Bitmap(), StretchMode::ColorOnColor);
  EXPECT_EQ(d.pixel(0, 0), 9u);
}

TEST(StretchColorOnColor, WithinOnePicture) {
  Bitmap b = picture({{1, 2, 3, 4}});
  // Copying left to right without keeping the old pixels would give 1, 1, 1, 1, because source
  // column 1 is overwritten before destination column 2 reads it.
  stretchCopy(b, Rect{0, 0, 4, 1}, b, Rect{0, 0, 2, 1}, StretchMode::ColorOnColor);
  EXPECT_EQ(colors(b), grid({{1, 1, 2, 2}})) << "reads the picture as it was before";
}

TEST(StretchColorOnColor, MatchesPixelByPixelCopiesAcrossLayouts) {
  // Every destination pixel inside both pictures takes its nearest source pixel as a 1 x 1 copy
  // would put it there (alpha kept between alpha pictures, opaque otherwise).
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> side(1, 12);
  std::uniform_int_distribution<int> shift(-3, 3);
  const PixelFormat layouts[] = {PixelFormat::Device, PixelFormat::Bgra32, PixelFormat::Bgr24};
  for (int round = 0; round < 120; ++round) {
    // round % 3 picks the source layout and (round / 3) % 3 the destination layout, so any 9
    // rounds in a row cover all 9 pairs.
    const Bitmap src = randomPicture(side(rng), side(rng), layouts[round % 3], rng);
    Bitmap dst = randomPicture(side(rng), side(rng), layouts[(round / 3) % 3], rng);
    const Rect to{shift(rng), shift(rng), side(rng) + 1, side(rng) + 1};
    const Rect from{shift(rng), shift(rng), side(rng), side(rng)};
    // Starting from the same random destination makes the comparison also catch writes to pixels
    // that should have been left alone.
    Bitmap expected = dst;
    for (int j = 0; j < to.height; ++j)
      for (int i = 0; i < to.width; ++i) {
        // Both factors are non-negative, so integer division rounds down. The origin is added
        // after the division; a negative from.x therefore cannot change the rounding.
        const int sx = from.x + i * from.width / to.width, sy = from.y + j * from.height / to.height;
        // Only the source is checked here. Destination pixels off the picture are left for
        // blockCopy to clip.
        if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
        platform::blockCopy(expected, Rect{to.x + i, to.y + j, 1, 1}, src, platform::Point{sx, sy});
      }
    stretchCopy(dst, to, src, from, StretchMode::ColorOnColor);
    // The whole store is compared, so alpha bytes, the X bytes of Device and the padding of 24-bit
    // rows must match too.
    ASSERT_EQ(std::memcmp(dst.bits(), expected.bits(), dst.sizeInBytes()), 0)
        << "round " << round << ": " << int(src.format()) << " -> " << int(dst.format());
  }
}

TEST(StretchHalftone, AreaAveragesOnSmallFixtures) {
  struct Case {
    std::vector<Color> src;
    int to;
    std::vector<Color> expected;
  };
  // A destination pixel averages the stretch of source it covers. From 3 to 2 that is 1.5 columns,
  // so a whole column counts twice as much as a half one. From 2 to 3 it is 2/3 of a column, and
  // only the middle pixel straddles the boundary, half on each side: (0 + 100) / 2 = 50. From 2 to
  // 4 no pixel straddles it, so nothing blends.
  const Case cases[] = {
      {{0, 90, 255}, 2, {30, 200}},          // (2*0 + 90) / 3 and (90 + 2*255) / 3
      {{0, 100}, 3, {0, 50, 100}},           // enlarging blends only across the boundary
      {{1, 2}, 1, {2}},                       // 1.5 rounds half up
      {{10, 20, 30, 41}, 1, {25}},            // 25.25
      {{10, 20, 30, 42}, 1, {26}},            // 25.5
      {{5, 6, 7}, 3, {5, 6, 7}},              // same size: plain copy
      {{0, 255}, 4, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    Bitmap src(static_cast<int>(c.src.size()), 1);
    // The factor puts the value into all three channels, 90 becoming 0x5A5A5A, so each channel is
    // averaged and checked.
    for (int x = 0; x < src.width(); ++x) src.setPixel(x, 0, c.src[x] * 0x010101);
    Bitmap dst(c.to, 1);
    stretchCopy(dst, src, StretchMode::Halftone);
    std::vector<Color> expected;
    for (Color v : c.expected) expected.push_back(v * 0x010101);
    EXPECT_EQ(rowOf(dst), expected) << "from " << c.src.size() << " to " << c.to;
  }
}

TEST(StretchHalftone, TwoDimensionsAndAlpha) {
  // 2 x 2 to 1 x 1: the mean of four, per channel.
  const Bitmap src = picture({{0x0000FF, 0x00FF00}, {0xFF0000, 0x000000}});
  Bitmap dst(1, 1);
  stretchCopy(dst, src, StretchMode::Halftone);
  EXPECT_EQ(dst.pixel(0, 0), 0x404040u);  // 255 / 4 = 63.75
  Bitmap alpha(2, 1, PixelFormat::Bgra32);
  setBgra(alpha, 0, 0, {0, 0, 0, 0});
  setBgra(alpha, 1, 0, {100, 100, 100, 255});
  Bitmap out(1, 1, PixelFormat::Bgra32);
  stretchCopy(out, alpha, StretchMode::Halftone);
  // Alpha is averaged like the colours, (0 + 255) / 2 = 127.5 rounding up to 128, and the colour
  // bytes are not weighted by it: (0 + 100) / 2 = 50.
  EXPECT_EQ(bgraAt(out, 0, 0), (Bgra{50, 50, 50, 128}));
}

TEST(StretchHalftone, OnlyPixelsInsideTheSourceCount) {
  const Bitmap src = picture({{10, 20}});
  Bitmap dst = picture({{9, 9}});
  // The source rectangle spans columns -1 to 1. The missing column is left out of the divisor as
  // well, so the result is (10 + 20) / 2 = 15 and not 30 / 3 = 10.
  stretchCopy(dst, Rect{0, 0, 1, 1}, src, Rect{-1, 0, 3, 1}, StretchMode::Halftone);
  EXPECT_EQ(dst.pixel(0, 0), 15u);
  stretchCopy(dst, Rect{1, 0, 1, 1}, src, Rect{2, 0, 3, 1}, StretchMode::Halftone);
  EXPECT_EQ(dst.pixel(1, 0), 9u) << "nothing inside: left alone";
}

// Exact area averaging written the plain way: every source pixel against every destination
// pixel, in 128-bit sums.
void referenceHalftone(Bitmap& dst, Rect to, const Bitmap& src, Rect from) {
  // Length shared by two half-open intervals, 0 if they are apart or only touch.
  auto overlap = [](std::int64_t lo, std::int64_t hi, std::int64_t lo2, std::int64_t hi2) {
    return std::max<std::int64_t>(0, std::min(hi, hi2) - std::max(lo, lo2));
  };
  // Having four channels for every source layout lets one loop serve them all. A source without
  // alpha becomes opaque here, so its alpha averages to 255.
  const Bitmap source = src.converted(PixelFormat::Bgra32);
  for (int y = 0; y < dst.height(); ++y)
    for (int x = 0; x < dst.width(); ++x) {
      const std::int64_t i = std::int64_t{x} - to.x, j = std::int64_t{y} - to.y;
      if (i < 0 || j < 0 || i >= to.width || j >= to.height) continue;
      unsigned __int128 sum[4] = {}, total = 0;
      for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx) {
          const std::int64_t l = std::int64_t{sx} - from.x, k = std::int64_t{sy} - from.y;
          if (l < 0 || k < 0 || l >= from.width || k >= from.height) continue;
          // Both pictures are laid on one grid of from.width * to.width units, which keeps the
          // weights whole numbers. From 3 to 2, destination pixel 0 covers units 0 to 3, source
          // pixel 0 covers 0 to 2 and source pixel 1 covers 2 to 4, so the weights are 2 and 1.
          const std::int64_t wx = overlap(i * from.width, (i + 1) * from.width, l * to.width, (l + 1) * to.width);
          const std::int64_t wy = overlap(j * from.height, (j + 1) * from.height, k * to.height, (k + 1) * to.height);
          // Each factor can come near 2e9 in the huge test. Their product of about 4e18 still fits
          // 64 bits, but times a channel value of 255 it does not.
          const auto w = static_cast<unsigned __int128>(wx) * static_cast<unsigned __int128>(wy);
          const Bgra v = bgraAt(source, sx, sy);
          sum[0] += w * v.b, sum[1] += w * v.g, sum[2] += w * v.r, sum[3] += w * v.a;
          total += w;
        }
      // No source pixel lies under this one: it keeps its old value, and the division below is
      // never reached with 0.
      if (total == 0) continue;
      // Adding half the divisor rounds halves up: values 1 and 2 with equal weight w give (3w + w)
      // / 2w = 2.
      auto avg = [&](int c) { return static_cast<std::uint8_t>((sum[c] + total / 2) / total); };
      Bitmap p(1, 1, PixelFormat::Bgra32);
      setBgra(p, 0, 0, {avg(0), avg(1), avg(2), avg(3)});
      // Writing through blockCopy lets the destination's layout decide what becomes of the alpha
      // byte.
      platform::blockCopy(dst, Rect{x, y, 1, 1}, p, platform::Point{0, 0});
    }
}

TEST(StretchHalftone, MatchesThePlainReferenceOnRandomPictures) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> side(1, 9);
  std::uniform_int_distribution<int> shift(-2, 2);
  for (int round = 0; round < 80; ++round) {
    // Source and destination share a format, with every third round using alpha pictures.
    const PixelFormat format = round % 3 == 0 ? PixelFormat::Bgra32 : PixelFormat::Device;
    const Bitmap src = randomPicture(side(rng), side(rng), format, rng);
    Bitmap dst = randomPicture(side(rng), side(rng), format, rng);
    // The added 2 cancels the lowest shift, so each rectangle is 0 to 4 larger than its picture
    // and never empty.
    const Rect to{shift(rng), shift(rng), dst.width() + shift(rng) + 2, dst.height() + shift(rng) + 2};
    const Rect from{shift(rng), shift(rng), src.width() + shift(rng) + 2, src.height() + shift(rng) + 2};
    Bitmap expected = dst;
    stretchCopy(dst, to, src, from, StretchMode::Halftone);
    referenceHalftone(expected, to, src, from);
    ASSERT_EQ(std::memcmp(dst.bits(), expected.bits(), dst.sizeInBytes()), 0)
        << "round " << round << ": " << src.width() << "x" << src.height() << " -> " << to.width << "x"
        << to.height;
  }
}

TEST(StretchHalftone, HugeRectanglesStayExact) {
  // Both rectangles about 2e9 wide and high: the weights need more than 64 bits in the sums.
  const Bitmap src = picture({{0x000000, 0xFFFFFF}, {0x102030, 0x405060}});
  // The destination is one pixel narrower than the source, which at this distance from the origin
  // shifts the mapping by about half a pixel. Destination pixel 0 covers source positions 0.5 to
  // 1.5, pixel 1 covers 1.5 to 2.5 and pixel 2 starts at 2.5, past the last source pixel. A
  // calculation that loses low digits would put these edges elsewhere.
  const Rect to{-1'000'000'000, -1'000'000'000, 1'999'999'999, 1'999'999'999};
  const Rect from{-1'000'000'000, -1'000'000'000, 2'000'000'000, 2'000'000'000};
  Bitmap dst(3, 3);
  // A colour absent from the source marks the pixels that are never written.
  fillRect(dst, Rect{0, 0, 3, 3}, 0x777777);
  Bitmap expected = dst;
  stretchCopy(dst, to, src, from, StretchMode::Halftone);
  referenceHalftone(expected, to, src, from);
  EXPECT_EQ(colors(dst), colors(expected));
  EXPECT_EQ(dst.pixel(1, 1), 0x405060u) << "covered by source pixel (1, 1) alone";
  EXPECT_NE(dst.pixel(0, 0), 0x777777u) << "a blend of all four";
  EXPECT_EQ(dst.pixel(2, 2), 0x777777u) << "beyond the source";
}

}  // namespace

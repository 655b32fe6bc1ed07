// Block copies with raster operations, fills and transparent-colour drawing.
#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"
#include "tests/platform/bitmap_fixtures.h"

namespace {
using namespace bitmap_fixtures;
using platform::blockCopy;
using platform::drawTransparent;
using platform::fillRect;
using platform::Point;
using platform::RasterOp;
using platform::rasterFill;
using platform::Rect;

TEST(BlockCopy, RasterOperationsPerByte) {
  // Source byte 0b1100 and destination byte 0b1010 in every channel show each truth table.
  struct Case {
    RasterOp op;
    std::uint8_t expected;
  };
  // Each half byte pairs the bits (1,1), (1,0), (0,1) and (0,0), so the result's half byte is the
  // operation's truth table: SrcAnd gives 0x88, SrcErase 0x44, MergePaint 0xBB.
  const std::uint8_t s = 0xCC, d = 0xAA;
  // The operator ~ works on int: ~0xCC is -205, which braces refuse to narrow to a byte. The cast
  // keeps the low eight bits, 0x33.
  const Case cases[] = {
      {RasterOp::SrcCopy, s},         {RasterOp::NotSrcCopy, std::uint8_t(~s)},
      {RasterOp::SrcAnd, s & d},      {RasterOp::SrcPaint, s | d},
      {RasterOp::SrcInvert, s ^ d},   {RasterOp::SrcErase, std::uint8_t(s & ~d)},
      {RasterOp::NotSrcErase, std::uint8_t(~(s | d))}, {RasterOp::MergePaint, std::uint8_t(~s | d)},
      {RasterOp::DstInvert, std::uint8_t(~d)},         {RasterOp::Blackness, 0x00},
      {RasterOp::Whiteness, 0xFF},
  };
  for (const Case& c : cases) {
    // Bgra32 shows the alpha byte too.
    Bitmap src(1, 1, PixelFormat::Bgra32), dst(1, 1, PixelFormat::Bgra32);
    setBgra(src, 0, 0, {s, s, s, s});
    setBgra(dst, 0, 0, {d, d, d, d});
    blockCopy(dst, Rect{0, 0, 1, 1}, src, Point{0, 0}, c.op);
    const std::uint8_t e = c.expected;
    EXPECT_EQ(bgraAt(dst, 0, 0), (Bgra{e, e, e, e})) << "op " << int(c.op);

    // Device keeps its fourth byte at 0xFF whatever the operation.
    Bitmap dev(1, 1), devSrc(1, 1);
    dev.setPixel(0, 0, platform::MakeColor(d, d, d));
    devSrc.setPixel(0, 0, platform::MakeColor(s, s, s));
    // Applied to the fourth byte as well, DstInvert and Blackness would turn its 0xFF into 0.
    blockCopy(dev, Rect{0, 0, 1, 1}, devSrc, Point{0, 0}, c.op);
    EXPECT_EQ(bgraAt(dev, 0, 0), (Bgra{e, e, e, 0xFF})) << "op " << int(c.op);
  }
}

TEST(BlockCopy, MixedLayoutsConvertTheSourceFirst) {
  // A 24-bit source reads as opaque: an inverted copy into Bgra32 gets alpha 0.
  const Bitmap src = picture({{0x0000FF}}, PixelFormat::Bgr24);
  Bitmap dst(1, 1, PixelFormat::Bgra32);
  blockCopy(dst, Rect{0, 0, 1, 1}, src, Point{0, 0}, RasterOp::NotSrcCopy);
  // A Color has red in its lowest byte, so 0x0000FF is pure red; inverted, blue and green become
  // 0xFF and red 0. Alpha 0 follows from inverting the 0xFF the source was read with.
  EXPECT_EQ(bgraAt(dst, 0, 0), (Bgra{0xFF, 0xFF, 0x00, 0x00}));
  Bitmap bgr(1, 1, PixelFormat::Bgr24);
  // The colour is already reduced to a palette index when the source picture is written, so the
  // copy can only deliver that palette entry.
  blockCopy(bgr, Rect{0, 0, 1, 1}, picture({{0x123456}}, PixelFormat::Indexed8), Point{0, 0});
  EXPECT_EQ(bgr.pixel(0, 0), 0x343434u) << "the grey palette colour nearest to the written colour";
}

TEST(BlockCopy, ClipsToBothPictures) {
  const Bitmap src = picture({{1, 2, 3}, {4, 5, 6}});
  struct Case {
    Rect to;
    Point from;
    std::vector<std::vector<Color>> expected;  // destination starts all 9
  };
  // Clipping the destination's left or top edge moves the source start by the same amount: with
  // the rectangle at (-1, -1), destination (0, 0) receives source (1, 1), which is 5. In the
  // INT_MAX row x + width does not fit an int, and in the last row neither does the distance from
  // the left edge to column 0; both must leave the picture as it was.
  const Case cases[] = {
      {{0, 0, 3, 2}, {0, 0}, grid({{1, 2, 3}, {4, 5, 6}})},
      {{1, 1, 5, 5}, {0, 0}, grid({{9, 9, 9}, {9, 1, 2}})},        // beyond the destination
      {{0, 0, 3, 2}, {1, 1}, grid({{5, 6, 9}, {9, 9, 9}})},        // beyond the source
      {{-1, -1, 3, 3}, {0, 0}, grid({{5, 6, 9}, {9, 9, 9}})},      // left of and above the destination
      {{0, 0, 2, 2}, {-1, 0}, grid({{9, 1, 9}, {9, 4, 9}})},       // left of the source
      {{0, 0, 0, 2}, {0, 0}, grid({{9, 9, 9}, {9, 9, 9}})},        // no width
      {{0, 0, -2, 2}, {0, 0}, grid({{9, 9, 9}, {9, 9, 9}})},       // negative width
      {{INT_MAX, 0, INT_MAX, 2}, {0, 0}, grid({{9, 9, 9}, {9, 9, 9}})},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, grid({{9, 9, 9}, {9, 9, 9}})},
  };
  for (const Case& c : cases)
    for (RasterOp op : {RasterOp::SrcCopy, RasterOp::SrcPaint}) {  // the row copy and the per-pixel path
      Bitmap dst = picture({{9, 9, 9}, {9, 9, 9}});
      blockCopy(dst, c.to, src, c.from, op);
      auto expected = c.expected;
      // The table holds the results of a plain copy. SrcPaint adds the bits of the old 9 to every
      // copied cell, so 2 becomes 11, and 9 | 9 leaves the untouched cells at 9.
      if (op == RasterOp::SrcPaint)
        for (auto& row : expected)
          for (Color& v : row) v |= 9;
      EXPECT_EQ(colors(dst), expected) << c.to.x << "," << c.to.y << " " << c.to.width << "x" << c.to.height
                                       << " from " << c.from.x << "," << c.from.y << " op " << int(op);
    }
}

TEST(BlockCopy, LargeWidenedCopyMatchesPixelByPixel) {
  // A 24-bit picture on a device picture, large enough to be split among the band workers,
  // clipped on every side: each pixel inside is the source's, opaque; the rest stays.
  std::mt19937 rng(11);
  const Bitmap src = randomPicture(733, 611, PixelFormat::Bgr24, rng);
  Bitmap dst(700, 650, PixelFormat::Device);
  const Rect to{-5, 7, 720, 700};
  const Point from{3, 0};
  fillRect(dst, Rect{0, 0, 700, 650}, 0x010203);
  blockCopy(dst, to, src, from);
  int wrong = 0;
  for (int y = 0; y < dst.height(); ++y)
    for (int x = 0; x < dst.width(); ++x) {
      // The copy's own mapping, undone for one destination pixel: column 0 reads source column 8,
      // and row 7 reads source row 0.
      const int sx = x - to.x + from.x, sy = y - to.y + from.y;
      // sx runs from 8 to 707 here, so it needs no lower check. Vertically the source ends first:
      // its 611 rows fill rows 7 to 617, and the fill colour stays above and below them.
      const bool inside = sy >= 0 && sy < src.height() && sx < src.width();
      const Color want = inside ? src.pixel(sx, sy) : 0x010203;
      // Wrong pixels are counted so that a broken copy reports one number and not up to 455000
      // failures. The alpha is checked because the 24-bit source has none to copy.
      if (dst.pixel(x, y) != want || bgraAt(dst, x, y).a != 0xFF) ++wrong;
    }
  EXPECT_EQ(0, wrong);
}

TEST(BlockCopy, OverlappingCopyWithinOnePicture) {
  for (RasterOp op : {RasterOp::SrcCopy, RasterOp::SrcPaint}) {
    Bitmap b = picture({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    blockCopy(b, Rect{1, 1, 2, 2}, b, Point{0, 0}, op);  // down and right
    // Cell (1, 1) held 5 and receives 1, so SrcPaint leaves 1 | 5 = 5.
    const Color x = op == RasterOp::SrcPaint ? 1 | 5 : 1;
    EXPECT_EQ(b.pixel(1, 1), x) << int(op);
    b = picture({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The opposite direction needs the opposite order: here the rows and pixels read last must not
    // be overwritten by those written first.
    blockCopy(b, Rect{0, 0, 2, 2}, b, Point{1, 1}, RasterOp::SrcCopy);  // up and left
    EXPECT_EQ(colors(b), grid({{5, 6, 3}, {8, 9, 6}, {7, 8, 9}}));
  }
  Bitmap b = picture({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // Cell (2, 2) must get the old 5 from (1, 1), a cell this same copy overwrites with 1. Working
  // from the top left without a buffer would put 1 there.
  blockCopy(b, Rect{1, 1, 2, 2}, b, Point{0, 0});
  EXPECT_EQ(colors(b), grid({{1, 2, 3}, {4, 1, 2}, {7, 4, 5}}));
}

TEST(BlockCopy, EmptyPicturesAreNoOps) {
  Bitmap dst = picture({{1}});
  // This source has a height but no width, so either dimension being 0 has to count as empty.
  blockCopy(dst, Rect{0, 0, 1, 1}, Bitmap(0, 3), Point{0, 0});
  EXPECT_EQ(dst.pixel(0, 0), 1u);
  Bitmap empty;
  blockCopy(empty, Rect{0, 0, 1, 1}, dst, Point{0, 0});
  rasterFill(empty, Rect{0, 0, 1, 1}, RasterOp::Whiteness);
  fillRect(empty, Rect{0, 0, 1, 1}, 5);
  drawTransparent(empty, Point{0, 0}, dst, 0);
  EXPECT_TRUE(empty.empty());
}

TEST(RasterFill, DestinationOnlyOperations) {
  Bitmap b = picture({{0x0F0F0F, 0x000000}, {0x123456, 0xFFFFFF}});
  rasterFill(b, Rect{0, 0, 2, 1}, RasterOp::DstInvert);
  EXPECT_EQ(colors(b), grid({{0xF0F0F0, 0xFFFFFF}, {0x123456, 0xFFFFFF}}));
  // Rows -5 to 3 and columns 1 to 9 are asked for, which leaves column 1 of both rows after
  // clipping.
  rasterFill(b, Rect{1, -5, 9, 9}, RasterOp::Blackness);
  EXPECT_EQ(colors(b), grid({{0xF0F0F0, 0}, {0x123456, 0}}));
  rasterFill(b, Rect{0, 1, 1, 1}, RasterOp::Whiteness);
  EXPECT_EQ(b.pixel(0, 1), 0xFFFFFFu);
  rasterFill(b, Rect{0, 0, 2, 2}, RasterOp::SrcCopy);  // needs a source: nothing happens
  EXPECT_EQ(colors(b), grid({{0xF0F0F0, 0}, {0xFFFFFF, 0}}));
}

TEST(FillRect, FillsTheClippedRectangleOpaque) {
  for (PixelFormat f : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32, PixelFormat::Indexed8}) {
    Bitmap b(3, 2, f);
    // Rows -1 and 0 are asked for, so only the top row is filled. The grey 0x808080 reads back
    // unchanged from Indexed8 too, where a colour such as 0x123456 would come back as the nearest
    // grey.
    fillRect(b, Rect{1, -1, 5, 2}, 0xFF808080);  // the top byte is ignored
    EXPECT_EQ(colors(b), grid({{0, 0x808080, 0x808080}, {0, 0, 0}})) << int(f);
  }
  Bitmap bgra(1, 1, PixelFormat::Bgra32);
  fillRect(bgra, Rect{0, 0, 1, 1}, 0x010203);
  EXPECT_EQ(bgraAt(bgra, 0, 0), (Bgra{1, 2, 3, 255}));
}

TEST(DrawTransparent, SkipsExactlyTheKeyColour) {
  const Color key = 0x00FF00;
  // The two other colours each miss the key by one step in a single channel, so a comparison with
  // any tolerance would drop them.
  const Bitmap src = picture({{key, 0x00FE00}, {0x01FF00, key}});
  Bitmap dst = picture({{7, 7, 7}, {7, 7, 7}});
  // The key pixels land on (1, 0) and (2, 1), where the 7 must show through.
  drawTransparent(dst, Point{1, 0}, src, key | 0xFF000000);  // top byte ignored
  EXPECT_EQ(colors(dst), grid({{7, 7, 0x00FE00}, {7, 0x01FF00, 7}}));
}

TEST(DrawTransparent, KeyIgnoresAlphaOfTheSource) {
  Bitmap src(2, 1, PixelFormat::Bgra32);
  setBgra(src, 0, 0, {0, 0, 0, 0});
  // Both pixels are black and differ only in alpha, and both match key 0, so the picture stays at
  // 7 throughout.
  setBgra(src, 1, 0, {0, 0, 0, 255});
  Bitmap dst = picture({{7, 7}});
  drawTransparent(dst, Point{0, 0}, src, 0);
  EXPECT_EQ(colors(dst), grid({{7, 7}}));
}

TEST(DrawTransparent, StretchesNearestWhenSizesDiffer) {
  const Bitmap src = picture({{1, 0}, {0, 2}});
  Bitmap dst = picture({{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}});
  // Each source pixel covers a block of 2 by 2. The key is matched against unmixed source colours,
  // so the blocks of 0 leave the 9 and no blended shade appears along their edges.
  drawTransparent(dst, Rect{0, 0, 4, 4}, src, Rect{0, 0, 2, 2}, 0);
  EXPECT_EQ(colors(dst), grid({{1, 1, 9, 9}, {1, 1, 9, 9}, {9, 9, 2, 2}, {9, 9, 2, 2}}));
}

}  // namespace

// Text measuring and drawing: one exact colour per text pixel, nothing else touched.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"
#include "tests/platform/bitmap_fixtures.h"

namespace {
using namespace bitmap_fixtures;
using platform::drawText;
using platform::FontSpec;
using platform::HAlign;
using platform::measureText;
using platform::Rect;
using platform::VAlign;

// The size goes in as pixelHeight, so the same call asks for the same height at every screen
// resolution. The points test zeroes that field before it sets pointSize.
FontSpec courier(int pixels = 20) {
  FontSpec f;
  f.family = "Courier New";
  f.pixelHeight = pixels;
  f.bold = true;
  return f;
}

// Where the pixels that differ from the background are, and how many.
struct Ink {
  int count = 0;
  // The start values are inverted so that the first ink pixel replaces all four: one pixel at x =
  // 7 gives left = right = 7. With no ink, left stays greater than right, so check count before
  // trusting the box.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
};

// Checks that every pixel is either the background or exactly the text colour.
Ink inkOf(const Bitmap& b, Color background, Color text) {
  Ink ink;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const Color c = b.pixel(x, y);
      if (c == background) continue;
      // ASSERT_EQ would not compile here, as it returns without a value and this function returns
      // Ink. A wrong colour therefore fails the test but is still counted and still widens the
      // box.
      EXPECT_EQ(c, text) << "pixel " << x << "," << y << " is neither background nor text";
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

TEST(TextMeasure, SizesAddUpWithoutKerning) {
  const FontSpec font = courier();
  const platform::TextSize ab = measureText("AVAV", font);
  EXPECT_GT(ab.width, 0);
  EXPECT_GT(ab.height, 0);
  // Holds only if a string is as wide as the sum of its letters. Kerning would pull each A and V
  // together and make the left side smaller.
  EXPECT_EQ(ab.width, 2 * measureText("A", font).width + 2 * measureText("V", font).width);
  const platform::TextSize none = measureText("", font);
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(none.height, ab.height) << "an empty line is still one line high";
  EXPECT_GT(measureText("Жук", font).width, 0) << "Cyrillic in UTF-8";
  EXPECT_GT(measureText("A", courier(40)).height, ab.height);
}

TEST(TextMeasure, PointSizesUseTheScreenResolution) {
  FontSpec points = courier();
  points.pixelHeight = 0;
  points.pointSize = 12;
  // Points become pixels as points * dpi / 72, and the added 36 rounds to nearest: at 100 dpi,
  // 1236 / 72 gives 17, where plain 1200 / 72 would cut to 16.
  FontSpec pixels = courier((12 * platform::screenDpiY() + 36) / 72);
  EXPECT_EQ(measureText("Mirel", points).width, measureText("Mirel", pixels).width);
  EXPECT_EQ(measureText("Mirel", points).height, measureText("Mirel", pixels).height);
}

TEST(TextDraw, EveryTextPixelHasExactlyTheTextColour) {
  const Color background = 0x123456, text = platform::MakeColor(0, 255, 255);
  for (PixelFormat f : {PixelFormat::Device, PixelFormat::Bgra32, PixelFormat::Bgr24}) {
    for (bool italic : {false, true}) {
      Bitmap b(150, 30, f);
      platform::fillRect(b, Rect{0, 0, 150, 30}, background);
      FontSpec font = courier();
      font.italic = italic;
      // The box starts at 2,2, leaving a border of two pixels, so the left and top checks below
      // notice glyphs that start outside it.
      ASSERT_TRUE(drawText(b, Rect{2, 2, 146, 26}, "Song Жук", font, text));
      const Ink ink = inkOf(b, background, text);
      EXPECT_GT(ink.count, 40) << int(f);
      EXPECT_GE(ink.left, 2);
      EXPECT_GE(ink.top, 2);
      if (f != PixelFormat::Bgr24) {
        // The fourth byte: 0xFF in Device (always), alpha 255 on text pixels in Bgra32.
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 150; ++x) ASSERT_EQ(bgraAt(b, x, y).a, 0xFF) << int(f);
      } else {
        // The pixels of a row take 150 * 3 = 450 bytes; whatever the stride adds after them must
        // still be zero after both the fill and the text.
        for (int y = 0; y < 30; ++y)
          for (int i = 150 * 3; i < b.stride(); ++i) ASSERT_EQ(b.row(y)[i], 0) << "padding";
      }
    }
  }
}

TEST(TextDraw, TransparentBackgroundLeavesOtherPixelsUntouched) {
  // A transparent alpha picture: every byte of a non-text pixel stays 0.
  Bitmap b(120, 30, PixelFormat::Bgra32);
  ASSERT_TRUE(drawText(b, Rect{0, 0, 120, 30}, "Band", courier(), 0xFFFFFF));
  int text = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      const Bgra p = bgraAt(b, x, y);
      if (p == Bgra{0, 0, 0, 0}) continue;
      // A smoothed glyph edge would show up here as partial alpha or a grey. The parentheses keep
      // the macro from splitting the braced value at its commas.
      ASSERT_EQ(p, (Bgra{255, 255, 255, 255})) << x << "," << y;
      ++text;
    }
  EXPECT_GT(text, 20);
}

TEST(TextDraw, UnderlineAndStrikeOutAreSolidLinesInTheTextColour) {
  const FontSpec plain = courier();
  // Underscores are measured but blanks are drawn: in a fixed-pitch face four of either have the
  // same width.
  const platform::TextSize size = measureText("____", plain);
  for (int style = 0; style < 2; ++style) {
    FontSpec font = plain;
    (style == 0 ? font.underline : font.strikeOut) = true;
    Bitmap b(size.width, size.height), ref(size.width, size.height);
    ASSERT_TRUE(drawText(b, Rect{0, 0, size.width, size.height}, "    ", font, 0x0000FF));
    const Ink ink = inkOf(b, 0, 0x0000FF);
    // Blanks alone: only the line is drawn, straight across the text.
    EXPECT_GT(ink.count, 0) << style;
    EXPECT_EQ(ink.count % (ink.right - ink.left + 1), 0) << "whole rows only";
    EXPECT_GE(ink.right - ink.left + 1, size.width - 2) << style;
    ASSERT_TRUE(drawText(ref, Rect{0, 0, size.width, size.height}, "    ", plain, 0x0000FF));
    EXPECT_EQ(inkOf(ref, 0, 0x0000FF).count, 0) << "no line without the style";
  }
}

TEST(TextDraw, AlignmentInsideTheBox) {
  const FontSpec font = courier();
  const platform::TextSize size = measureText("Tag", font);
  // The spare 40 and 20 pixels are the expected shifts: all of it for right and bottom, half of
  // it, 20 and 10, for centre. Even numbers keep the halves exact.
  const int w = size.width + 40, h = size.height + 20;
  auto inkFor = [&](HAlign ha, VAlign va) {
    Bitmap b(w, h);
    drawText(b, Rect{0, 0, w, h}, "Tag", font, 0xFFFFFF, ha, va);
    return inkOf(b, 0, 0xFFFFFF);
  };
  const Ink left = inkFor(HAlign::Left, VAlign::Top);
  const Ink right = inkFor(HAlign::Right, VAlign::Top);
  const Ink centre = inkFor(HAlign::Center, VAlign::Center);
  const Ink bottom = inkFor(HAlign::Left, VAlign::Bottom);
  EXPECT_EQ(right.left - left.left, 40);
  EXPECT_EQ(centre.left - left.left, 20);
  EXPECT_EQ(centre.top - left.top, 10);
  EXPECT_EQ(bottom.top - left.top, 20);
  EXPECT_EQ(right.count, left.count) << "the same glyphs, moved";
}

TEST(TextDraw, ClippedToTheBoxAndThePicture) {
  const FontSpec font = courier();
  Bitmap b(60, 30);
  // A box that cuts the text in half: nothing outside it changes.
  ASSERT_TRUE(drawText(b, Rect{10, 5, 15, 10}, "WWWW", font, 0x00FF00));
  const Ink ink = inkOf(b, 0, 0x00FF00);
  EXPECT_GT(ink.count, 0);
  EXPECT_GE(ink.left, 10);
  // The third and fourth Rect values are width and height, so the last column inside is 10 + 15 -
  // 1 = 24 and the last row 5 + 10 - 1 = 14.
  EXPECT_LE(ink.right, 24);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 14);
  // A box hanging over every edge, and one far outside.
  EXPECT_TRUE(drawText(b, Rect{-30, -30, 200, 200}, "WWWW", font, 0x00FF00));
  // Adding the width to this left edge does not fit in an int, so clipping must not rely on a
  // plain int sum. Having nothing to draw still counts as success.
  EXPECT_TRUE(drawText(b, Rect{INT_MAX - 5, INT_MAX - 5, 100, 100}, "W", font, 0x00FF00));
  // Called for the colour check inside it; the returned box is not needed.
  inkOf(b, 0, 0x00FF00);
}

TEST(TextDraw, RefusedWhereItCannotDraw) {
  Bitmap indexed(20, 20, PixelFormat::Indexed8);
  EXPECT_FALSE(drawText(indexed, Rect{0, 0, 20, 20}, "A", courier(), 0xFFFFFF));
  EXPECT_EQ(inkOf(indexed, 0, 0xFFFFFF).count, 0);
  Bitmap empty;
  EXPECT_FALSE(drawText(empty, Rect{0, 0, 20, 20}, "A", courier(), 0xFFFFFF));
  Bitmap b(5, 5);
  // A box of zero width is not a refusal: the call returns true and draws nothing. False is
  // expected above for an indexed and an empty picture.
  EXPECT_TRUE(drawText(b, Rect{0, 0, 0, 5}, "A", courier(), 0xFFFFFF));
  EXPECT_EQ(inkOf(b, 0, 0xFFFFFF).count, 0);
}

}  // namespace

// The pixel buffer itself: layouts, pixel access, size changes, copies and conversions.
#include "platform/gfx/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "tests/platform/bitmap_fixtures.h"

namespace {
using namespace bitmap_fixtures;
using platform::kInvalidColor;
using platform::MakeColor;

// Pins down what a picture stores and when its store is shared, reused or replaced. The early
// tests fix the memory layout, the colour order and what happens outside the edges; the later ones
// build on that by comparing raw bytes. copyFrom is tested from two sides: the number a copy keeps
// of the contents it took, and the split of the shared store on the first write. Conversions are
// checked against colours known in advance or against a slower copy made pixel by pixel.
constexpr PixelFormat kAllFormats[] = {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32,
                                       PixelFormat::Indexed8};

TEST(BitmapLayout, StrideAndBytesPerPixelPerFormat) {
  struct Case {
    PixelFormat format;
    int width;
    int stride;
  };
  // Stride is the row's bytes rounded up to a multiple of 4: five 24-bit pixels take 15 bytes and
  // get 16, five indexed ones take 5 and get 8. Rows of 4-byte pixels need no rounding.
  const Case cases[] = {
      // 24-bit rows are padded to whole 4-byte units.
      {PixelFormat::Bgr24, 1, 4},     {PixelFormat::Bgr24, 2, 8},    {PixelFormat::Bgr24, 3, 12},
      {PixelFormat::Bgr24, 5, 16},    {PixelFormat::Bgr24, 4, 12},   {PixelFormat::Device, 3, 12},
      {PixelFormat::Bgra32, 5, 20},   {PixelFormat::Indexed8, 1, 4}, {PixelFormat::Indexed8, 5, 8},
      {PixelFormat::Indexed8, 8, 8},
  };
  for (const Case& c : cases) {
    Bitmap b(c.width, 3, c.format);
    EXPECT_EQ(b.stride(), c.stride) << "width " << c.width << " format " << int(c.format);
    EXPECT_EQ(b.sizeInBytes(), static_cast<std::size_t>(c.stride) * 3);
    EXPECT_EQ(b.row(2) - b.row(0), 2 * c.stride) << "rows are stride bytes apart, top row first";
  }
}

TEST(BitmapLayout, NewPicturesAreBlackWithDeviceXBytesSet) {
  for (PixelFormat f : kAllFormats) {
    Bitmap b(3, 2, f);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(b.pixel(x, y), 0u) << int(f);
  }
  Bitmap device(2, 2);
  EXPECT_EQ(device.format(), PixelFormat::Device);
  // The literal holds two pixels of 0, 0, 0, 0xFF. The explicit length of 8 matters, because the
  // text contains zero bytes.
  for (int y = 0; y < 2; ++y) EXPECT_EQ(0, std::memcmp(device.row(y), "\0\0\0\xFF\0\0\0\xFF", 8));
  Bitmap bgra(2, 1, PixelFormat::Bgra32);
  EXPECT_EQ(bgraAt(bgra, 1, 0), (Bgra{0, 0, 0, 0})) << "a new alpha picture is fully transparent";
}

TEST(BitmapLayout, PaletteOnlyForIndexedStartingAsGreyRamp) {
  Bitmap indexed(1, 1, PixelFormat::Indexed8);
  ASSERT_EQ(indexed.palette().size(), 256u);
  EXPECT_EQ(indexed.palette()[0], 0u);
  EXPECT_EQ(indexed.palette()[200], MakeColor(200, 200, 200));
  Bitmap device(1, 1);
  EXPECT_TRUE(device.palette().empty());
  // A palette set on a picture without one is dropped silently.
  device.setPalette(std::vector<Color>{0x123456});
  EXPECT_TRUE(device.palette().empty()) << "only Indexed8 has a palette";
}

TEST(BitmapPixels, ColourConventionAndByteOrder) {
  // 0x00BBGGRR in the program; blue, green, red bytes in memory.
  EXPECT_EQ(MakeColor(0x11, 0x22, 0x33), 0x00332211u);
  for (PixelFormat f : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32}) {
    Bitmap b(2, 1, f);
    // Writing the second pixel makes the byte offset depend on the format: 3 for Bgr24, 4 for the
    // other two.
    b.setPixel(1, 0, 0xAA332211);  // the top byte is ignored
    const std::uint8_t* p = b.row(0) + b.bytesPerPixel();
    EXPECT_EQ(p[0], 0x33) << int(f);
    EXPECT_EQ(p[1], 0x22) << int(f);
    EXPECT_EQ(p[2], 0x11) << int(f);
    EXPECT_EQ(b.pixel(1, 0), 0x00332211u) << int(f);
    EXPECT_EQ(b.pixel(0, 0), 0u) << "the neighbour is untouched";
  }
  Bitmap bgra(1, 1, PixelFormat::Bgra32);
  bgra.setPixel(0, 0, 0x010203);
  EXPECT_EQ(bgraAt(bgra, 0, 0).a, 255) << "a colour written is opaque";
  Bitmap device(1, 1);
  device.setPixel(0, 0, 0x010203);
  EXPECT_EQ(bgraAt(device, 0, 0).a, 0xFF);
  // The bytes are written directly to get an alpha that setPixel would not leave behind.
  setBgra(bgra, 0, 0, {9, 8, 7, 6});
  EXPECT_EQ(bgra.pixel(0, 0), MakeColor(7, 8, 9)) << "reads ignore alpha";
}

TEST(BitmapPixels, Bgr24PaddingIsNeverWritten) {
  // These widths leave 1, 2, 3 and 1 padding bytes per row. The pixels are white, so a write that
  // runs over by a byte turns a padding 0 into 0xFF.
  for (int w : {1, 2, 3, 5}) {
    Bitmap b(w, 2, PixelFormat::Bgr24);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < w; ++x) b.setPixel(x, y, 0xFFFFFF);
    for (int y = 0; y < 2; ++y)
      for (int i = w * 3; i < b.stride(); ++i) EXPECT_EQ(b.row(y)[i], 0) << "width " << w;
  }
}

TEST(BitmapPixels, OutsideReadsInvalidAndWritesAreIgnored) {
  Bitmap b = picture({{1, 2, 3}, {4, 5, 6}});
  const Bitmap before = b;
  // The first four points lie just past each edge. The extreme ones would overflow an offset
  // calculated before the range check.
  const int points[][2] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MIN}};
  for (const auto& p : points) {
    EXPECT_EQ(b.pixel(p[0], p[1]), kInvalidColor) << p[0] << "," << p[1];
    b.setPixel(p[0], p[1], 0x777777);
  }
  EXPECT_EQ(colors(b), colors(before));
  // Callers that take a row directly get a null pointer for a bad y and have to check for it.
  EXPECT_EQ(b.row(-1), nullptr);
  EXPECT_EQ(b.row(2), nullptr);
}

TEST(BitmapPixels, IndexedWritesTakeTheNearestPaletteEntry) {
  Bitmap b(4, 1, PixelFormat::Indexed8);
  // Entries 1 and 2 are equally near to grey 100; the lower index wins.
  b.setPalette(std::vector<Color>{MakeColor(255, 0, 0), MakeColor(90, 90, 90), MakeColor(110, 110, 110),
                                  MakeColor(0, 0, 250)});
  // Distance is the sum of squared channel differences: this colour is 5 * 5 + 10 * 10 = 125 away
  // from entry 0.
  b.setPixel(0, 0, MakeColor(250, 10, 0));
  b.setPixel(1, 0, MakeColor(100, 100, 100));
  b.setPixel(2, 0, MakeColor(0, 0, 255));
  // White is 3 * 145 * 145 = 63075 away from entry 2, 81675 from entry 1 and 130050 from pure red,
  // so entry 2 wins although it is far off.
  b.setPixel(3, 0, MakeColor(255, 255, 255));  // entries 4.. are black; white is nearest to 110-grey
  EXPECT_EQ(b.row(0)[0], 0);
  EXPECT_EQ(b.row(0)[1], 1);
  EXPECT_EQ(b.row(0)[2], 3);
  EXPECT_EQ(b.row(0)[3], 2);
  EXPECT_EQ(b.pixel(2, 0), MakeColor(0, 0, 250)) << "reads give the palette colour";
}

TEST(BitmapSize, EmptyPicturesHoldNothing) {
  // One side of 0 or less is enough to make a picture empty, whatever the other side is.
  const int sizes[][2] = {{0, 0}, {0, 5}, {5, 0}, {-3, 4}, {4, -3}};
  for (const auto& s : sizes) {
    Bitmap b(s[0], s[1], PixelFormat::Bgr24);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.sizeInBytes(), 0u);
    EXPECT_EQ(b.stride(), 0);
    EXPECT_EQ(b.row(0), nullptr);
    EXPECT_EQ(b.pixel(0, 0), kInvalidColor);
    b.setPixel(0, 0, 1);  // no crash, nothing to write
  }
  EXPECT_EQ(Bitmap(0, 5).height(), 5) << "a side of 0 keeps the other";
  EXPECT_EQ(Bitmap(-3, 4).width(), 0) << "negative sides count as 0";
  EXPECT_TRUE(Bitmap().empty());
}

TEST(BitmapSize, TooLargeFailsSoftly) {
  Bitmap b(2, 2);
  // A failed create does not keep the old 2 x 2 picture: the object ends up empty, and the last
  // line shows that it can be used again.
  EXPECT_FALSE(b.create(INT_MAX, INT_MAX));
  EXPECT_TRUE(b.empty());
  EXPECT_FALSE(b.create(INT_MAX / 2, 1, PixelFormat::Bgra32)) << "the stride alone overflows";
  EXPECT_TRUE(b.create(3, 3));
}

TEST(BitmapSize, ResizeKeepsTheTopLeftAndBlackensTheRest) {
  for (PixelFormat f : kAllFormats) {
    // The colours are greys so that the ramp palette of Indexed8 holds them exactly and one
    // expectation fits all formats.
    Bitmap b = picture({{0x101010, 0x202020}, {0x303030, 0x404040}}, f);
    ASSERT_TRUE(b.resize(3, 1));
    EXPECT_EQ(b.format(), f);
    EXPECT_EQ(colors(b), grid({{0x101010, 0x202020, 0}})) << int(f);
    // This works on the result of the first resize. Row 1 was cut off there, so it comes back
    // black and not as 0x303030.
    ASSERT_TRUE(b.resize(1, 2));
    EXPECT_EQ(colors(b), grid({{0x101010}, {0}})) << int(f);
  }
  Bitmap indexed(1, 1, PixelFormat::Indexed8);
  // Entry 0 is red, which shows that the new pixels are filled with index 0 and not with whatever
  // entry is black.
  indexed.setPalette(std::vector<Color>{0x0000FF, 0x00FF00});
  indexed.row(0)[0] = 1;
  indexed.resize(2, 1);
  EXPECT_EQ(indexed.pixel(0, 0), 0x00FF00u) << "the palette stays";
  EXPECT_EQ(indexed.pixel(1, 0), 0x0000FFu) << "new pixels are index 0";
}

TEST(BitmapCopy, CopiesAreDeepAndMovesEmpty) {
  Bitmap a = picture({{1, 2}});
  Bitmap b = a;
  b.setPixel(0, 0, 9);
  EXPECT_EQ(a.pixel(0, 0), 1u);
  Bitmap c = std::move(a);
  EXPECT_EQ(c.pixel(1, 0), 2u);
  EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): moved-from state is specified
  // A moved-from picture may be given new contents like any other.
  a = c;
  EXPECT_EQ(a.pixel(1, 0), 2u);
}

// copyFrom's copy names the contents it copied, and only while it still holds them: any change
// of the copy forgets the name, and a change of the original gives that a new number.
TEST(BitmapCopy, ACopyNamesWhatItCopiedUntilItChanges) {
  Bitmap a = picture({{1, 2}, {3, 4}});
  Bitmap b;
  b.copyFrom(a);
  // The number has to be taken now, because the write to a further down gives a another one.
  const std::uint64_t original = a.contentVersion();
  EXPECT_EQ(b.copiedFrom(), original);
  EXPECT_EQ(b.pixel(1, 1), 4u);
  Bitmap c;
  c.copyFrom(a);
  EXPECT_EQ(c.copiedFrom(), b.copiedFrom()) << "two copies of the same contents";
  EXPECT_EQ(Bitmap(a).copiedFrom(), 0u) << "a plain copy names nothing";

  // Each entry changes the copy in a different way and must reset the name to 0, the value that
  // stands for no source. The moved-from case leaves the picture empty, and the swapped case hands
  // it contents that look the same but were not copied by copyFrom.
  const std::vector<std::pair<const char*, std::function<void(Bitmap&)>>> changes = {
      {"setPixel", [](Bitmap& p) { p.setPixel(0, 0, 7); }},
      {"a row taken for writing", [](Bitmap& p) { p.row(1)[0] = 9; }},
      {"convert", [](Bitmap& p) { p.convert(PixelFormat::Bgr24); }},
      {"create", [](Bitmap& p) { p.create(2, 2); }},
      {"assigned", [](Bitmap& p) { p = picture({{5, 6}}); }},
      {"moved from", [](Bitmap& p) { Bitmap taken = std::move(p); }},
      {"swapped", [](Bitmap& p) {
         Bitmap other = picture({{1, 2}, {3, 4}});
         std::swap(p, other);
       }},
      {"cleared", [](Bitmap& p) { p.clear(); }},
  };
  for (const auto& [name, change] : changes) {
    // A new copy is made for each change, so a name already lost in one round cannot hide a
    // failure in the next.
    Bitmap copy;
    copy.copyFrom(a);
    change(copy);
    EXPECT_EQ(copy.copiedFrom(), 0u) << name;
  }

  // Writing to the original must not reach b: its pixels are still the old ones, so the old number
  // remains true for it.
  a.setPixel(0, 0, 8);
  EXPECT_EQ(b.copiedFrom(), original) << "the copy still holds what it copied";
  EXPECT_NE(a.contentVersion(), original);
  Bitmap d;
  d.copyFrom(a);
  EXPECT_NE(d.copiedFrom(), original);
  EXPECT_EQ(d.copiedFrom(), a.contentVersion());
}

// The same layout, size and every byte of the store.
::testing::AssertionResult SameBytes(const Bitmap& a, const Bitmap& b) {
  // Shapes are compared first, so that memcmp never reads beyond the smaller store. The palette is
  // not part of the comparison.
  if (a.format() != b.format() || a.width() != b.width() || a.height() != b.height() ||
      a.sizeInBytes() != b.sizeInBytes())
    return ::testing::AssertionFailure() << "another shape";
  // An empty picture has no bytes to compare, and its pointer need not be valid for memcmp.
  if (a.sizeInBytes() != 0 && std::memcmp(a.bits(), b.bits(), a.sizeInBytes()) != 0)
    return ::testing::AssertionFailure() << "other bytes";
  return ::testing::AssertionSuccess();
}

// copyFrom shares the pixel store: a write on either side, by any path, leaves the other side's
// bytes as they were, and the copy reads the copied bytes without a copy being made.
TEST(BitmapCopy, SharedStoreSplitsAtTheFirstWriteOfEitherSide) {
  // Every entry must give the same bytes each time it runs on equal pictures, since the test
  // compares a run on a sharing picture with a run on an unshared one.
  const std::vector<std::pair<const char*, std::function<void(Bitmap&)>>> writes = {
      {"setPixel", [](Bitmap& p) { p.setPixel(0, 0, 0x00ABCDEF); }},
      {"a row taken for writing", [](Bitmap& p) { p.row(1)[0] = 9; }},
      {"bits", [](Bitmap& p) { p.bits()[1] = 7; }},
      {"convert in place", [](Bitmap& p) { p.convert(PixelFormat::Bgr24); }},
      {"convert to indexed", [](Bitmap& p) { p.convert(PixelFormat::Indexed8); }},
      {"resize", [](Bitmap& p) { p.resize(3, 1); }},
      {"create", [](Bitmap& p) { p.create(2, 2); }},
      {"reshape", [](Bitmap& p) {
         p.reshape(2, 2, PixelFormat::Device);
         // reshape leaves the pixels undefined, so they are filled here; otherwise the two runs
         // could differ by chance.
         std::memset(p.bits(), 0x55, p.sizeInBytes());
       }},
      {"fillRect", [](Bitmap& p) { platform::fillRect(p, platform::Rect{0, 0, 2, 2}, 0x00112233); }},
      {"blockCopy onto", [](Bitmap& p) {
         const Bitmap other = picture({{5, 6}, {7, 8}});
         platform::blockCopy(p, platform::Rect{0, 0, 2, 2}, other, platform::Point{0, 0});
       }},
      {"assigned", [](Bitmap& p) { p = picture({{5, 6}}); }},
      {"cleared", [](Bitmap& p) { p.clear(); }},
  };
  const Bitmap before = picture({{1, 2}, {3, 4}});
  for (const auto& [name, write] : writes) {
    // Both directions are needed: a split made only when the copy is written would let a write to
    // the original show through in the copy.
    for (const bool writeCopy : {true, false}) {
      Bitmap original = before;
      Bitmap copy;
      copy.copyFrom(original);
      // as_const picks the reading overload of bits(). The writing one has to split the store
      // before it hands out a pointer, and the addresses would then differ.
      EXPECT_EQ(std::as_const(copy).bits(), std::as_const(original).bits()) << name << ": the store is shared";
      Bitmap& written = writeCopy ? copy : original;
      const Bitmap& other = writeCopy ? original : copy;
      // A plain copy shares nothing, so the same write on it shows the result that sharing must
      // not alter.
      Bitmap expected = before;
      write(expected);
      write(written);
      EXPECT_TRUE(SameBytes(other, before)) << name << (writeCopy ? " on the copy" : " on the original");
      EXPECT_TRUE(SameBytes(written, expected)) << name << (writeCopy ? " on the copy" : " on the original");
    }
  }
  // Copies of copies, and a copy given back to its original, all read the same bytes.
  Bitmap a = before, b, c;
  b.copyFrom(a);
  c.copyFrom(b);
  // After this line a, b and c all read one store, and a has been given back what it held already.
  // The write to c must split off c alone.
  a.copyFrom(c);
  c.setPixel(1, 1, 0x00FEDCBA);
  EXPECT_TRUE(SameBytes(a, before));
  EXPECT_TRUE(SameBytes(b, before));
  EXPECT_EQ(c.pixel(1, 1), 0x00FEDCBAu);
  // A picture moved away takes its share along; a plain copy of a sharing picture is its own.
  Bitmap moved = std::move(b);
  Bitmap plain(moved);
  plain.setPixel(0, 0, 0x00010203);
  EXPECT_TRUE(SameBytes(moved, before));
  EXPECT_TRUE(SameBytes(a, before));
}

TEST(BitmapConvert, ColoursSurviveEveryRoundTrip) {
  // Colours taken from the grey ramp survive Indexed8 as well.
  const Bitmap original =
      picture({{0x000000, 0x7F7F7F, 0xFFFFFF}, {0x101010, 0x202020, 0xF0F0F0}, {0x050505, 0x808080, 0xFEFEFE}});
  // Every pair is tried, equal ones included, where convert must leave the colours as they are.
  for (PixelFormat from : kAllFormats)
    for (PixelFormat to : kAllFormats) {
      Bitmap b = original.converted(from);
      b.convert(to);
      EXPECT_EQ(b.format(), to);
      b.convert(from);
      EXPECT_EQ(colors(b), colors(original)) << int(from) << " -> " << int(to);
    }
  // Arbitrary colours are tried only through the layouts that store whole colours; Indexed8 would
  // return the nearest grey.
  std::mt19937 rng(7);
  const Bitmap random = randomPicture(5, 3, PixelFormat::Device, rng);
  for (PixelFormat to : {PixelFormat::Bgr24, PixelFormat::Bgra32})
    EXPECT_EQ(colors(random.converted(to).converted(PixelFormat::Device)), colors(random)) << int(to);
}

TEST(BitmapConvert, InPlaceConversionsMatchPixelByPixelCopies) {
  // Between the 3- and 4-byte layouts the pixels are rewritten in their own store; every width
  // (padded 24-bit rows included) gives what a pixel-by-pixel copy into a new picture gives.
  std::mt19937 rng(11);
  const PixelFormat layouts[] = {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32};
  // The list becomes 1 to 21 and then 200: the short widths cover every amount of row padding
  // several times, and the long one gives a row of many pixels.
  std::vector<int> widths(21);
  std::iota(widths.begin(), widths.end(), 1);
  widths.push_back(200);
  for (int w : widths)
    for (PixelFormat from : layouts)
      for (PixelFormat to : layouts) {
        const Bitmap original = randomPicture(w, 4, from, rng);
        Bitmap expected(w, 4, to);
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < w; ++x)
            platform::blockCopy(expected, platform::Rect{x, y, 1, 1}, original, platform::Point{x, y});
        // Pixels change size within one store, so the order of work matters: widening from 3 to 4
        // bytes front to back would put the fourth byte of pixel 0 over the first byte of pixel 1
        // before that is read.
        Bitmap b = original;
        b.convert(to);
        ASSERT_EQ(b.format(), to);
        ASSERT_EQ(b.sizeInBytes(), expected.sizeInBytes());
        // Padding counts here too. Going from Device to Bgr24 at width 1, the byte after the pixel
        // held 0xFF and must end up as in a new picture, where it is 0.
        EXPECT_EQ(std::memcmp(b.bits(), expected.bits(), b.sizeInBytes()), 0)
            << "width " << w << ": " << int(from) << " -> " << int(to);
      }
}

TEST(BitmapSize, RemakingAPictureReusesItsStore) {
  // reshape leaves the pixels to the caller and keeps the store while it is large enough, so a
  // picture remade at sizes it had before allocates nothing; create does the same, blackened.
  Bitmap b(200, 200);
  // The store is 200 * 200 * 4 = 160000 bytes, and each successful step below needs that much or
  // less. An unchanged address shows that no new store was made.
  const std::uint8_t* store = b.bits();
  ASSERT_TRUE(b.reshape(150, 100, PixelFormat::Bgr24));
  EXPECT_EQ(b.bits(), store);
  // 150 * 3 = 450 bytes, rounded up to a multiple of 4.
  EXPECT_EQ(b.stride(), 452);
  ASSERT_TRUE(b.reshape(200, 200, PixelFormat::Device));
  EXPECT_EQ(b.bits(), store);
  // The 24-bit form needs only 120000 bytes, but the store must keep its full size so that the
  // next conversion can grow back in place.
  b.convert(PixelFormat::Bgr24);
  b.convert(PixelFormat::Bgra32);
  EXPECT_EQ(b.bits(), store);
  b.setPixel(3, 3, 0x123456);
  ASSERT_TRUE(b.create(200, 200));
  EXPECT_EQ(b.bits(), store);
  EXPECT_EQ(b.pixel(3, 3), 0u);
  EXPECT_EQ(bgraAt(b, 3, 3), (Bgra{0, 0, 0, 0xFF}));
  // The stride of 4 * 2^20 bytes still fits an int, but the whole picture would take 2^42 bytes.
  // The refusal empties the picture, as it does for create.
  EXPECT_FALSE(b.reshape(1 << 20, 1 << 20, PixelFormat::Device));
  EXPECT_TRUE(b.empty());
}

TEST(BitmapConvert, AlphaRules) {
  // Layouts without alpha become opaque; alpha pictures keep their stored bytes.
  Bitmap bgr = picture({{0x112233}}, PixelFormat::Bgr24);
  EXPECT_EQ(bgraAt(bgr.converted(PixelFormat::Bgra32), 0, 0), (Bgra{0x11, 0x22, 0x33, 255}));
  Bitmap bgra(1, 1, PixelFormat::Bgra32);
  setBgra(bgra, 0, 0, {10, 20, 30, 40});  // premultiplied bytes are not undone
  // The colour bytes pass through unchanged; only the alpha of 40 is replaced by 0xFF.
  EXPECT_EQ(bgraAt(bgra.converted(PixelFormat::Device), 0, 0), (Bgra{10, 20, 30, 0xFF}));
  const Bitmap back = bgra.converted(PixelFormat::Bgr24);
  EXPECT_EQ(back.pixel(0, 0), MakeColor(30, 20, 10));
}

TEST(BitmapConvert, ToIndexedPicksNearestEntries) {
  const Bitmap colour = picture({{MakeColor(255, 0, 0), MakeColor(0, 0, 200), MakeColor(10, 20, 30)}});
  Bitmap grey = colour.converted(PixelFormat::Indexed8);
  // Nearest grey g to (r, g, b) by squared distance: the rounded mean.
  EXPECT_EQ(grey.pixel(0, 0), MakeColor(85, 85, 85));
  // The mean of 0, 0 and 200 is 66.67, which rounds to 67.
  EXPECT_EQ(grey.pixel(1, 0), MakeColor(67, 67, 67));
  EXPECT_EQ(grey.pixel(2, 0), MakeColor(20, 20, 20));
  Bitmap own = colour;
  // Each colour of the picture is in this palette, so nothing is lost. The order differs from that
  // of the pixels, which makes the stored index of the first pixel 1 and not 0.
  own.convertToIndexed(std::vector<Color>{MakeColor(10, 20, 30), MakeColor(255, 0, 0), MakeColor(0, 0, 200)});
  EXPECT_EQ(colors(own), colors(colour));
  EXPECT_EQ(own.row(0)[0], 1);
  EXPECT_EQ(own.palette()[3], 0u) << "missing entries are black";
}

}  // namespace

// Loading 32-bit bitmaps from the program's resources.
#include "platform/gfx/bitmap_resource.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <vector>

#include "platform/core/resources.h"
#include "tests/platform/bitmap_fixtures.h"
#include "tests/support/scoped_resources.h"

namespace {
using namespace bitmap_fixtures;
using platform::decodeBmp32;
using platform::loadBitmapResource;

// Builds 32-bit BMP data in memory and feeds it to the loader, both through an installed resource
// table and straight into decodeBmp32. makeBmp lays out headers and pixels with put16 and put32,
// and takes its pixel values from pixelAt; expectPicture asks pixelAt again, so the two agree
// without a stored reference picture. The refusal tests start from a good file, spoil one thing
// and expect a null result. The last test cuts the file at every length and then damages its
// headers at random.
void put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint16_t x) {
  v[at] = x & 0xFF;
  v[at + 1] = x >> 8;
}
// Stores the lowest byte first. Signed fields come in cast to unsigned, so a height of -3 is
// stored as 0xFFFFFFFD.
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 0xFF;
}

// Pixel (x, y) of the test pictures, as stored bytes B, G, R, A.
Bgra pixelAt(int x, int y) {
  // No value wraps in the pictures used here: the largest alpha, at (4, 2) of the 5 x 3 picture,
  // is 4 * 60 + 2 * 7 = 254. Pixel (0, 0) has alpha 0 but green 100 and red 200, so a loader that
  // premultiplied the colours would be noticed.
  return {std::uint8_t(10 * x + y), std::uint8_t(100 + y), std::uint8_t(200 + x), std::uint8_t(x * 60 + y * 7)};
}

// A 32-bit BI_RGB bitmap, w x h, stored bottom-up (or top-down), as a whole BMP file or as the
// packed info header + pixels that resource compilers store.
std::vector<std::uint8_t> makeBmp(int w, int h, bool topDown, bool file) {
  const std::size_t head = file ? 14 : 0;
  // The vector starts as zeros, so fields not written below, such as the compression and the
  // colour count, stay 0. Rows of 4-byte pixels need no padding.
  std::vector<std::uint8_t> v(head + 40 + static_cast<std::size_t>(w) * h * 4);
  if (file) {
    v[0] = 'B', v[1] = 'M';
    put32(v, 2, static_cast<std::uint32_t>(v.size()));
    // The pixels start after both headers: 14 + 40 = 54.
    put32(v, 10, 54);
  }
  put32(v, head + 0, 40);
  put32(v, head + 4, w);
  // A negative height marks rows stored from the top down.
  put32(v, head + 8, static_cast<std::uint32_t>(topDown ? -h : h));
  put16(v, head + 12, 1);
  put16(v, head + 14, 32);
  put32(v, head + 20, static_cast<std::uint32_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With h = 2 and bottom-up storage, picture row 0 goes to stored row 1 and row 1 to stored
      // row 0.
      const int storedRow = topDown ? y : h - 1 - y;
      const Bgra p = pixelAt(x, y);
      const std::size_t at = head + 40 + (static_cast<std::size_t>(storedRow) * w + x) * 4;
      v[at] = p.b, v[at + 1] = p.g, v[at + 2] = p.r, v[at + 3] = p.a;
    }
  return v;
}

// The ASSERT lines leave this helper before a null picture is read or a wrong size is walked; the
// calling test goes on. Callers pass get() of a temporary owner, which lives until the call has
// returned.
void expectPicture(const Bitmap* b, int w, int h) {
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->format(), PixelFormat::Bgra32);
  ASSERT_EQ(b->width(), w);
  ASSERT_EQ(b->height(), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(bgraAt(*b, x, y), pixelAt(x, y)) << x << "," << y;
}

TEST(BitmapResource, LoadsByNameWithBytesAsStored) {
  // The table below keeps bare pointers into these vectors, so they must neither be resized nor go
  // away while it is installed.
  static const std::vector<std::uint8_t> bottomUp = makeBmp(3, 2, false, true);
  static const std::vector<std::uint8_t> topDown = makeBmp(5, 3, true, true);
  static const std::vector<std::uint8_t> packed = makeBmp(2, 4, false, false);
  static const platform::ResourceEntry table[] = {
      {"PIC_UP", platform::kResourceBitmap, bottomUp.data(), bottomUp.size()},
      {"PIC_DOWN", platform::kResourceBitmap, topDown.data(), topDown.size()},
      {"PIC_DIB", platform::kResourceBitmap, packed.data(), packed.size()},
      {"DATA", platform::kResourceData, bottomUp.data(), bottomUp.size()},
  };
  // This has to be a named object: a temporary would be destroyed at the end of its own statement,
  // before the first load.
  const test_support::ScopedResources installed(table);
  expectPicture(loadBitmapResource("PIC_UP").get(), 3, 2);
  expectPicture(loadBitmapResource("PIC_DOWN").get(), 5, 3);
  expectPicture(loadBitmapResource("PIC_DIB").get(), 2, 4);
  EXPECT_EQ(loadBitmapResource("MISSING"), nullptr);
  EXPECT_EQ(loadBitmapResource("DATA"), nullptr) << "only bitmap resources";
}

TEST(BitmapResource, RefusesMalformedData) {
  using Edit = std::function<void(std::vector<std::uint8_t>&)>;
  struct Case {
    const char* what;
    Edit edit;
  };
  const std::size_t h = 14;  // the info header follows the file header
  // Each edit spoils a good 3 x 2 file of 54 + 24 = 78 bytes. Height 3 would need 36 pixel bytes
  // where 24 exist, and pixels starting at 60 would end at 84. The huge values catch size sums
  // that overflow and then seem to fit; the most negative height has no positive counterpart in 32
  // bits.
  const Case cases[] = {
      {"one pixel byte short", [](auto& v) { v.pop_back(); }},
      {"header cut", [](auto& v) { v.resize(14 + 39); }},
      {"24 bits", [&](auto& v) { put16(v, h + 14, 24); }},
      {"bit fields", [&](auto& v) { put32(v, h + 16, 3); }},
      {"two planes", [&](auto& v) { put16(v, h + 12, 2); }},
      {"width 0", [&](auto& v) { put32(v, h + 4, 0); }},
      {"negative width", [&](auto& v) { put32(v, h + 4, static_cast<std::uint32_t>(-3)); }},
      {"height 0", [&](auto& v) { put32(v, h + 8, 0); }},
      {"most negative height", [&](auto& v) { put32(v, h + 8, 0x80000000u); }},
      {"taller than the data", [&](auto& v) { put32(v, h + 8, 3); }},
      {"huge width", [&](auto& v) { put32(v, h + 4, 0x7FFFFFFF); }},
      {"huge top-down height", [&](auto& v) { put32(v, h + 8, static_cast<std::uint32_t>(-0x7FFFFFFF)); }},
      {"pixels past the end", [](auto& v) { put32(v, 10, 60); }},
      {"pixels far past the end", [](auto& v) { put32(v, 10, 0xFFFFFFFFu); }},
      {"pixels inside the headers", [](auto& v) { put32(v, 10, 50); }},
      {"info header too small", [&](auto& v) { put32(v, h, 12); }},
      {"info header beyond the data", [&](auto& v) { put32(v, h, 4000); }},
      {"oversized colour table", [&](auto& v) { put32(v, h + 32, 257); }},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh file, so edits never add up.
    std::vector<std::uint8_t> v = makeBmp(3, 2, false, true);
    c.edit(v);
    EXPECT_EQ(decodeBmp32(v), nullptr) << c.what;
  }
  EXPECT_EQ(decodeBmp32({}), nullptr);
  // A packed DIB whose colour table leaves no room for the pixels.
  std::vector<std::uint8_t> packed = makeBmp(3, 2, false, false);
  // Without the file header the colour count lies at offset 32. One 4-byte entry moves the pixels
  // from 40 to 44, so 44 + 24 = 68 bytes are needed and only 64 are there; the resize below adds
  // the missing 4.
  put32(packed, 32, 1);
  EXPECT_EQ(decodeBmp32(packed), nullptr);
  packed.resize(packed.size() + 4);
  EXPECT_NE(decodeBmp32(packed), nullptr) << "with room for a one-entry table it loads";
}

TEST(BitmapResource, EveryTruncationAndRandomDamageIsSafe) {
  const std::vector<std::uint8_t> good = makeBmp(4, 3, false, true);
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + n);
    EXPECT_EQ(decodeBmp32(cut), nullptr) << n << " bytes";
  }
  // Damaged headers either load a picture that fits the data or are refused; the sanitizer
  // builds check that no read leaves the bytes.
  std::mt19937 rng(99);
  // Bytes 0 to 53 are the two headers; the pixels stay untouched, since no value there can make a
  // file invalid.
  std::uniform_int_distribution<std::size_t> where(0, 53);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> v = good;
    // The places may coincide and a byte may be replaced by its own value, so some rounds can
    // still hold a valid file. That is why a loaded picture is accepted here.
    for (int k = 0; k < 3; ++k) v[where(rng)] = static_cast<std::uint8_t>(byte(rng));
    if (const auto b = decodeBmp32(v)) {
      // Widening the width first keeps the product from overflowing int.
      EXPECT_LE(static_cast<std::size_t>(b->width()) * b->height() * 4, v.size());
    }
  }
}

}  // namespace

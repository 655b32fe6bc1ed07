// The two moving pictures (BITMAP0, BITMAP1): 32-bit BMPs whose background is one flat colour,
// the one the program keys on; no pixel of a figure may have that colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/gfx/bitmap_resource.h"
#include "resources/embedded.h"
#include "tests/support/scoped_resources.h"

namespace {

// Colour comparison leaves alpha out, so a key pixel counts as background whatever its alpha; the
// tests check alpha separately.
struct Rgba {
  std::uint8_t r, g, b, a;
  bool sameColour(const Rgba& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A parsed 32-bit BI_RGB bottom-up BMP file, top row first.
struct ParsedBmp {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;
  // No bounds check: x and y must lie inside the picture, and an empty picture has no valid
  // position.
  Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Little-endian, as BMP fields are. The top byte is widened to unsigned before the shift, so a
// value of 128 or more does not land in an int's sign bit. The caller makes sure that four bytes
// remain.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// Parses the file, failing the test on anything but the layout the program's pictures use.
ParsedBmp parse(std::span<const std::uint8_t> b) {
  // Stays 0 × 0 on the early returns, so callers must check the size before they call at().
  ParsedBmp bmp;
  EXPECT_GE(b.size(), 54u);
  // EXPECT_GE records the failure but carries on; this return keeps the header reads below inside
  // the span.
  if (b.size() < 54) return bmp;
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(u32(b, 2), b.size()) << "file size field";
  const std::uint32_t offset = u32(b, 10);
  EXPECT_EQ(u32(b, 14), 40u) << "BITMAPINFOHEADER";
  // Read as signed because BMP marks top-down rows with a negative height, which has to show up as
  // negative here.
  const auto width = static_cast<std::int32_t>(u32(b, 18)), height = static_cast<std::int32_t>(u32(b, 22));
  EXPECT_GT(height, 0) << "rows bottom-up";
  EXPECT_EQ(u16(b, 26), 1);
  EXPECT_EQ(u16(b, 28), 32) << "bits per pixel";
  EXPECT_EQ(u32(b, 30), 0u) << "BI_RGB";
  // The header's offset plus four bytes a pixel must give the exact file size, which also keeps
  // the copy loop in bounds. At offset 54, a 236 × 353 picture needs 54 + 333232 = 333286 bytes.
  // The product starts from size_t, so it is not worked out in int.
  if (width <= 0 || height <= 0 || offset + std::size_t{4} * width * height != b.size()) {
    ADD_FAILURE() << "pixel data does not fill the file";
    return bmp;
  }
  bmp.width = width, bmp.height = height;
  bmp.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Turns the rows over: for height 353, picture row 0 comes from stored row 352. Each stored
      // pixel is blue, green, red, alpha, hence the swapped indices below.
      const std::size_t at = offset + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
      bmp.pixels[static_cast<std::size_t>(y) * width + x] = {b[at + 2], b[at + 1], b[at], b[at + 3]};
    }
  return bmp;
}

// The sizes of the key-coloured regions that do not touch the picture's border (4-connected).
// Background seen through the figure (between ropes, say) forms large regions; a pixel of the
// figure that happens to have the key colour forms a tiny one, and the program's keying would
// punch a hole there.
std::vector<std::size_t> enclosedKeyRegions(const ParsedBmp& bmp, Rgba key) {
  std::vector<char> seen(bmp.pixels.size());
  std::vector<std::size_t> sizes;
  for (int sy = 0; sy < bmp.height; ++sy)
    for (int sx = 0; sx < bmp.width; ++sx) {
      const std::size_t start = static_cast<std::size_t>(sy) * bmp.width + sx;
      if (seen[start] || !bmp.pixels[start].sameColour(key)) continue;
      // A flood fill with its own stack, so a large background cannot exhaust the call stack.
      // Pixels are marked when pushed, not when popped, so none is queued or counted twice.
      std::vector<std::pair<int, int>> todo{{sx, sy}};
      seen[start] = 1;
      std::size_t count = 0;
      bool border = false;
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        ++count;
        // One pixel on the edge marks the whole region as border background, yet the fill runs on
        // so that the rest of it is marked as seen.
        border |= x == 0 || y == 0 || x == bmp.width - 1 || y == bmp.height - 1;
        for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}}) {
          if (nx < 0 || ny < 0 || nx >= bmp.width || ny >= bmp.height) continue;
          const std::size_t i = static_cast<std::size_t>(ny) * bmp.width + nx;
          if (!seen[i] && bmp.pixels[i].sameColour(key)) seen[i] = 1, todo.emplace_back(nx, ny);
        }
      }
      if (!border) sizes.push_back(count);
    }
  return sizes;
}

struct PictureCase {
  const char* name;
  int width, height;
  Rgba key;
};

class PictureTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  const test_support::ScopedResources resources_{resources::embeddedResources()};
};

TEST_P(PictureTest, IsA32BitBmpOfItsSizeOnAFlatKeyBackground) {
  const PictureCase& c = GetParam();
  const ParsedBmp bmp = parse(platform::findResource(c.name, platform::kResourceBitmap));
  // Must come before at(0, 0): a failed parse gives an empty picture, and ASSERT ends the test
  // here.
  ASSERT_EQ(bmp.width, c.width);
  ASSERT_EQ(bmp.height, c.height);
  EXPECT_TRUE(bmp.at(0, 0).sameColour(c.key)) << "pixel (0, 0) holds the key colour";
  for (const Rgba& p : bmp.pixels) ASSERT_EQ(p.a, 255) << "every pixel is opaque";

  std::size_t keyPixels = 0;
  for (const Rgba& p : bmp.pixels) keyPixels += p.sameColour(c.key);
  const std::size_t area = bmp.pixels.size();
  // For the 236 × 353 picture the area is 83308, so more than 20827 pixels must differ from the
  // key and more than 8330 must match it.
  EXPECT_GT(area - keyPixels, area / 4) << "the figure is too small";
  EXPECT_GT(keyPixels, area / 10) << "too little background";
  // An enclosed region of 99 pixels fails and one of 100 passes as background seen through the
  // figure.
  for (std::size_t size : enclosedKeyRegions(bmp, c.key)) EXPECT_GE(size, 100u) << "pixels of the figure have the key colour";
}

// Compares the platform's loader with the independent parse above, byte for byte, so a flipped row
// order, swapped channels or altered alpha shows up at the first differing pixel.
TEST_P(PictureTest, PlatformLoaderGivesThePixelsAsMade) {
  const PictureCase& c = GetParam();
  const ParsedBmp bmp = parse(platform::findResource(c.name, platform::kResourceBitmap));
  ASSERT_EQ(bmp.width, c.width);
  const auto loaded = platform::loadBitmapResource(c.name);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->width(), c.width);
  ASSERT_EQ(loaded->height(), c.height);
  EXPECT_EQ(loaded->format(), platform::PixelFormat::Bgra32);
  EXPECT_EQ(loaded->pixel(0, 0), platform::MakeColor(c.key.r, c.key.g, c.key.b));
  for (int y = 0; y < c.height; ++y) {
    const std::uint8_t* row = loaded->row(y);
    for (int x = 0; x < c.width; ++x) {
      const Rgba p = bmp.at(x, y);
      ASSERT_TRUE(row[x * 4] == p.b && row[x * 4 + 1] == p.g && row[x * 4 + 2] == p.r && row[x * 4 + 3] == p.a)
          << c.name << " pixel " << x << ", " << y;
    }
  }
}

// The last argument names each case after its resource, so a failure reads BITMAP0 or BITMAP1
// rather than an index. GoogleTest accepts only unique names of letters, digits and underscores
// here.
INSTANTIATE_TEST_SUITE_P(BuiltIn, PictureTest,
                         ::testing::Values(PictureCase{"BITMAP0", 236, 353, {48, 148, 224, 255}},
                                           PictureCase{"BITMAP1", 500, 390, {0, 0, 0, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Outside the fixture, so it installs the table itself; the lookups then miss because of the name
// or type, not for want of a table.
TEST(PictureLoader, UnknownNameGivesNothing) {
  const test_support::ScopedResources installed(resources::embeddedResources());
  EXPECT_EQ(platform::loadBitmapResource("BITMAP9"), nullptr);
  EXPECT_EQ(platform::loadBitmapResource("STREAM2"), nullptr) << "a data resource is not a bitmap";
}

}  // namespace

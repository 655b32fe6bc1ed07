#pragma once
// Random and flat pictures for the effect tests, and a byte-exact comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace effects_fixtures {

using platform::Bitmap;
using platform::PixelFormat;

struct Size {
  int width;
  int height;
};

// The sizes every effect is checked at: single pixels, thin strips, both sides around 256 (where
// the blur starts to use threads), odd widths, and a full video frame.
inline const std::vector<Size>& Sizes() {
  static const std::vector<Size> sizes = {{1, 1}, {2, 3}, {3, 2}, {1, 40}, {40, 1}, {33, 17},
                                          {255, 257}, {257, 255}, {321, 181}, {640, 480}};
  return sizes;
}

inline std::string Name(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Random bytes in every pixel (alpha too in Bgra32, indices and palette in Indexed8).
inline Bitmap RandomPicture(int w, int h, std::uint32_t seed, PixelFormat format = PixelFormat::Device) {
  std::mt19937 random(seed);
  Bitmap b(w, h, format);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.row(y);
    for (int i = 0; i < b.stride(); ++i) row[i] = static_cast<std::uint8_t>(random());
    if (format == PixelFormat::Device)
      for (int x = 0; x < w; ++x) row[4 * x + 3] = 0xFF;
  }
  if (format == PixelFormat::Indexed8) {
    std::vector<platform::Color> palette(256);
    for (auto& c : palette) c = random() & 0xFFFFFF;
    b.setPalette(palette);
  }
  return b;
}

// Pixels drawn from a few colours, so that runs, exact key matches and ties occur.
inline Bitmap FewColourPicture(int w, int h, std::uint32_t seed, std::span<const platform::Color> colours) {
  std::mt19937 random(seed);
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, colours[random() % colours.size()]);
  return b;
}

inline Bitmap FlatPicture(int w, int h, platform::Color c, PixelFormat format = PixelFormat::Device) {
  Bitmap b(w, h, format);
  platform::fillRect(b, {0, 0, w, h}, c);
  return b;
}

// The key colour of the keyed pictures.
constexpr platform::Color kKey = platform::MakeColor(48, 148, 224);

// A picture drawn from a few colours, one of them the key, so keys, near-keys and runs occur.
inline Bitmap KeyedPicture(int w, int h, std::uint32_t seed, PixelFormat format = PixelFormat::Device) {
  using platform::MakeColor;
  static const std::vector<platform::Color> colours = {kKey, kKey, MakeColor(49, 148, 224), MakeColor(48, 148, 225), 0,
                                                       0xFFFFFF, MakeColor(200, 30, 90), MakeColor(10, 250, 3)};
  Bitmap b = FewColourPicture(w, h, seed, colours);
  if (format == PixelFormat::Indexed8) {
    std::vector<platform::Color> palette = colours;
    b.convertToIndexed(palette);
  } else {
    b.convert(format);
  }
  return b;
}

// A premultiplied picture: random alpha, colour bytes at most the alpha; some fully opaque and
// some fully transparent pixels.
inline Bitmap PremultipliedPicture(int w, int h, std::uint32_t seed) {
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

// Equal size, layout and bytes of every row (row padding excluded); on a difference, says where.
inline ::testing::AssertionResult SameBytes(const Bitmap& expected, const Bitmap& actual) {
  if (expected.width() != actual.width() || expected.height() != actual.height() ||
      expected.format() != actual.format()) {
    std::ostringstream os;
    os << "expected " << expected.width() << "x" << expected.height() << " layout " << int(expected.format())
       << ", got " << actual.width() << "x" << actual.height() << " layout " << int(actual.format());
    return ::testing::AssertionFailure() << os.str();
  }
  const int bytes = expected.width() * expected.bytesPerPixel();
  int differences = 0;
  std::ostringstream first;
  for (int y = 0; y < expected.height(); ++y)
    for (int i = 0; i < bytes; ++i)
      if (expected.row(y)[i] != actual.row(y)[i]) {
        if (differences++ == 0)
          first << "first at row " << y << " byte " << i << " (pixel " << i / expected.bytesPerPixel()
                << "): expected " << int(expected.row(y)[i]) << ", got " << int(actual.row(y)[i]);
      }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " bytes differ; " << first.str();
}

}  // namespace effects_fixtures

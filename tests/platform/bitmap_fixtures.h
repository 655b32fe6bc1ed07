#pragma once
// Small pictures for the bitmap tests, written as rows of colours.
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace bitmap_fixtures {

using platform::Bitmap;
using platform::Color;
using platform::PixelFormat;

// A picture whose row y holds rows[y] (all rows of equal length).
inline Bitmap picture(std::initializer_list<std::initializer_list<Color>> rows,
                      PixelFormat format = PixelFormat::Device) {
  const int h = static_cast<int>(rows.size());
  const int w = h ? static_cast<int>(rows.begin()->size()) : 0;
  Bitmap b(w, h, format);
  int y = 0;
  for (const auto& row : rows) {
    int x = 0;
    for (Color c : row) b.setPixel(x++, y, c);
    ++y;
  }
  return b;
}

// The colours of every pixel, row by row.
inline std::vector<std::vector<Color>> colors(const Bitmap& b) {
  std::vector<std::vector<Color>> out(b.height(), std::vector<Color>(b.width()));
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) out[y][x] = b.pixel(x, y);
  return out;
}

inline std::vector<std::vector<Color>> grid(std::initializer_list<std::initializer_list<Color>> rows) {
  std::vector<std::vector<Color>> out;
  for (const auto& row : rows) out.emplace_back(row);
  return out;
}

// Raw bytes B, G, R, A of a 32-bit pixel.
struct Bgra {
  std::uint8_t b, g, r, a;
  bool operator==(const Bgra&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Bgra& p) {
  return os << "(b " << int(p.b) << ", g " << int(p.g) << ", r " << int(p.r) << ", a " << int(p.a) << ")";
}
inline Bgra bgraAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.row(y) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}
inline void setBgra(Bitmap& b, int x, int y, Bgra v) {
  std::uint8_t* p = b.row(y) + x * 4;
  p[0] = v.b, p[1] = v.g, p[2] = v.r, p[3] = v.a;
}

// A picture of random bytes (the X bytes of Device stay 0xFF, Indexed8 keeps its palette).
inline Bitmap randomPicture(int w, int h, PixelFormat format, std::mt19937& rng) {
  Bitmap b(w, h, format);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * b.bytesPerPixel(); ++x)
      if (format != PixelFormat::Device || x % 4 != 3) b.row(y)[x] = static_cast<std::uint8_t>(byte(rng));
  return b;
}

}  // namespace bitmap_fixtures

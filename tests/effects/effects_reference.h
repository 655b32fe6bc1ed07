#pragma once
// Plain, slow implementations of the three effects, written line by line from their definitions.
// They are the yardstick for the fast code: every result must match them byte for byte.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace reference {

using platform::Bitmap;
using platform::PixelFormat;

// ---- Blur ------------------------------------------------------------------------------------

struct Kernel {
  int radius = 0;
  std::array<float, 201> g{};  // g(i) at [i + 100]
};

inline Kernel MakeKernel(double sigma) {
  Kernel k;
  // 1. g(i) = exp(-(i / s)^2 / 2) in extended precision, stored as a 32-bit real.
  for (int i = -100; i <= 100; ++i) {
    long double x = (long double)i / (long double)sigma;
    k.g[i + 100] = (float)expl(-(x * x) / 2.0L);
  }
  // 2. S1 = the sum of the 201 values in a 64-bit real; each g(i) = g(i) / S1.
  double s1 = 0;
  for (int i = 0; i < 201; ++i) s1 = s1 + k.g[i];
  for (int i = 0; i < 201; ++i) k.g[i] = (float)((long double)k.g[i] / s1);
  // 3. The radius.
  int r = 100;
  double tail = 0;
  while (tail < 1.0 / 510.0 && r > 1) {
    tail = tail + 2 * k.g[r + 100];
    r = r - 1;
  }
  k.radius = r;
  // 4. S2 = the sum of g(-R) .. g(R); each of them divided by S2.
  double s2 = 0;
  for (int i = -r; i <= r; ++i) s2 = s2 + k.g[i + 100];
  for (int i = -r; i <= r; ++i) k.g[i + 100] = (float)((long double)k.g[i + 100] / s2);
  return k;
}

using Pixel = std::array<std::uint8_t, 3>;

// One line of n pixels, convolved into a separate buffer, then copied back.
inline void BlurLine(std::vector<Pixel>& line, const float* g, int radius) {
  const int n = (int)line.size();
  std::vector<Pixel> out(n);
  for (int i = 0; i < n; ++i) {
    double sum[3] = {0, 0, 0};
    for (int k = -radius; k <= radius; ++k) {
      int p = i - k;
      if (p < 0) p = 0;
      if (p > n - 1) p = n - 1;
      for (int c = 0; c < 3; ++c) sum[c] = sum[c] + (double)g[k + 100] * line[p][c];
    }
    for (int c = 0; c < 3; ++c) {
      if (sum[c] < 0)
        out[i][c] = 0;
      else if (sum[c] >= 255)
        out[i][c] = 255;
      else
        out[i][c] = (std::uint8_t)std::trunc(sum[c]);
    }
  }
  line = out;
}

// The blur of a 24-bit copy with a given kernel: every row, then every column.
inline Bitmap BlurWithKernel(const Bitmap& source, const Kernel& k) {
  Bitmap d = source;
  d.convert(PixelFormat::Bgr24);
  const int w = d.width(), h = d.height();
  for (int y = 0; y < h; ++y) {
    std::vector<Pixel> line(w);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) line[x][c] = d.row(y)[3 * x + c];
    BlurLine(line, k.g.data(), k.radius);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) d.row(y)[3 * x + c] = line[x][c];
  }
  for (int x = 0; x < w; ++x) {
    std::vector<Pixel> column(h);
    for (int y = 0; y < h; ++y)
      for (int c = 0; c < 3; ++c) column[y][c] = d.row(y)[3 * x + c];
    BlurLine(column, k.g.data(), k.radius);
    for (int y = 0; y < h; ++y)
      for (int c = 0; c < 3; ++c) d.row(y)[3 * x + c] = column[y][c];
  }
  return d;
}

// The whole blur routine; a sigma of 0 passes the copy on unblurred.
inline Bitmap Blur(const Bitmap& source, double sigma) {
  if (sigma == 0) return source.converted(PixelFormat::Bgr24);
  return BlurWithKernel(source, MakeKernel(sigma));
}

// ---- Glow ------------------------------------------------------------------------------------

// key is 0x00BBGGRR; a divisor of 0 leaves the copy unchanged.
inline Bitmap Glow(const Bitmap& p, std::int32_t divisor, platform::Color key) {
  Bitmap r = p;
  r.convert(PixelFormat::Bgr24);
  const int w = r.width(), h = r.height();
  if (divisor == 0) return r;
  const int kb = platform::BlueOf(key), kg = platform::GreenOf(key), kr = platform::RedOf(key);
  std::vector<std::vector<std::int32_t>> dark(h, std::vector<std::int32_t>(w));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* px = r.row(y) + 3 * x;
      if (px[0] == kb && px[1] == kg && px[2] == kr)
        dark[y][x] = 0;
      else
        dark[y][x] = 255 - (px[0] + px[1] + px[2]) / 3;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::int32_t sum = 0, cells = 0;
      for (int yy = std::max(0, y - 2); yy <= std::min(h - 1, y + 2); ++yy)
        for (int xx = std::max(0, x - 2); xx <= std::min(w - 1, x + 2); ++xx) {
          sum += dark[yy][xx];
          ++cells;
        }
      const std::int32_t m = sum / cells;
      for (int c = 0; c < 3; ++c) {
        std::uint8_t& v = r.row(y)[3 * x + c];
        double value = std::nearbyint((double)m / divisor + v);  // halves to even
        if (value > 255) value = 255;
        if (value < 0) value = 0;
        v = (std::uint8_t)value;
      }
    }
  return r;
}

// ---- Negative --------------------------------------------------------------------------------

// A new device picture, each channel of the source (in the device layout) as 255 - v.
inline Bitmap Negative(const Bitmap& p) {
  const Bitmap d = p.converted(PixelFormat::Device);
  Bitmap r(d.width(), d.height(), PixelFormat::Device);
  for (int y = 0; y < d.height(); ++y)
    for (int x = 0; x < d.width(); ++x) {
      const std::uint8_t* in = d.row(y) + 4 * x;
      std::uint8_t* out = r.row(y) + 4 * x;
      for (int c = 0; c < 3; ++c) out[c] = (std::uint8_t)(255 - in[c]);
      out[3] = 0xFF;
    }
  return r;
}

}  // namespace reference

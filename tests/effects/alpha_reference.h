#pragma once
// The keying into alpha pictures and the drawing of alpha pictures, written step by step from
// their definitions: slow and obvious. The fast code must match them byte for byte.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "tests/effects/effects_reference.h"

namespace reference {

using platform::Bitmap;
using platform::Color;
using platform::PixelFormat;

struct ShadowPx {
  int b = 0, g = 0, r = 0, a = 0;
};

// The keying, step by step: M, Result, C, D as pictures of their own.
inline Bitmap AlphaShadow(const Bitmap& P, int sx, int sy, Color key, double blur, int opacity) {
  const int W = P.width(), H = P.height();
  // 2. The mask: white where P's pixel is the key, black elsewhere.
  Bitmap M(W, H, PixelFormat::Bgr24);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) M.setPixel(x, y, P.pixel(x, y) == key ? 0xFFFFFF : 0);
  // 3. Result: all black.
  Bitmap R(W, H);
  // 4. P through the mask.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (M.pixel(x, y) == 0) R.setPixel(x, y, P.pixel(x, y));
  // 5. C and D. C holds the silhouette alone: places the shifted mask does not reach cast no
  // shadow, so they start black (not with P's own colours, which would lay a dark band of the
  // key colour's blue along two edges of the transparent part).
  Bitmap C(W, H, PixelFormat::Bgr24);
  std::vector<ShadowPx> D(static_cast<std::size_t>(W) * H);
  auto d = [&](int x, int y) -> ShadowPx& { return D[static_cast<std::size_t>(y) * W + x]; };
  if (blur != 0) {
    // 6.1 The inverted mask over C at (sx, sy), clipped.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const long tx = long(x) + sx, ty = long(y) + sy;
        if (tx >= 0 && tx < W && ty >= 0 && ty < H) C.setPixel(int(tx), int(ty), ~M.pixel(x, y) & 0xFFFFFF);
      }
    // 6.2 Blurred.
    const Bitmap blurred = reference::Blur(C, blur);
    // 6.3 32 bits: non-black pixels become grey e = blue * o div 255, alpha 0.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Color c = blurred.pixel(x, y);
        if (c != 0) {
          const int e = platform::BlueOf(c) * opacity / 255;
          d(x, y) = ShadowPx{e, e, e, 0};
        } else {
          d(x, y) = ShadowPx{0, 0, 0, 0};
        }
      }
    // 6.4 M AND NOT D, per colour byte.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Color m = M.pixel(x, y);
        ShadowPx& p = d(x, y);
        p.b = platform::BlueOf(m) & ~p.b & 0xFF;
        p.g = platform::GreenOf(m) & ~p.g & 0xFF;
        p.r = platform::RedOf(m) & ~p.r & 0xFF;
      }
  } else {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Color m = M.pixel(x, y);
        d(x, y) = ShadowPx{platform::BlueOf(m), platform::GreenOf(m), platform::RedOf(m), 255};
      }
  }
  // 7. NOT D.
  for (ShadowPx& p : D) p = ShadowPx{~p.b & 0xFF, ~p.g & 0xFF, ~p.r & 0xFF, p.a};
  // 8. Result made 32 bits, each channel times D's over 255, alpha D's blue.
  Bitmap out(W, H, PixelFormat::Bgra32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Color r = R.pixel(x, y);
      const ShadowPx& p = d(x, y);
      std::uint8_t* o = out.row(y) + 4 * x;
      o[0] = static_cast<std::uint8_t>(platform::BlueOf(r) * p.b / 255);
      o[1] = static_cast<std::uint8_t>(platform::GreenOf(r) * p.g / 255);
      o[2] = static_cast<std::uint8_t>(platform::RedOf(r) * p.r / 255);
      o[3] = static_cast<std::uint8_t>(p.b);
    }
  return out;
}

inline int RoundDiv255(int x) { return (x + 127) / 255; }

// Source-over of a premultiplied picture (1:1 at (X, Y)) on a surface: with the picture's alpha,
// each byte d := min(255, s + round(d * (255 - s.alpha) / 255)) after s := round(s * ca / 255);
// without it, d := round(s * ca / 255) + round(d * (255 - ca) / 255).
inline void Blend(Bitmap& surface, int X, int Y, const Bitmap& picture, int ca, bool perPixel) {
  const Bitmap p = picture.converted(PixelFormat::Bgra32);
  const bool surfaceAlpha = surface.format() == PixelFormat::Bgra32;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const int tx = X + x, ty = Y + y;
      if (tx < 0 || ty < 0 || tx >= surface.width() || ty >= surface.height()) continue;
      const std::uint8_t* s = p.row(y) + 4 * x;
      std::uint8_t* d = surface.row(ty) + 4 * tx;
      const int channels = surfaceAlpha ? 4 : 3;
      if (perPixel) {
        std::array<int, 4> sc;
        for (int i = 0; i < 4; ++i) sc[i] = RoundDiv255(s[i] * ca);
        for (int i = 0; i < channels; ++i) d[i] = static_cast<std::uint8_t>(std::min(255, sc[i] + RoundDiv255(d[i] * (255 - sc[3]))));
      } else {
        for (int i = 0; i < channels; ++i)
          d[i] = static_cast<std::uint8_t>(RoundDiv255(s[i] * ca) + RoundDiv255(d[i] * (255 - ca)));
      }
    }
}

}  // namespace reference

// Alpha blending and two-colour gradient fills.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/internal/bitmap_pixels.h"

namespace platform {
namespace {
using pixels::div255;
using pixels::Px;
using Byte = std::uint8_t;

// The result never exceeds v, because alpha is at most 255, so the cast loses nothing: 200 at
// alpha 128 gives (25600 + 127) / 255 = 100.
Byte scale(Byte v, int alpha) { return static_cast<Byte>(div255(v * alpha)); }

// Source-over with premultiplied source s: d := s + d * (255 - s.alpha) / 255.
Byte over(Byte s, Byte d, int inverse) { return static_cast<Byte>(std::min(255, s + div255(d * inverse))); }

// One channel of the gradient at position i of m + 1 positions (m > 0).
Byte mix(Byte first, Byte second, std::int64_t i, std::int64_t m) {
  // Adding m / 2 rounds to nearest without disturbing the ends: i = 0 gives exactly first and i =
  // m exactly second. From 0 to 255 with m = 2, the middle is (255 + 1) / 2 = 128.
  return static_cast<Byte>((first * (m - i) + second * i + m / 2) / m);
}

}  // namespace

void alphaBlend(Bitmap& dst, Rect to, const Bitmap& src, Rect from, std::uint8_t constantAlpha, AlphaMode mode) {
  const int ca = constantAlpha;
  if (mode == AlphaMode::Constant) {
    // The two weights add up to 255, so the two rounded parts of a byte can't sum past 255 and
    // need no clamp. With ca = 128, source 200 over 100 gives 100 + 50 = 150.
    const int keep = 255 - ca;
    pixels::mappedBlit(dst, to, src, from, [&](const auto& s, const auto& d, const Byte* in, Byte* out) {
      const Px a = s.load(in), b = d.load(out);
      d.store(out, Px{static_cast<Byte>(scale(a.b, ca) + scale(b.b, keep)), static_cast<Byte>(scale(a.g, ca) + scale(b.g, keep)),
                      static_cast<Byte>(scale(a.r, ca) + scale(b.r, keep)), static_cast<Byte>(scale(a.a, ca) + scale(b.a, keep))});
    });
    return;
  }
  pixels::mappedBlit(dst, to, src, from, [&](const auto& s, const auto& d, const Byte* in, Byte* out) {
    Px a = s.load(in);
    // Colour and alpha shrink together, which keeps the pixel premultiplied. At 255 the scaling
    // would change nothing, so it is skipped.
    if (ca != 255) a = Px{scale(a.b, ca), scale(a.g, ca), scale(a.r, ca), scale(a.a, ca)};
    if (a.a == 255) {  // opaque: the source as it is
      d.store(out, a);
      return;
    }
    const Px b = d.load(out);
    // Source byte 100 with alpha 128 over 200 gives 100 + 100 = 200. The clamp in over matters
    // when a colour byte is larger than its alpha, as 200 with alpha 128 would reach 300.
    const int inverse = 255 - a.a;
    d.store(out, Px{over(a.b, b.b, inverse), over(a.g, b.g, inverse), over(a.r, b.r, inverse), over(a.a, b.a, inverse)});
  });
}

void alphaBlend(Bitmap& dst, Point at, const Bitmap& src, std::uint8_t constantAlpha, AlphaMode mode) {
  alphaBlend(dst, Rect{at.x, at.y, src.width(), src.height()}, src, Rect{0, 0, src.width(), src.height()},
             constantAlpha, mode);
}

void gradientFill(Bitmap& dst, Rect area, Color first, Color second, GradientDirection direction) {
  if (dst.empty() || area.width <= 0 || area.height <= 0) return;
  const pixels::Span1D cx = pixels::clip1D(area.x, area.width, dst.width());
  const pixels::Span1D cy = pixels::clip1D(area.y, area.height, dst.height());
  if (cx.count == 0 || cy.count == 0) return;
  const bool horizontal = direction == GradientDirection::Horizontal;
  // The number of steps between the first and last line. It is 0 for a rectangle one line across,
  // which colorAt must catch before mix divides by it.
  const std::int64_t m = std::int64_t{horizontal ? area.width : area.height} - 1;
  auto colorAt = [&](std::int64_t i) {
    if (m == 0) return pixels::fromColor(first);
    return Px{mix(BlueOf(first), BlueOf(second), i, m), mix(GreenOf(first), GreenOf(second), i, m),
              mix(RedOf(first), RedOf(second), i, m), 255};
  };
  // The colours of the visible positions along the gradient.
  const pixels::Span1D along = horizontal ? cx : cy;
  // Each visible line's colour is worked out once. Adding the skip keeps positions relative to the
  // rectangle's own edge: with area.x = -10 the first visible column takes position 10.
  std::vector<Px> colors(static_cast<std::size_t>(along.count));
  for (int n = 0; n < along.count; ++n) colors[n] = colorAt(std::int64_t{along.skip} + n);
  pixels::withAccess(dst, [&](const auto& d) {
    for (int j = 0; j < cy.count; ++j) {
      Byte* out = dst.row(area.y + cy.skip + j) + static_cast<std::size_t>(area.x + cx.skip) * d.kBytes;
      for (int i = 0; i < cx.count; ++i, out += d.kBytes) d.store(out, colors[horizontal ? i : j]);
    }
  });
}

}  // namespace platform

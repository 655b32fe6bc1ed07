#include "effects/alpha_blend.h"

#include <algorithm>
#include <cstring>

#include "effects/vector_lanes.h"
#include "effects/vector_target.h"

namespace effects {

using platform::Bitmap;
using platform::PixelFormat;

namespace {

// The channel values of P pixels widened to 16 bits, and the same as bytes.
template <int P>
struct Lanes {
  typedef std::uint16_t Wide __attribute__((vector_size(8 * P)));
  typedef std::uint8_t Bytes __attribute__((vector_size(4 * P)));
  typedef std::uint32_t Pixels __attribute__((vector_size(4 * P)));
};

// round(x / 255) for 0 <= x <= 255 * 255: with t = x + 128, (t + t / 256) / 256 in whole numbers
// is exactly the nearest whole number (255 is odd, so there are no halves), the same as the
// platform's (x + 127) / 255, and it stays within 16 bits.
inline int div255(int x) {
  const int t = x + 128;
  return (t + (t >> 8)) >> 8;
}
// In place: wide vectors are not passed by value where the processor may lack wide registers.
template <class V>
__attribute__((always_inline)) inline void div255(V& x) {
  const V t = x + 128;
  x = (t + (t >> 8)) >> 8;
}

// One pixel, as every vector lane does it.
inline void blendPixel(const std::uint8_t* s, std::uint8_t* d, int ca, bool device) {
  int p[4];
  for (int k = 0; k < 4; ++k) p[k] = ca == 255 ? s[k] : div255(s[k] * ca);
  const int inverse = 255 - p[3];
  for (int k = 0; k < 4; ++k) d[k] = static_cast<std::uint8_t>(std::min(255, p[k] + div255(d[k] * inverse)));
  if (device) d[3] = 0xFF;
}

// n pixels of one row, P at a time. Built below for 16-, 32- and 64-byte vectors; all give the
// same bytes.
template <int P>
__attribute__((always_inline)) inline void blendRowBody(const std::uint8_t* s, std::uint8_t* d, int n, int ca,
                                                        bool device) {
  using Wide = typename Lanes<P>::Wide;
  using Bytes = typename Lanes<P>::Bytes;
  using Pixels = typename Lanes<P>::Pixels;
  Wide alphaLanes, fourthBytes;
  for (int k = 0; k < 4 * P; ++k) {
    alphaLanes[k] = static_cast<std::uint16_t>(k | 3);
    fourthBytes[k] = (k & 3) == 3 && device ? 0xFF : 0;
  }
  const Wide top = Wide{} + 255;
  Bytes colourBytes;
  for (int k = 0; k < 4 * P; ++k) colourBytes[k] = (k & 3) == 3 ? 0 : 0xFF;
  int i = 0;
  for (; i + P <= n; i += P) {
    Bytes sb, db;
    std::memcpy(&sb, s + 4 * i, sizeof sb);
    // The keyed pictures are mostly runs of clear and of opaque pixels, whose blends are plain
    // and need d read only where it stays: a clear (all-zero) pixel leaves d as it is, untouched
    // (a device pixel's fourth byte is 0xFF already), an opaque one drawn at full strength
    // replaces it. Not touching the clear runs matters: the surface drawn on is mostly not in
    // the cache.
    if (!AnyBitSet(sb)) continue;
    if (ca == 255 && !AnyBitSet(Bytes(~(sb | colourBytes)))) {
      std::memcpy(d + 4 * i, &sb, sizeof sb);
      continue;
    }
    // The edges of a keyed shape mix clear and opaque pixels: each takes d or s as it is.
    if (ca == 255) {
      Pixels sp;
      std::memcpy(&sp, &sb, sizeof sp);
      const Pixels opaque = (sp >> 24) == 255;
      if (!AnyBitSet(~(opaque | Pixels(sp == 0)))) {
        Pixels dp;
        std::memcpy(&dp, d + 4 * i, sizeof dp);
        const Pixels r = (sp & opaque) | (dp & ~opaque);
        std::memcpy(d + 4 * i, &r, sizeof r);
        continue;
      }
    }
    std::memcpy(&db, d + 4 * i, sizeof db);
    Wide sv = __builtin_convertvector(sb, Wide);
    if (ca != 255) {
      sv *= static_cast<std::uint16_t>(ca);
      div255(sv);
    }
    const Wide alpha = __builtin_shuffle(sv, alphaLanes);
    Wide under = __builtin_convertvector(db, Wide) * (top - alpha);
    div255(under);
    Wide r = sv + under;
    r = r > top ? top : r;
    r |= fourthBytes;
    const Bytes rb = __builtin_convertvector(r, Bytes);
    std::memcpy(d + 4 * i, &rb, sizeof rb);
  }
  for (; i < n; ++i) blendPixel(s + 4 * i, d + 4 * i, ca, device);
}

using BlendRow = void (*)(const std::uint8_t*, std::uint8_t*, int, int, bool);

void blendRowPortable(const std::uint8_t* s, std::uint8_t* d, int n, int ca, bool device) {
  blendRowBody<4>(s, d, n, ca, device);
}

MIREL_AVX2_TARGET void blendRowAvx2(const std::uint8_t* s, std::uint8_t* d, int n, int ca, bool device) {
  blendRowBody<4>(s, d, n, ca, device);
}
MIREL_AVX512_TARGET
void blendRowAvx512(const std::uint8_t* s, std::uint8_t* d, int n, int ca, bool device) {
  blendRowBody<8>(s, d, n, ca, device);
}

// The part [first, first + count) of a span of `length` places starting at `pos` that lies in
// [0, limit), as an offset into the span.
struct Visible {
  int skip = 0;
  int count = 0;
};
Visible visible(std::int64_t pos, std::int64_t length, std::int64_t limit) {
  const std::int64_t first = std::max<std::int64_t>(pos, 0), last = std::min<std::int64_t>(pos + length, limit);
  if (first >= last) return {};
  return {static_cast<int>(first - pos), static_cast<int>(last - first)};
}

}  // namespace

bool BlendPremultiplied(Bitmap& dst, platform::Point at, const Bitmap& src, std::uint8_t constantAlpha,
                        SimdLevel level) {
  if (src.format() != PixelFormat::Bgra32 || &src == &dst) return false;
  if (dst.format() != PixelFormat::Device && dst.format() != PixelFormat::Bgra32) return false;
  if (src.empty() || dst.empty()) return true;
  const Visible cols = visible(at.x, src.width(), dst.width()), rows = visible(at.y, src.height(), dst.height());
  if (cols.count == 0 || rows.count == 0) return true;
  const bool device = dst.format() == PixelFormat::Device;
  const BlendRow blendRow = ForLevel<BlendRow>(level, blendRowPortable, blendRowAvx2, blendRowAvx512);
  for (int j = 0; j < rows.count; ++j) {
    const std::uint8_t* s = src.row(rows.skip + j) + 4 * static_cast<std::size_t>(cols.skip);
    const std::int64_t x = std::int64_t{at.x} + cols.skip, y = std::int64_t{at.y} + rows.skip + j;
    std::uint8_t* d = dst.row(static_cast<int>(y)) + 4 * static_cast<std::size_t>(x);
    blendRow(s, d, cols.count, constantAlpha, device);
  }
  return true;
}

}  // namespace effects

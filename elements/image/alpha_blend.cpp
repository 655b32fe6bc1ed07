#include "elements/image/alpha_blend.h"

#include <algorithm>
#include <cstring>

using platform::Bitmap;
using platform::PixelFormat;

namespace {

// Sixteen channel values (four pixels) widened to 16 bits, and the same as bytes.
typedef std::uint16_t V16h __attribute__((vector_size(32)));
typedef std::uint8_t V16b __attribute__((vector_size(16)));

// round(x / 255) for 0 <= x <= 255 * 255: with t = x + 128, (t + t / 256) / 256 in whole numbers
// is exactly the nearest whole number (255 is odd, so there are no halves), the same as the
// platform's (x + 127) / 255, and it stays within 16 bits.
inline int div255(int x) {
  const int t = x + 128;
  return (t + (t >> 8)) >> 8;
}
// In place: a 32-byte vector is not passed by value where the processor may lack 32-byte registers.
inline void div255(V16h& x) {
  const V16h t = x + 128;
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

// n pixels of one row. Built below for 16-byte and 32-byte vectors; both give the same bytes.
__attribute__((always_inline)) inline void blendRowBody(const std::uint8_t* s, std::uint8_t* d, int n, int ca,
                                                        bool device) {
  const V16h alphaLanes = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
  const V16h fourthBytes = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
  const V16h top = V16h{} + 255;
  const V16h keep = device ? fourthBytes : V16h{};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    V16b sb, db;
    std::memcpy(&sb, s + 4 * i, sizeof sb);
    std::memcpy(&db, d + 4 * i, sizeof db);
    V16h sv = __builtin_convertvector(sb, V16h);
    if (ca != 255) {
      sv *= static_cast<std::uint16_t>(ca);
      div255(sv);
    }
    const V16h alpha = __builtin_shuffle(sv, alphaLanes);
    V16h under = __builtin_convertvector(db, V16h) * (top - alpha);
    div255(under);
    V16h r = sv + under;
    r = r > top ? top : r;
    r |= keep;
    const V16b rb = __builtin_convertvector(r, V16b);
    std::memcpy(d + 4 * i, &rb, sizeof rb);
  }
  for (; i < n; ++i) blendPixel(s + 4 * i, d + 4 * i, ca, device);
}

void blendRowPortable(const std::uint8_t* s, std::uint8_t* d, int n, int ca, bool device) {
  blendRowBody(s, d, n, ca, device);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2")))
#endif
void blendRowAvx2(const std::uint8_t* s, std::uint8_t* d, int n, int ca, bool device) {
  blendRowBody(s, d, n, ca, device);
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
                        effect_loops::SimdLevel level) {
  if (src.format() != PixelFormat::Bgra32 || &src == &dst) return false;
  if (dst.format() != PixelFormat::Device && dst.format() != PixelFormat::Bgra32) return false;
  if (src.empty() || dst.empty()) return true;
  const Visible cols = visible(at.x, src.width(), dst.width()), rows = visible(at.y, src.height(), dst.height());
  if (cols.count == 0 || rows.count == 0) return true;
  const bool device = dst.format() == PixelFormat::Device;
  const bool wide = level != effect_loops::SimdLevel::Portable &&
                    effect_loops::SimdLevelSupported(effect_loops::SimdLevel::Avx2);
  for (int j = 0; j < rows.count; ++j) {
    const std::uint8_t* s = src.row(rows.skip + j) + 4 * static_cast<std::size_t>(cols.skip);
    const std::int64_t x = std::int64_t{at.x} + cols.skip, y = std::int64_t{at.y} + rows.skip + j;
    std::uint8_t* d = dst.row(static_cast<int>(y)) + 4 * static_cast<std::size_t>(x);
    (wide ? blendRowAvx2 : blendRowPortable)(s, d, cols.count, constantAlpha, device);
  }
  return true;
}

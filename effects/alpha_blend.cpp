#include "effects/alpha_blend.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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

// round(x / 255) in each lane, for 0 <= x <= 255 * 255: with t = x + 128, (t + t / 256) / 256 in
// whole numbers is exactly the nearest whole number (255 is odd, so there are no halves), the same
// as the platform's (x + 127) / 255, and it stays within 16 bits. In place: wide vectors are not
// passed by value where the processor may lack wide registers.
template <class V>
__attribute__((always_inline)) inline void div255(V& x) {
  const V t = x + 128;
  x = (t + (t >> 8)) >> 8;
}

// The blend arithmetic of P pixels, and its constants.
template <int P>
struct Blender {
  using Wide = typename Lanes<P>::Wide;
  using Bytes = typename Lanes<P>::Bytes;
  using Pixels = typename Lanes<P>::Pixels;
  // One byte per pixel saying what kind of pixel it is.
  typedef std::uint8_t Kinds __attribute__((vector_size(P)));
  using KindWord = std::conditional_t<P == 8, std::uint64_t, std::uint32_t>;
  static constexpr KindWord kEvery = static_cast<KindWord>(0x0101010101010101ull);
  static constexpr std::uint32_t kClear = 1, kOpaque = 2;

  Wide alphaLanes, fourthBytes;
  int ca;

  Blender(int constantAlpha, bool device) : ca(constantAlpha) {
    for (int k = 0; k < 4 * P; ++k) {
      alphaLanes[k] = static_cast<std::uint16_t>(k | 3);
      fourthBytes[k] = (k & 3) == 3 && device ? 0xFF : 0;
    }
  }

  __attribute__((always_inline)) void blend(const std::uint8_t* s, std::uint8_t* d) const {
    Pixels sp;
    std::memcpy(&sp, s, sizeof sp);
    // The keyed pictures are mostly runs of clear and of opaque pixels, whose blends are plain
    // and need d read only where it stays: a clear (all-zero) pixel leaves d as it is, untouched
    // (a device pixel's fourth byte is 0xFF already), an opaque one drawn at full strength
    // replaces it. Not touching the clear runs matters: the surface drawn on is mostly not in
    // the cache. The kinds of the P pixels are gathered into one word, so that one test of it
    // picks the case.
    const Pixels clear = sp == 0, opaque = (sp >> 24) == 255;
    const Kinds kinds = __builtin_convertvector((clear & kClear) | (opaque & kOpaque), Kinds);
    KindWord word;
    std::memcpy(&word, &kinds, sizeof word);
    if (word == kEvery * kClear) return;
    if (ca == 255) {
      if (word == kEvery * kOpaque) {
        std::memcpy(d, &sp, sizeof sp);
        return;
      }
      // The edges of a keyed shape mix clear and opaque pixels: each takes d or s as it is.
      // (No kind byte is 0: a zero byte shows as a borrow into its top bit.)
      if (((word - kEvery) & ~word & (kEvery << 7)) == 0) {
        Pixels dp;
        std::memcpy(&dp, d, sizeof dp);
        const Pixels r = (sp & opaque) | (dp & ~opaque);
        std::memcpy(d, &r, sizeof r);
        return;
      }
    }
    Bytes sb, db;
    std::memcpy(&sb, s, sizeof sb);
    std::memcpy(&db, d, sizeof db);
    Wide sv = __builtin_convertvector(sb, Wide);
    if (ca != 255) {
      sv *= static_cast<std::uint16_t>(ca);
      div255(sv);
    }
    const Wide top = Wide{} + 255;
    const Wide alpha = __builtin_shuffle(sv, alphaLanes);
    Wide under = __builtin_convertvector(db, Wide) * (top - alpha);
    div255(under);
    Wide r = sv + under;
    r = r > top ? top : r;
    r |= fourthBytes;
    const Bytes rb = __builtin_convertvector(r, Bytes);
    std::memcpy(d, &rb, sizeof rb);
  }
};

// Copies count (below 2 kPiece) 4-byte pixels in pieces of fixed size, which the compiler moves inline
// instead of calling the library's copy for a few bytes.
template <int kPiece>
__attribute__((always_inline)) inline void copyPixels(std::uint8_t* to, const std::uint8_t* from, int count) {
  if (count & kPiece) {
    std::memcpy(to, from, 4 * kPiece);
    to += 4 * kPiece;
    from += 4 * kPiece;
  }
  if constexpr (kPiece > 1) copyPixels<kPiece / 2>(to, from, count);
}

// n pixels of one row, P at a time. Built below for 16- and 32-byte vectors; all give the same
// bytes.
template <int P>
__attribute__((always_inline)) inline void blendRowBody(const std::uint8_t* s, std::uint8_t* d, int n, int ca,
                                                        bool device) {
  const Blender<P> blender(ca, device);
  int i = 0;
  for (; i + P <= n; i += P) blender.blend(s + 4 * i, d + 4 * i);
  if (i == n) return;
  // The last pixels go through the same step on copies padded with clear pixels, which leave
  // their places as they are.
  std::uint8_t sTail[4 * P] = {}, dTail[4 * P] = {};
  const int count = n - i;
  copyPixels<P / 2>(sTail, s + 4 * i, count);
  copyPixels<P / 2>(dTail, d + 4 * i, count);
  blender.blend(sTail, dTail);
  copyPixels<P / 2>(d + 4 * i, dTail, count);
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

#include "effects/alpha_shadow.h"

#include <algorithm>
#include <cstring>

#include "effects/effect_loops.h"
#include "effects/vector_lanes.h"
#include "effects/vector_target.h"

namespace effects {

using platform::Bitmap;
using platform::PixelFormat;

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kColourBits = 0x00FFFFFFu;

// N pixels as 32-bit words.
template <int N>
struct Lanes {
  typedef std::uint32_t Words __attribute__((vector_size(4 * N)));
};

// Keys N pixels from in to out; returns the lanes that were the key (all bits set), or'ed into seen.
template <int N>
__attribute__((always_inline)) inline void keyLanes(const std::uint8_t* in, std::uint8_t* out, std::uint32_t key,
                                                    typename Lanes<N>::Words& seen) {
  using Words = typename Lanes<N>::Words;
  Words v;
  std::memcpy(&v, in, sizeof v);
  v &= kColourBits;
  const Words isKey = reinterpret_cast<Words>(v == key);
  seen |= isKey;
  v = (v | kOpaque) & ~isKey;
  std::memcpy(out, &v, sizeof v);
}

// Keys n 4-byte pixels (B, G, R, X): the key colour becomes 0 (transparent black), every other
// colour keeps its bytes with alpha 255. in may equal out. Returns whether any pixel was the key.
// Built below for 16-, 32- and 64-byte vectors (N pixels at a time, then N / 2 once); all give the
// same bytes.
template <int N>
__attribute__((always_inline)) inline bool keyRowBody(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                                                      std::uint32_t key) {
  constexpr int kHalf = N / 2;
  typename Lanes<N>::Words seen = {};
  typename Lanes<kHalf>::Words seenHalf = {};
  std::size_t i = 0;
  for (; i + N <= n; i += N) keyLanes<N>(in + 4 * i, out + 4 * i, key, seen);
  if (i + kHalf <= n) {
    keyLanes<kHalf>(in + 4 * i, out + 4 * i, key, seenHalf);
    i += kHalf;
  }
  bool any = AnyBitSet(seen) || AnyBitSet(seenHalf);
  for (; i < n; ++i) {
    std::uint32_t v;
    std::memcpy(&v, in + 4 * i, 4);
    v &= kColourBits;
    const bool isKey = v == key;
    any |= isKey;
    v = isKey ? 0u : (v | kOpaque);
    std::memcpy(out + 4 * i, &v, 4);
  }
  return any;
}

using KeyRow = bool (*)(const std::uint8_t*, std::uint8_t*, std::size_t, std::uint32_t);

bool keyRowPortable(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint32_t key) {
  return keyRowBody<4>(in, out, n, key);
}

MIREL_AVX2_TARGET bool keyRowAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint32_t key) {
  return keyRowBody<8>(in, out, n, key);
}
MIREL_AVX512_TARGET
bool keyRowAvx512(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint32_t key) {
  return keyRowBody<16>(in, out, n, key);
}

// The place range [first, last) along one side of length n that a copy shifted by `shift` covers.
struct Cover {
  int first = 0;
  int last = 0;
};
Cover shiftedCover(std::int32_t shift, int n) {
  const std::int64_t first = std::max<std::int64_t>(0, shift);
  const std::int64_t last = std::min<std::int64_t>(n, std::int64_t{n} + shift);
  if (first >= last) return {};
  return {static_cast<int>(first), static_cast<int>(last)};
}

// The shadow: alpha of every key pixel of result (a keyed picture) from the blurred silhouette.
void layShadow(const ShadowSettings& settings, Bitmap& result, const BlurOptions& blur) {
  const int w = result.width(), h = result.height();
  // The silhouette: the inverted mask (white where the picture is opaque, black where it is
  // key-coloured, which is just the keyed picture's alpha byte) at (ShiftX, ShiftY) on black.
  // Places the shifted mask does not reach hold no silhouette and stay black.
  Bitmap silhouette(w, h, PixelFormat::Bgr24);
  const Cover cols = shiftedCover(settings.ShiftX, w), rows = shiftedCover(settings.ShiftY, h);
  for (int y = rows.first; y < rows.last; ++y) {
    const std::uint8_t* keyed = result.row(y - settings.ShiftY);
    std::uint8_t* out = silhouette.row(y);
    for (int x = cols.first; x < cols.last; ++x) {
      const std::uint8_t v = keyed[4 * (x - settings.ShiftX) + 3];
      out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = v;
    }
  }
  Bitmap blurred;
  ParallelGaussianBlur(silhouette, blurred, settings.Blur, blur);
  if (blurred.width() != w || blurred.height() != h) return;  // no room for the blur's picture
  const int opacity = settings.Opacity;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* shade = blurred.row(y);
    std::uint8_t* out = result.row(y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, out + 4 * x, 4);
      if (v == 0) out[4 * x + 3] = static_cast<std::uint8_t>(shade[3 * x] * opacity / 255);
    }
  }
}

}  // namespace

bool AlphaShadowPicture(const Bitmap& picture, const ShadowSettings& settings, Bitmap& result,
                        const BlurOptions& blur) {
  if (&picture == &result || picture.format() == PixelFormat::Indexed8) {
    const Bitmap copy = picture.format() == PixelFormat::Indexed8 ? picture.converted(PixelFormat::Device) : picture;
    return AlphaShadowPicture(copy, settings, result, blur);
  }
  const int w = picture.width(), h = picture.height();
  // Keying writes every pixel of the result, so its store is reused as it is.
  if (!result.reshape(w, h, PixelFormat::Bgra32)) return false;
  if (picture.empty()) return false;
  const std::uint32_t key = platform::BlueOf(settings.Key) | (platform::GreenOf(settings.Key) << 8) |
                            (static_cast<std::uint32_t>(platform::RedOf(settings.Key)) << 16);
  const loops::Loops& loops = loops::LoopsFor(blur.Level);
  const KeyRow keyRow = ForLevel<KeyRow>(blur.Level, keyRowPortable, keyRowAvx2, keyRowAvx512);
  const std::size_t n = static_cast<std::size_t>(w);
  bool anyKey = false;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = result.row(y);
    const std::uint8_t* in = picture.row(y);
    if (picture.format() == PixelFormat::Bgr24)
      anyKey |= loops.keyBgr24(in, n, key, out);
    else
      anyKey |= keyRow(in, out, n, key);
  }
  if (settings.Blur != 0 && settings.Opacity != 0 && anyKey) layShadow(settings, result, blur);
  return true;
}

}  // namespace effects

// The row packers with one byte shuffle per four pixels where the processor has SSSE3 (the
// baseline x86-64 set has no byte shuffle, and a byte loop over an overlapping row cannot be
// vectorised by the compiler: it measured eight times slower on a 200 x 200 picture).
#include "platform/gfx/internal/pixel_packing.h"

#include <algorithm>
#include <cstdint>

// The SSSE3 byte shuffle as an intrinsic, which both GCC and clang take.
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace platform::pixels {
namespace {

void packRowPlain(const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  for (std::size_t x = 0; x < n; ++x) {
    const std::uint8_t b = in[4 * x], g = in[4 * x + 1], r = in[4 * x + 2];
    out[3 * x] = b;
    out[3 * x + 1] = g;
    out[3 * x + 2] = r;
  }
}

void unpackRowPlain(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t fourth) {
  for (std::size_t x = n; x-- > 0;) {
    const std::uint8_t b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2];
    out[4 * x] = b;
    out[4 * x + 1] = g;
    out[4 * x + 2] = r;
    out[4 * x + 3] = fourth;
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels per step, each step's 16 bytes loaded before any is stored. Packing stores 16
// bytes of which the last 4 are overwritten by the next step, so the loop stops while at least
// two pixels remain for the plain loop: no store reaches past the row's 3 n bytes. A narrowed
// row starts no later than its source, so a store never reaches source bytes not yet loaded.
__attribute__((target("ssse3"))) void packRowSsse3(const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  const __m128i pick = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15);
  std::size_t x = 0;
  for (; x + 6 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm_shuffle_epi8(v, pick));
  }
  packRowPlain(in + 4 * x, out + 3 * x, n - x);
}

// One step of widening: four 3-byte pixels, loaded as 16 bytes (4 beyond the 12 used), made 4-byte
// pixels with the given fourth byte.
struct Widening {
  __attribute__((target("ssse3"))) explicit Widening(std::uint8_t fourth)
      : spread(_mm_setr_epi8(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0)),
        colours(_mm_setr_epi8(-1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0)),
        fourths(_mm_andnot_si128(colours, _mm_set1_epi8(static_cast<char>(fourth)))) {}

  __attribute__((target("ssse3"), always_inline)) __m128i operator()(const std::uint8_t* in) const {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    return _mm_or_si128(_mm_and_si128(_mm_shuffle_epi8(v, spread), colours), fourths);
  }

  __m128i spread, colours, fourths;
};

// From the row's end: the plain loop takes the last pixels, then four at a time backward. A step
// loads 16 bytes, 4 beyond its 12 pixel bytes (not used), so the plain loop keeps at least two
// pixels: no load reaches past the row's 3 n bytes. A step's store never starts before the bytes
// it loaded, nor reaches bytes a later step loads, since a widened row starts no earlier than its
// source.
__attribute__((target("ssse3"))) void unpackRowSsse3(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                                                     std::uint8_t fourth) {
  std::size_t steps = n / 4 * 4;
  if (n - steps < 2) steps = steps >= 4 ? steps - 4 : 0;
  unpackRowPlain(in + 3 * steps, out + 4 * steps, n - steps, fourth);
  const Widening widen(fourth);
  for (std::size_t x = steps; x >= 4;) {
    x -= 4;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), widen(in + 3 * x));
  }
}

// Forward, with 16-byte stores around the cache once the output is aligned to them; the loads are
// as in packRowSsse3's mirror: a step reads 4 bytes beyond its 12, so two pixels stay for the tail.
__attribute__((target("ssse3"))) void unpackRowStreamingSsse3(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                                                              std::uint8_t fourth) {
  std::size_t x = std::min(n, (16 - (reinterpret_cast<std::uintptr_t>(out) & 15)) / 4 % 4);
  unpackRowPlain(in, out, x, fourth);
  const Widening widen(fourth);
  for (; x + 6 <= n; x += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * x), widen(in + 3 * x));
  unpackRowPlain(in + 3 * x, out + 4 * x, n - x, fourth);
}

bool hasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

}  // namespace

void packRow(const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
#if defined(__x86_64__) || defined(__i386__)
  if (hasSsse3()) return packRowSsse3(in, out, n);
#endif
  packRowPlain(in, out, n);
}

void unpackRow(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t fourth) {
#if defined(__x86_64__) || defined(__i386__)
  if (hasSsse3()) return unpackRowSsse3(in, out, n, fourth);
#endif
  unpackRowPlain(in, out, n, fourth);
}

void unpackRowStreaming(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t fourth) {
#if defined(__x86_64__) || defined(__i386__)
  // A 4-byte pixel row of this program's pictures starts on a 4-byte boundary; any other goes
  // the plain way.
  if (hasSsse3() && reinterpret_cast<std::uintptr_t>(out) % 4 == 0) return unpackRowStreamingSsse3(in, out, n, fourth);
#endif
  unpackRowPlain(in, out, n, fourth);
}

void streamingDone() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_sfence();
#endif
}

}  // namespace platform::pixels

// The body of the effect loops, compiled once per instruction set: effect_loops_<set>.cpp
// defines MIREL_VECTOR_BYTES and MIREL_LOOPS_NAME, includes every standard header first and then
// this file (inside its target region, so no library code is compiled with the wider set).
// No include guard on purpose; nothing here is meant to be included anywhere else.

namespace {

constexpr int kVB = MIREL_VECTOR_BYTES;

// Vector types of kVB bytes (or a fraction).
#define MIREL_VEC(T, name, bytes) typedef T name __attribute__((vector_size(bytes)))
MIREL_VEC(double, VD, kVB);  // kL reals
MIREL_VEC(int, VI32H, kVB / 2);  // kL integers
MIREL_VEC(unsigned, VU32H, kVB / 2);  // kL pixels
MIREL_VEC(unsigned char, VU8Q, kVB / 8);  // kL bytes
MIREL_VEC(unsigned, VU32, kVB);  // kW pixels
MIREL_VEC(int, VI32, kVB);  // kW integers
MIREL_VEC(float, VF, kVB);  // kW reals
MIREL_VEC(unsigned short, VU16H, kVB / 2);  // kW halves
MIREL_VEC(unsigned short, VU16, kVB);  // 2 kW halves
MIREL_VEC(unsigned char, VU8, kVB);  // 4 kW bytes
MIREL_VEC(unsigned char, VU8W, kVB / 4);  // kW bytes
#undef MIREL_VEC

constexpr int kL = kVB / 8;  // reals per vector
constexpr int kW = kVB / 4;  // 32-bit lanes per vector

// Through memcpy: any address, and no alignment assumed (a template argument would drop the
// types' own alignment attribute).
template <class V, class T>
inline V load(const T* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <class V, class T>
inline void store(T* p, V v) {
  __builtin_memcpy(p, &v, sizeof v);
}

inline std::uint32_t load32(const std::uint8_t* p) {
  std::uint32_t v;
  __builtin_memcpy(&v, p, 4);
  return v;
}
inline void store32(std::uint8_t* p, std::uint32_t v) { __builtin_memcpy(p, &v, 4); }

// ---- Blur ------------------------------------------------------------------------------------

// Runs block(j, out + j) for every whole block of kStep outputs, then the last part block into a
// scratch block, of which only the outputs below count are copied: out gets exactly count bytes.
// The blocks are lambdas marked always_inline, so each call site gets the loop body itself.
template <std::size_t kStep, class Block>
__attribute__((always_inline)) inline void inBlocks(std::size_t count, std::uint8_t* out, const Block& block) {
  static_assert(kStep <= effects::loops::kBlock);
  std::size_t j = 0;
  for (; j + kStep <= count; j += kStep) block(j, out + j);
  if (j < count) {
    std::uint8_t scratch[kStep];
    block(j, scratch);
    __builtin_memcpy(out + j, scratch, count - j);
  }
}

// The channel rule on a vector of sums.
inline VU8Q channelsOf(VD sum) {
  const VD zero = {};
  const VD top = zero + 255.0;
  sum = sum < zero ? zero : sum;
  sum = sum > top ? top : sum;
  return __builtin_convertvector(__builtin_convertvector(sum, VI32H), VU8Q);
}

// Each lane runs the reference's own sequence of operations: sum := 0, then for every tap in order
// sum := sum + w * v. A 32-bit weight times an 8-bit value is exact in a 64-bit real, so a fused
// multiply-add rounds exactly where the separate add does; the bytes match the plain loop whatever
// the vector width, with or without FMA.
void convolve(const double* src, std::ptrdiff_t stride, std::size_t count, const double* weights, int taps,
              std::uint8_t* out) {
  constexpr int kU = 8;  // independent sums in flight per block
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(taps - 1) * stride;
  constexpr std::size_t kStep = static_cast<std::size_t>(kU) * kL;
  inBlocks<kStep>(count, out, [&](std::size_t j, std::uint8_t* to) __attribute__((always_inline)) {
    VD a[kU];
#pragma GCC unroll 8
    for (int u = 0; u < kU; ++u) a[u] = VD{};
    const double* p = src + j + last;
    for (int t = 0; t < taps; ++t, p -= stride) {
      const double w = weights[t];
#pragma GCC unroll 8
      for (int u = 0; u < kU; ++u) a[u] += w * load<VD>(p + u * kL);
    }
#pragma GCC unroll 8
    for (int u = 0; u < kU; ++u) store(to + u * kL, channelsOf(a[u]));
  });
}

// The products of pairs of 16-bit values and pairs of 16-bit weights, added per 32-bit lane
// (pmaddwd), and the same added to sums (the fused vpdpwssd of AVX-512 VNNI), wrapping like
// plain adds.
inline VI32 pairProducts(VU32 values, VU32 weights) {
#if MIREL_VECTOR_BYTES == 64
  return (VI32)_mm512_madd_epi16((__m512i)values, (__m512i)weights);
#elif MIREL_VECTOR_BYTES == 32
  return (VI32)_mm256_madd_epi16((__m256i)values, (__m256i)weights);
#elif defined(__SSE2__)
  return (VI32)_mm_madd_epi16((__m128i)values, (__m128i)weights);
#else
  VI32 sums;
  for (int i = 0; i < kW; ++i)
    sums[i] = std::int16_t(values[i]) * std::int16_t(weights[i]) +
              std::int16_t(values[i] >> 16) * std::int16_t(weights[i] >> 16);
  return sums;
#endif
}
inline VI32 addPairProducts(VI32 sums, VU32 values, VU32 weights) {
#if MIREL_VECTOR_BYTES == 64
  return (VI32)_mm512_dpwssd_epi32((__m512i)sums, (__m512i)values, (__m512i)weights);
#else
  return sums + pairProducts(values, weights);
#endif
}

// kU vectors of non-negative sums to kU * kW bytes, each min(255, sum), in lane order.
template <int kU>
__attribute__((always_inline)) inline void storeBytes(const VI32 (&r)[kU], std::uint8_t* out) {
  static_assert(kU % 4 == 0);
  for (int u = 0; u < kU; u += 4) {
#if MIREL_VECTOR_BYTES == 64
    // The zero-masked form, as in bytesToLanes.
    for (int k = 0; k < 4; ++k)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (u + k) * kW),
                       _mm512_maskz_cvtusepi32_epi8(0xFFFF, (__m512i)r[u + k]));
#elif MIREL_VECTOR_BYTES == 32
    // The packs work within 128-bit halves: the 4-byte groups come out as r0 r1 r2 r3 (low
    // halves), then the same of the high halves, and vpermd puts them back in order.
    const __m256i low = _mm256_packs_epi32((__m256i)r[u], (__m256i)r[u + 1]);
    const __m256i high = _mm256_packs_epi32((__m256i)r[u + 2], (__m256i)r[u + 3]);
    const __m256i bytes = _mm256_packus_epi16(low, high);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + u * kW), _mm256_permutevar8x32_epi32(bytes, order));
#elif defined(__SSE2__)
    const __m128i low = _mm_packs_epi32((__m128i)r[u], (__m128i)r[u + 1]);
    const __m128i high = _mm_packs_epi32((__m128i)r[u + 2], (__m128i)r[u + 3]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + u * kW), _mm_packus_epi16(low, high));
#else
    for (int k = 0; k < 4; ++k) {
      const VI32 v = r[u + k] > 255 ? VI32{} + 255 : r[u + k];
      store(out + (u + k) * kW, __builtin_convertvector(v, VU8W));
    }
#endif
  }
}

// The whole-number form of the convolution (see effect_loops.h). Each lane adds the two sides of
// the symmetric kernel first (f_d = in[c - d s] + in[c + d s], at most 510, still one 16-bit
// value), so one pair of products covers four taps; the two limbs of the weights are summed
// separately in 32 bits and joined by floor divisions, which are exact on whole numbers.
void convolveFolded(const std::uint32_t* behind, const std::uint32_t* ahead, std::ptrdiff_t stride,
                    std::size_t count, const std::uint32_t* high, const std::uint32_t* low, int pairCount,
                    int shift, std::uint8_t* out) {
  constexpr int kU = 4;
  const std::ptrdiff_t step = 2 * stride;
  constexpr std::size_t kStep = static_cast<std::size_t>(kU) * kW;
  inBlocks<kStep>(count, out, [&](std::size_t j, std::uint8_t* to) __attribute__((always_inline)) {
    VI32 h[kU], l[kU];
    {
      // Pair 0: (in[c], in[c - s] + in[c + s]): behind[c] plus the upper half of ahead[c].
      const VU32 wh = VU32{} + high[0], wl = VU32{} + low[0];
#pragma GCC unroll 4
      for (int u = 0; u < kU; ++u) {
        const VU32 v = load<VU32>(behind + j + u * kW) + (load<VU32>(ahead + j + u * kW) & 0xFFFF0000u);
        h[u] = pairProducts(v, wh);
        l[u] = pairProducts(v, wl);
      }
    }
    const std::uint32_t* b = behind + j - step;
    const std::uint32_t* a = ahead + j + step;
    for (int q = 1; q < pairCount; ++q, b -= step, a += step) {
      // Pair q: (f_2q, f_2q+1) = behind[c - 2q s] + ahead[c + 2q s].
      const VU32 wh = VU32{} + high[q], wl = VU32{} + low[q];
#pragma GCC unroll 4
      for (int u = 0; u < kU; ++u) {
        const VU32 v = load<VU32>(b + u * kW) + load<VU32>(a + u * kW);
        h[u] = addPairProducts(h[u], v, wh);
        l[u] = addPairProducts(l[u], v, wl);
      }
    }
    VI32 r[kU];
#pragma GCC unroll 4
    for (int u = 0; u < kU; ++u) r[u] = (h[u] + (l[u] >> 16)) >> shift;
    storeBytes(r, to);
  });
}

// kW bytes from p, each in a 32-bit lane.
inline VU32 bytesToLanes(const std::uint8_t* p) {
#if MIREL_VECTOR_BYTES == 64
  // The zero-masked form: the plain one trips a false "uninitialised" warning in GCC 12.
  return (VU32)_mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
#elif MIREL_VECTOR_BYTES == 32
  return (VU32)_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
#elif defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(load32(p)));
  return (VU32)_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
#else
  return __builtin_convertvector(load<VU8W>(p), VU32);
#endif
}

void pairLine(const std::uint8_t* in, std::ptrdiff_t stride, std::size_t n, std::uint32_t* behind,
              std::uint32_t* ahead) {
  const std::size_t s = static_cast<std::size_t>(stride);
  const auto next = [&](std::size_t i) { return i + s < n ? static_cast<std::uint32_t>(in[i + s]) << 16 : 0u; };
  std::size_t i = 0;
  for (; i < n && i < s; ++i) {
    behind[i] = in[i];
    ahead[i] = in[i] | next(i);
  }
#if MIREL_VECTOR_BYTES >= 32
  if (s == 3) {
    // The rows of 3-byte pixels: eight pairs of each kind take the bytes from i - 3 to i + 10,
    // one 16-byte load in both halves, picked into place by one shuffle each.
    const __m256i pickBehind = _mm256_setr_epi8(3, -1, 0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1,  //
                                                7, -1, 4, -1, 8, -1, 5, -1, 9, -1, 6, -1, 10, -1, 7, -1);
    const __m256i pickAhead = _mm256_setr_epi8(3, -1, 6, -1, 4, -1, 7, -1, 5, -1, 8, -1, 6, -1, 9, -1,  //
                                               7, -1, 10, -1, 8, -1, 11, -1, 9, -1, 12, -1, 10, -1, 13, -1);
    for (; i + 13 <= n; i += 8) {
      const __m256i window = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i - 3)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(behind + i), _mm256_shuffle_epi8(window, pickBehind));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(ahead + i), _mm256_shuffle_epi8(window, pickAhead));
    }
  }
#endif
  for (; i + s + kW <= n; i += kW) {
    const VU32 here = bytesToLanes(in + i);
    store(behind + i, here | (bytesToLanes(in + i - s) << 16));
    store(ahead + i, here | (bytesToLanes(in + i + s) << 16));
  }
  for (; i < n; ++i) {
    behind[i] = in[i] | (static_cast<std::uint32_t>(in[i - s]) << 16);
    ahead[i] = in[i] | next(i);
  }
}

void pairRows(const std::uint8_t* const* rows, std::size_t count, std::size_t width, std::uint32_t* behind,
              std::uint32_t* ahead) {
  // Down each group of kW columns, every row widened and shifted once: it is the "next" row of
  // one output row, then "here", then the "before" row of the next. The rows go in blocks short
  // enough for their bytes to stay in the first-level cache while every group is done.
  // The next block's rows are fetched ahead: they lie a picture row apart, too far for the
  // processor to foresee.
  constexpr std::size_t kRowBlock = 32;
  std::size_t x = 0;
  for (std::size_t k0 = 0; k0 < count; k0 += kRowBlock) {
    const std::size_t k1 = k0 + kRowBlock < count ? k0 + kRowBlock : count;
    for (std::size_t k = k1 + 1; k <= k1 + kRowBlock && k <= count; ++k) {
      __builtin_prefetch(rows[k]);
      __builtin_prefetch(rows[k] + width - 1);
    }
    for (x = 0; x + kW <= width; x += kW) {
      VU32 here = bytesToLanes(rows[k0] + x), hereHigh = here << 16;
      VU32 beforeHigh = bytesToLanes(rows[k0 - 1] + x) << 16;
      for (std::size_t k = k0; k < k1; ++k) {
        const VU32 next = bytesToLanes(rows[k + 1] + x), nextHigh = next << 16;
        store(behind + k * width + x, here | beforeHigh);
        store(ahead + k * width + x, here | nextHigh);
        beforeHigh = hereHigh;
        here = next;
        hereHigh = nextHigh;
      }
    }
  }
  for (; x < width; ++x)
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint32_t here = rows[k][x];
      behind[k * width + x] = here | (static_cast<std::uint32_t>(rows[k - 1][x]) << 16);
      ahead[k * width + x] = here | (static_cast<std::uint32_t>(rows[k + 1][x]) << 16);
    }
}

void widenBytes(const std::uint8_t* in, std::size_t n, double* out) {
  std::size_t i = 0;
  for (; i + kL <= n; i += kL) store(out + i, __builtin_convertvector(load<VU8Q>(in + i), VD));
  for (; i < n; ++i) out[i] = in[i];
}

// ---- Pixel layouts ---------------------------------------------------------------------------

// Two 4-byte pixels (B, G, R, X) in an 8-byte word to the 6 bytes B, G, R, B, G, R at its
// bottom, and back with X = 0xFF: the processor's byte order is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
inline std::uint64_t packTwo(std::uint64_t x) { return (x & 0xFFFFFFu) | ((x >> 8) & 0xFFFFFF000000u); }
inline std::uint64_t spreadTwo(std::uint64_t x) {
  return (x & 0xFFFFFFu) | ((x << 8) & 0xFFFFFF00000000u) | 0xFF000000FF000000u;
}

void compressBgr32(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::size_t i = 0;
#if MIREL_VECTOR_BYTES >= 32
  // Eight pixels: the bytes picked within each 16-byte half, then the two 12-byte groups joined;
  // 32 bytes are stored for 24, as long as they stay within 3n + 4.
  const __m256i pick = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  for (; 3 * i + 32 <= 3 * n + 4; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * i),
                        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, pick), join));
  }
#endif
  for (; i + 2 <= n; i += 2) {
    std::uint64_t x;
    __builtin_memcpy(&x, in + 4 * i, 8);
    x = packTwo(x);
    __builtin_memcpy(out + 3 * i, &x, 8);
  }
  for (; i < n; ++i) store32(out + 3 * i, load32(in + 4 * i));
}

#if MIREL_VECTOR_BYTES >= 32
// Eight 3-byte pixels (32 bytes read, 24 used) as 4-byte ones with a fourth byte of 0: each 12-byte
// group moved into a 16-byte half of its own, then spread.
inline __m256i spreadEight(const std::uint8_t* in) {
  const __m256i split = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, split), spread);
}
#endif

// The colour of one 3-byte pixel, B | G << 8 | R << 16.
inline std::uint32_t colourOf(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

void expandBgr24(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::size_t i = 0;
  // The loops read more bytes than they use, so the last pixels go one by one.
#if MIREL_VECTOR_BYTES >= 32
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  for (; 3 * i + 32 <= 3 * n; i += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_or_si256(spreadEight(in + 3 * i), opaque));
#endif
  for (; 3 * i + 8 <= 3 * n; i += 2) {
    std::uint64_t x;
    __builtin_memcpy(&x, in + 3 * i, 8);
    x = spreadTwo(x);
    __builtin_memcpy(out + 4 * i, &x, 8);
  }
  for (; i < n; ++i) store32(out + 4 * i, colourOf(in + 3 * i) | 0xFF000000u);
}

// The 24-bit pixels keyed straight into 4-byte ones, without widening them first.
bool keyBgr24(const std::uint8_t* in, std::size_t n, std::uint32_t key, std::uint8_t* out) {
  std::size_t i = 0;
  bool any = false;
#if MIREL_VECTOR_BYTES == 64
  // Sixteen pixels: each 12-byte group moved into a 16-byte quarter of its own, then spread; the
  // key lanes are cleared by a mask.
  {
    const __m512i split = _mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0);
    const __m512i spread = _mm512_setr_epi32(0xFF020100, 0xFF050403, 0xFF080706, 0xFF0B0A09,  //
                                             0xFF020100, 0xFF050403, 0xFF080706, 0xFF0B0A09,  //
                                             0xFF020100, 0xFF050403, 0xFF080706, 0xFF0B0A09,  //
                                             0xFF020100, 0xFF050403, 0xFF080706, 0xFF0B0A09);
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i keys = _mm512_set1_epi32(static_cast<int>(key));
    __mmask16 seen = 0;
    for (; 3 * i + 64 <= 3 * n; i += 16) {
      const __m512i v = _mm512_loadu_si512(in + 3 * i);
      // The zero-masked form, as in bytesToLanes.
      const __m512i pixels = _mm512_shuffle_epi8(_mm512_maskz_permutexvar_epi32(0xFFFF, split, v), spread);
      const __mmask16 isKey = _mm512_cmpeq_epi32_mask(pixels, keys);
      seen = static_cast<__mmask16>(seen | isKey);
      _mm512_storeu_si512(out + 4 * i,
                          _mm512_maskz_mov_epi32(static_cast<__mmask16>(~isKey), _mm512_or_si512(pixels, opaque)));
    }
    any = seen != 0;
  }
#endif
#if MIREL_VECTOR_BYTES >= 32
  // Eight pixels, as expandBgr24 widens them.
  {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
    __m256i seen = _mm256_setzero_si256();
    for (; 3 * i + 32 <= 3 * n; i += 8) {
      const __m256i pixels = spreadEight(in + 3 * i);
      const __m256i isKey = _mm256_cmpeq_epi32(pixels, keys);
      seen = _mm256_or_si256(seen, isKey);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i),
                          _mm256_andnot_si256(isKey, _mm256_or_si256(pixels, opaque)));
    }
    any |= !_mm256_testz_si256(seen, seen);
  }
#endif
  for (; i < n; ++i) {
    const std::uint32_t colour = colourOf(in + 3 * i);
    const bool isKey = colour == key;
    any |= isKey;
    store32(out + 4 * i, isKey ? 0u : colour | 0xFF000000u);
  }
  return any;
}

void negate(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::size_t i = 0;
  for (; i + kW <= n; i += kW) store(out + 4 * i, ~load<VU32>(in + 4 * i) | 0xFF000000u);
  for (; i < n; ++i) store32(out + 4 * i, ~load32(in + 4 * i) | 0xFF000000u);
}

// ---- Glow ------------------------------------------------------------------------------------

// (s * 0xAAAB) >> 17 is s div 3 for every s below 2^16, so for every channel sum up to 765.
constexpr bool thirdIsExact() {
  for (std::uint32_t s = 0; s <= 765; ++s)
    if (((s * 0xAAABu) >> 17) != s / 3) return false;
  return true;
}
static_assert(thirdIsExact());

template <class V>
inline V darknessOf(V p, std::uint32_t key) {
  const V sum = (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
  const V dark = 255 - ((sum * 0xAAABu) >> 17);
  return (p & 0xFFFFFF) == key ? V{} : dark;
}

void darkness(const std::uint8_t* in, std::size_t n, std::uint32_t key, std::uint16_t* out) {
  std::size_t i = 0;
  for (; i + kW <= n; i += kW)
    store(out + i, __builtin_convertvector(darknessOf(load<VU32>(in + 4 * i), key), VU16H));
  for (; i < n; ++i) {
    const std::uint32_t p = load32(in + 4 * i);
    const std::uint32_t sum = (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
    out[i] = static_cast<std::uint16_t>((p & 0xFFFFFF) == key ? 0 : 255 - sum / 3);
  }
}

void addSubRows(std::uint16_t* sums, const std::uint16_t* add, const std::uint16_t* sub, std::size_t n) {
  constexpr std::size_t kN = kVB / 2;
  std::size_t i = 0;
  for (; i + kN <= n; i += kN) store(sums + i, load<VU16>(sums + i) + load<VU16>(add + i) - load<VU16>(sub + i));
  for (; i < n; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + add[i] - sub[i]);
}

// Sums up to 25 x 255 and cells up to 25 are exact in 32-bit reals, and a correctly rounded
// quotient is never on the wrong side of a whole number: when s / cells is whole it is exact,
// otherwise it lies at least 1/25 from the next one.
void boxMean(const std::uint16_t* sums, std::size_t n, int cells, std::uint32_t* mean) {
  const float c = static_cast<float>(cells);
  std::size_t i = 0;
  for (; i + kW <= n; i += kW) {
    const VU16H s = load<VU16H>(sums + i) + load<VU16H>(sums + i + 1) + load<VU16H>(sums + i + 2) +
                    load<VU16H>(sums + i + 3) + load<VU16H>(sums + i + 4);
    const VF q = __builtin_convertvector(__builtin_convertvector(s, VI32), VF) / c;
    store(mean + i, __builtin_convertvector(__builtin_convertvector(q, VI32), VU32));
  }
  for (; i < n; ++i) {
    const unsigned s = sums[i] + sums[i + 1] + sums[i + 2] + sums[i + 3] + sums[i + 4];
    mean[i] = s / static_cast<unsigned>(cells);
  }
}

void brighten(const std::uint8_t* in, const std::uint32_t* mean, std::size_t n, std::uint8_t* out) {
  std::size_t i = 0;
  for (; i + kW <= n; i += kW) {
    const VU8 a = load<VU8>(in + 4 * i);
    const VU8 b = reinterpret_cast<VU8>(load<VU32>(mean + i) * 0x010101u);
    const VU8 s = a + b;
    store(out + 4 * i, s < a ? VU8{} + 0xFF : s);
  }
  for (; i < n; ++i) {
    std::uint32_t p = load32(in + 4 * i), r = 0xFF000000u;
    for (int c = 0; c < 24; c += 8) {
      const std::uint32_t v = ((p >> c) & 0xFF) + mean[i];
      r |= (v > 255 ? 255 : v) << c;
    }
    store32(out + 4 * i, r);
  }
}

// Adding and taking away 1.5 x 2^52 rounds a real of magnitude below 2^51 to the nearest whole
// number with halves to even (the default rounding). The quotient is a correctly rounded 64-bit
// real: a half it should be is exact, and otherwise it lies at least 1 / (2 |divisor|) from a
// half, far beyond its error, so the rounding lands where the exact value's would.
void brightenDivided(const std::uint8_t* in, const std::uint32_t* mean, std::size_t n, double divisor,
                     std::uint8_t* out) {
  constexpr double kRound = 6755399441055744.0;
  std::size_t i = 0;
  for (; i + kL <= n; i += kL) {
    const VU32H p = load<VU32H>(in + 4 * i);
    const VD q = __builtin_convertvector(load<VU32H>(mean + i), VD) / divisor;
    VU32H r = VU32H{} + 0xFF000000u;
    for (int c = 0; c < 24; c += 8) {
      VD v = __builtin_convertvector((p >> c) & 0xFF, VD) + q;
      v = (v + kRound) - kRound;
      const VD zero = {}, top = zero + 255.0;
      v = v < zero ? zero : v;
      v = v > top ? top : v;
      r |= __builtin_convertvector(__builtin_convertvector(v, VI32H), VU32H) << c;
    }
    store(out + 4 * i, r);
  }
  for (; i < n; ++i) {
    const std::uint32_t p = load32(in + 4 * i);
    const double q = mean[i] / divisor;
    std::uint32_t r = 0xFF000000u;
    for (int c = 0; c < 24; c += 8) {
      double v = static_cast<double>((p >> c) & 0xFF) + q;
      v = (v + kRound) - kRound;
      v = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
      r |= static_cast<std::uint32_t>(v) << c;
    }
    store32(out + 4 * i, r);
  }
}

// ---- Turning -----------------------------------------------------------------------------

// The whole number nearest to each lane, halves to even (the default rounding): one instruction
// where there is one, otherwise adding and taking away 1.5 x 2^52, exact for |v| < 2^51.
inline VD nearestWhole(VD v) {
#if MIREL_VECTOR_BYTES == 64
  // The zero-masked form, as in bytesToLanes.
  return (VD)_mm512_maskz_roundscale_pd(0xFF, (__m512d)v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
#elif MIREL_VECTOR_BYTES == 32
  return (VD)_mm256_round_pd((__m256d)v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
#else
  constexpr double kRound = 6755399441055744.0;
  return (v + kRound) - kRound;
#endif
}

template <bool kLimit>
__attribute__((always_inline)) inline void turnRowBody(const double* xc, const double* xs, std::size_t n,
                                                       const effects::loops::TurnRow& r, std::int32_t* places) {
  static_assert(kL - 1 <= static_cast<int>(effects::loops::kTurnSlack));
  const double ys = r.ys, yc = r.yc, dx = r.dx, dy = r.dy, width = r.width;
  const std::int32_t origin = r.origin;
  const VD lowestColumn = VD{} + r.lowestColumn, highestColumn = VD{} + r.highestColumn;
  const VD lowestRow = VD{} + r.lowestRow, highestRow = VD{} + r.highestRow;
  for (std::size_t x = 0; x < n; x += kL) {
    VD col = nearestWhole((load<VD>(xc + x) - ys) - dx);
    VD row = nearestWhole((load<VD>(xs + x) + yc) - dy);
    if constexpr (kLimit) {
      col = col < lowestColumn ? lowestColumn : col;
      col = col > highestColumn ? highestColumn : col;
      row = row < lowestRow ? lowestRow : row;
      row = row > highestRow ? highestRow : row;
    }
    // Whole numbers far inside the 32-bit range: the product and sum are exact.
    store(places + x, __builtin_convertvector(row * width + col, VI32H) + origin);
  }
}

void turnRow(const double* xc, const double* xs, std::size_t n, const effects::loops::TurnRow& r,
             std::int32_t* places) {
  if (r.limit)
    turnRowBody<true>(xc, xs, n, r, places);
  else
    turnRowBody<false>(xc, xs, n, r, places);
}

}  // namespace

namespace effects::loops {
const Loops& MIREL_LOOPS_NAME() {
  static constexpr Loops kLoops = {convolve,    convolveFolded, pairLine,   pairRows, widenBytes,      compressBgr32,
                                   expandBgr24, darkness,       addSubRows, boxMean,  brighten,        brightenDivided,
                                   turnRow,     negate,         keyBgr24};
  return kLoops;
}
}  // namespace effects::loops

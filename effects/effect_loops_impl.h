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
MIREL_VEC(unsigned char, V16, 16);  // four pixels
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
  constexpr std::size_t kStep = static_cast<std::size_t>(kU) * kL;
  static_assert(kStep <= effects::loops::kBlock);
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(taps - 1) * stride;
  for (std::size_t j = 0; j < count; j += kStep) {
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
    for (int u = 0; u < kU; ++u) store(out + j + u * kL, channelsOf(a[u]));
  }
}

// sums + the products of pairs of 16-bit values and pairs of 16-bit weights, added per 32-bit
// lane (pmaddwd, or the fused vpdpwssd of AVX-512 VNNI), wrapping like plain adds.
inline VI32 addPairProducts(VI32 sums, VU32 values, VU32 weights) {
#if MIREL_VECTOR_BYTES == 64
  return (VI32)_mm512_dpwssd_epi32((__m512i)sums, (__m512i)values, (__m512i)weights);
#elif MIREL_VECTOR_BYTES == 32
  return sums + (VI32)_mm256_madd_epi16((__m256i)values, (__m256i)weights);
#elif defined(__SSE2__)
  return sums + (VI32)_mm_madd_epi16((__m128i)values, (__m128i)weights);
#else
  for (int i = 0; i < kW; ++i)
    sums[i] += std::int16_t(values[i]) * std::int16_t(weights[i]) +
               std::int16_t(values[i] >> 16) * std::int16_t(weights[i] >> 16);
  return sums;
#endif
}

// The whole-number form of the convolution (see effect_loops.h): two limbs per weight, summed
// separately in 32 bits and joined by floor divisions, which are exact on whole numbers.
void convolvePairs(const std::uint32_t* pairs, std::ptrdiff_t stride, std::size_t count, const std::uint32_t* high,
                   const std::uint32_t* low, int pairCount, int shift, std::uint8_t* out) {
  constexpr int kU = 4;
  constexpr std::size_t kStep = static_cast<std::size_t>(kU) * kW;
  static_assert(kStep <= effects::loops::kBlock);
  const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(2 * pairCount - 2) * stride;
  for (std::size_t j = 0; j < count; j += kStep) {
    VI32 h[kU], l[kU];
#pragma GCC unroll 4
    for (int u = 0; u < kU; ++u) h[u] = l[u] = VI32{};
    const std::uint32_t* p = pairs + j + first;
    for (int q = 0; q < pairCount; ++q, p -= 2 * stride) {
      const VU32 wh = VU32{} + high[q], wl = VU32{} + low[q];
#pragma GCC unroll 4
      for (int u = 0; u < kU; ++u) {
        const VU32 v = load<VU32>(p + u * kW);
        h[u] = addPairProducts(h[u], v, wh);
        l[u] = addPairProducts(l[u], v, wl);
      }
    }
#pragma GCC unroll 4
    for (int u = 0; u < kU; ++u) {
      VI32 r = (h[u] + (l[u] >> 16)) >> shift;
      r = r > 255 ? VI32{} + 255 : r;
      store(out + j + u * kW, __builtin_convertvector(r, VU8W));
    }
  }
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

void pairBytes(const std::uint8_t* in, std::ptrdiff_t stride, std::size_t n, std::uint32_t* out) {
  std::size_t i = 0;
  const std::size_t behind = static_cast<std::size_t>(stride);
  for (; i < n && i < behind; ++i) out[i] = in[i];
  for (; i + kW <= n; i += kW) store(out + i, bytesToLanes(in + i) | (bytesToLanes(in + i - behind) << 16));
  for (; i < n; ++i) out[i] = in[i] | (static_cast<std::uint32_t>(in[i - behind]) << 16);
}

void widenBytes(const std::uint8_t* in, std::size_t n, double* out) {
  std::size_t i = 0;
  for (; i + kL <= n; i += kL) store(out + i, __builtin_convertvector(load<VU8Q>(in + i), VD));
  for (; i < n; ++i) out[i] = in[i];
}

// ---- Pixel layouts ---------------------------------------------------------------------------

void compressBgr32(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  const V16 pick = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) store(out + 3 * i, __builtin_shuffle(load<V16>(in + 4 * i), pick));
  for (; i < n; ++i) store32(out + 3 * i, load32(in + 4 * i));
}

void expandBgr24(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  const V16 spread = {0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0};
  V16 opaque = {};
  opaque[3] = opaque[7] = opaque[11] = opaque[15] = 0xFF;
  std::size_t i = 0;
  // Reads 16 bytes for 12, so the last pixels go one by one.
  for (; i + 6 <= n; i += 4) store(out + 4 * i, __builtin_shuffle(load<V16>(in + 3 * i), spread) | opaque);
  for (; i < n; ++i) {
    const std::uint8_t* p = in + 3 * i;
    store32(out + 4 * i, p[0] | (p[1] << 8) | (p[2] << 16) | 0xFF000000u);
  }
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

}  // namespace

namespace effects::loops {
const Loops& MIREL_LOOPS_NAME() {
  static constexpr Loops kLoops = {convolve, convolvePairs,   pairBytes, widenBytes, compressBgr32, expandBgr24,
                                   darkness, addSubRows, boxMean, brighten,   brightenDivided, negate};
  return kLoops;
}
}  // namespace effects::loops

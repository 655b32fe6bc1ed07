#pragma once
// The inner loops of the picture effects (blur, glow, negative), built once per instruction set
// and chosen at run time. Every variant gives the same bytes: the loops vectorise across pixels
// and keep, per pixel, the exact arithmetic of the plain formulas.
#include <cstddef>
#include <cstdint>

#include "effects/simd_level.h"

namespace effects::loops {

// Every convolution output block covers this many elements at most; buffers handed to
// convolve() carry this much slack (see there).
constexpr std::size_t kBlock = 128;

struct Loops {
  // out[j] = the blur's channel rule applied to sum_{t=0}^{taps-1} weights[t] * src[j + (taps-1-t) * stride]
  // for j < count: the sum is formed in that order of t with 64-bit reals, then 0 below 0, 255 at
  // 255 or more, otherwise truncated toward zero. src is read up to index
  // roundUp(count, kBlock) - 1 + (taps - 1) * stride and out written up to roundUp(count, kBlock) - 1.
  void (*convolve)(const double* src, std::ptrdiff_t stride, std::size_t count, const double* weights,
                   int taps, std::uint8_t* out);
  // The same sums in whole numbers, for kernels whose weights are whole multiples of 2^-k below
  // 2^(31-k): weight t times 2^k is H_t * 2^16 + L_t with 16-bit H_t and L_t (L_t between -2^15
  // and 2^15), and the taps go in pairs (2q, 2q + 1, the odd count padded with a 0): high[q]
  // holds H_2q | H_2q+1 << 16, low[q] likewise the L. pairs[i] holds the 8-bit values
  // in[i] | in[i - stride] << 16 (see pairBytes). With S the whole sum of (weight x 2^k) x value,
  // out[j] = min(255, floor(S / 2^k)) (shift = k - 16): the channel rule on the exact sum. Reads
  // and writes as convolve.
  void (*convolvePairs)(const std::uint32_t* pairs, std::ptrdiff_t stride, std::size_t count,
                        const std::uint32_t* high, const std::uint32_t* low, int pairCount, int shift,
                        std::uint8_t* out);
  // out[i] = in[i] | in[i - stride] << 16 for i < n, with 0 for the part before in.
  void (*pairBytes)(const std::uint8_t* in, std::ptrdiff_t stride, std::size_t n, std::uint32_t* out);
  // out[i] = in[i] as a real, i < n.
  void (*widenBytes)(const std::uint8_t* in, std::size_t n, double* out);
  // 4-byte pixels (B, G, R, X) to 3-byte pixels (B, G, R); out is written up to 3n + 3.
  void (*compressBgr32)(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
  // 3-byte pixels to 4-byte pixels with the fourth byte 0xFF; in is read up to 3n - 1 only.
  void (*expandBgr24)(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
  // Darkness of n 4-byte pixels: 0 when B, G, R equal the key's exactly, otherwise
  // 255 - (B + G + R) div 3. key holds B | G << 8 | R << 16.
  void (*darkness)(const std::uint8_t* in, std::size_t n, std::uint32_t key, std::uint16_t* out);
  // sums[i] += add[i] - sub[i], i < n (whole-number, never below 0 in use).
  void (*addSubRows)(std::uint16_t* sums, const std::uint16_t* add, const std::uint16_t* sub, std::size_t n);
  // mean[i] = (sums[i] + ... + sums[i + 4]) div cells, i < n; cells 1 .. 25.
  void (*boxMean)(const std::uint16_t* sums, std::size_t n, int cells, std::uint32_t* mean);
  // Each of B, G, R of n 4-byte pixels becomes min(255, v + mean[i]) (divisor 1).
  void (*brighten)(const std::uint8_t* in, const std::uint32_t* mean, std::size_t n, std::uint8_t* out);
  // Each of B, G, R becomes v + mean[i] / divisor as a real, rounded to nearest with halves to
  // even, limited to 0 .. 255 (divisor not 0).
  void (*brightenDivided)(const std::uint8_t* in, const std::uint32_t* mean, std::size_t n, double divisor,
                          std::uint8_t* out);
  // 4-byte pixels inverted bit for bit, the fourth byte set to 0xFF; in may equal out.
  void (*negate)(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
};

// The loops of a level; an unsupported level falls back to the best supported one below it.
const Loops& LoopsFor(SimdLevel level);

// Per instruction set, defined in effect_loops_<set>.cpp.
const Loops& PortableLoops();
const Loops& Avx2Loops();
const Loops& Avx512Loops();

}  // namespace effects::loops

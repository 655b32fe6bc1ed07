#pragma once
// The inner loops of the picture effects (blur, glow, negative, rotation), built once per
// instruction set and chosen at run time. Every variant gives the same bytes: the loops vectorise
// across pixels and keep, per pixel, the exact arithmetic of the plain formulas.
#include <cstddef>
#include <cstdint>

#include "effects/simd_level.h"

namespace effects::loops {

// One source row of the forward turn of a picture (see rotate.cpp): the whole-number places
// are col = nearest((x c - ys) - dx) and row = nearest((x s + yc) - dy) (nearest: halves to
// even), col limited to lowestColumn .. highestColumn and row to lowestRow .. highestRow (or,
// when limit is false, known to lie within them), in a buffer of `width` places per row whose
// place (0, 0) is at `origin`.
struct TurnRow {
  double ys, yc, dx, dy;
  double lowestColumn, highestColumn, lowestRow, highestRow;
  bool limit;
  double width;
  std::int32_t origin;
};

// Every convolution output block covers this many elements at most; buffers handed to the
// convolutions carry this much slack (see there).
constexpr std::size_t kBlock = 128;

// The slack of the buffers of turnRow: it works in whole vectors of reals.
constexpr std::size_t kTurnSlack = 7;

struct Loops {
  // out[j] = the blur's channel rule applied to sum_{t=0}^{taps-1} weights[t] * src[j + (taps-1-t) * stride]
  // for j < count: the sum is formed in that order of t with 64-bit reals, then 0 below 0, 255 at
  // 255 or more, otherwise truncated toward zero. src is read up to index
  // roundUp(count, kBlock) - 1 + (taps - 1) * stride; out gets exactly count bytes.
  void (*convolve)(const double* src, std::ptrdiff_t stride, std::size_t count, const double* weights,
                   int taps, std::uint8_t* out);
  // The same sums in whole numbers, for symmetric kernels whose weights are whole multiples of
  // 2^-k below 2^(31-k): W_d = weight(d) x 2^k = H_d * 2^16 + L_d with 16-bit H_d >= 0 and L_d
  // between -2^15 and 2^15, taken in pairs of distances (2q, 2q + 1) for q < pairCount (W_d = 0
  // beyond the radius): high[q] holds H_2q | H_2q+1 << 16, low[q] likewise the L. behind and ahead
  // are the pairs of a line (see pairLine), both pointing at the centre of output 0, so that
  // output j sums over in[j + d * stride], |d| <= R. With S the whole sum of W_|d| x value,
  // out[j] = min(255, floor(S / 2^k)) (shift = k - 16): the channel rule on the exact sum.
  // behind is read from index -(2 pairCount - 2) * stride, ahead up to
  // roundUp(count, kBlock) - 1 + (2 pairCount - 2) * stride; out gets exactly count bytes.
  void (*convolveFolded)(const std::uint32_t* behind, const std::uint32_t* ahead, std::ptrdiff_t stride,
                         std::size_t count, const std::uint32_t* high, const std::uint32_t* low, int pairCount,
                         int shift, std::uint8_t* out);
  // The pairs of a line of n bytes, i < n: behind[i] = in[i] | in[i - stride] << 16 and
  // ahead[i] = in[i] | in[i + stride] << 16, with 0 for places outside the line.
  void (*pairLine)(const std::uint8_t* in, std::ptrdiff_t stride, std::size_t n, std::uint32_t* behind,
                   std::uint32_t* ahead);
  // The same for a strip of count rows of `width` bytes, row k at rows[k] (rows[-1] and
  // rows[count] are read too): row k of the pairs, at k * width, holds row k with row k - 1
  // (behind) and with row k + 1 (ahead), as pairLine does for a line with a stride of `width`.
  void (*pairRows)(const std::uint8_t* const* rows, std::size_t count, std::size_t width, std::uint32_t* behind,
                   std::uint32_t* ahead);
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
  // places[x] = origin + row * width + col of source pixel x of a row (see TurnRow), x < n,
  // from xc[x] = x c and xs[x] = x s; xc, xs and places have room for kTurnSlack more.
  void (*turnRow)(const double* xc, const double* xs, std::size_t n, const TurnRow& row, std::int32_t* places);
  // 4-byte pixels inverted bit for bit, the fourth byte set to 0xFF; in may equal out.
  void (*negate)(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
  // 3-byte pixels to keyed 4-byte pixels: 0 where B, G, R equal the key's exactly, otherwise the
  // colour with the fourth byte 0xFF. key holds B | G << 8 | R << 16. in is read up to 3n - 1
  // only. Returns whether any pixel was the key.
  bool (*keyBgr24)(const std::uint8_t* in, std::size_t n, std::uint32_t key, std::uint8_t* out);
};

// The loops of a level; an unsupported level falls back to the best supported one below it.
const Loops& LoopsFor(SimdLevel level);

// Per instruction set, defined in effect_loops_<set>.cpp.
const Loops& PortableLoops();
const Loops& Avx2Loops();
const Loops& Avx512Loops();

}  // namespace effects::loops

#include "effects/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "effects/effect_loops.h"
#include "effects/vector_target.h"

namespace effects {

using platform::Bitmap;
using platform::Color;
using platform::PixelFormat;

namespace {

// Adding and taking away 1.5 * 2^52 leaves v rounded to a whole number with halves to even
// (the default rounding of every real operation), for |v| < 2^51: the same as std::nearbyint,
// but plain additions that go in vectors.
constexpr double kRoundingBias = 6755399441055744.0;

inline void copyPixel(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 3); }

// Quarter turns clockwise (1, 2 or 3) of a 24-bit picture into dst, pixel for pixel. dst pixel
// (i, j) takes the source pixel that the mapping of a turn sends there.
bool quarterTurns(const Bitmap& src, int turns, Bitmap& dst) {
  const int w = src.width(), h = src.height();
  const bool swapped = turns != 2;
  if (!dst.create(swapped ? h : w, swapped ? w : h, PixelFormat::Bgr24)) return false;
  const int dw = dst.width(), dh = dst.height();
  const std::ptrdiff_t stride = src.stride();
  const std::uint8_t* top = src.bits();
  for (int j = 0; j < dh; ++j) {
    std::uint8_t* out = dst.row(j);
    switch (turns) {
      case 1: {  // (x, y) -> (H - 1 - y, x): row j is source column j, bottom row first
        const std::uint8_t* in = top + (h - 1) * stride + 3 * j;
        for (int i = 0; i < dw; ++i, in -= stride) copyPixel(out + 3 * i, in);
        break;
      }
      case 2: {  // (x, y) -> (W - 1 - x, H - 1 - y): row j is source row H - 1 - j reversed
        const std::uint8_t* in = top + (h - 1 - j) * stride + 3 * (w - 1);
        for (int i = 0; i < dw; ++i, in -= 3) copyPixel(out + 3 * i, in);
        break;
      }
      default: {  // (x, y) -> (y, W - 1 - x): row j is source column W - 1 - j, top row first
        const std::uint8_t* in = top + 3 * (w - 1 - j);
        for (int i = 0; i < dw; ++i, in += stride) copyPixel(out + 3 * i, in);
        break;
      }
    }
  }
  return true;
}

// N reals or N 32-bit integers at once (split into halves where the processor's registers
// are narrower).
template <int N>
struct Lanes {
  typedef double Reals __attribute__((vector_size(8 * N)));
  typedef std::int32_t Integers __attribute__((vector_size(4 * N)));
};
// The widest group of lanes any build below uses; buffers carry this much slack.
constexpr int kMaxLanes = 8;

// A product that the compiler must round on its own: it may not fuse it with a following
// addition into one multiply-add, whose single rounding would move some pixels.
inline double settled(double v) {
  volatile double rounded = v;
  return rounded;
}

// Where the two writes of each pixel of one source row go.
struct RowMap {
  const double* xc;  // x c for every column x, with kMaxLanes - 1 entries of slack
  const double* xs;  // x s likewise
  int width;
  double dx, dy;
  std::int32_t columns, rows;
  std::int32_t spare;    // the index of the spare pixel after the picture
  std::int32_t* first;   // out: pixel index of the write on the pixel's row (with slack)
  std::int32_t* second;  // out: pixel index of the write on the row below (with slack)
};

// Pixel indices of the two writes of every pixel of source row y (ys = y s, yc = y c):
// col = nearest(x c - y s - dx), row = nearest(x s + y c - dy), each sum formed left to right,
// nearest by adding and taking away the rounding bias; the writes go to (col, row) and
// (col, row + 1), or to the spare pixel where that lies outside the picture. Built below for
// 16-, 32- and 64-byte vectors; all give the same indices, element by element.
template <int N>
__attribute__((always_inline)) inline void mapRowBody(const RowMap& m, double ys, double yc) {
  using Reals = typename Lanes<N>::Reals;
  using Integers = typename Lanes<N>::Integers;
  const Integers columns = Integers{} + m.columns, lastRow = Integers{} + (m.rows - 1), spare = Integers{} + m.spare;
  for (int x = 0; x < m.width; x += N) {
    Reals xc, xs;
    std::memcpy(&xc, m.xc + x, sizeof xc);
    std::memcpy(&xs, m.xs + x, sizeof xs);
    const Reals colReal = (((xc - ys) - m.dx) + kRoundingBias) - kRoundingBias;
    const Reals rowReal = (((xs + yc) - m.dy) + kRoundingBias) - kRoundingBias;
    // Whole numbers far inside the 32-bit range, so the products and sums here are exact.
    const Integers col = __builtin_convertvector(colReal, Integers), row = __builtin_convertvector(rowReal, Integers);
    const Integers at = __builtin_convertvector(rowReal * double(m.columns) + colReal, Integers);
    const Integers inColumns = (col >= 0) & (col < columns);
    const Integers firstIn = inColumns & (row >= 0) & (row <= lastRow);
    const Integers secondIn = inColumns & (row >= -1) & (row < lastRow);
    const Integers first = (at & firstIn) | (spare & ~firstIn);
    const Integers second = ((at + m.columns) & secondIn) | (spare & ~secondIn);
    std::memcpy(m.first + x, &first, sizeof first);
    std::memcpy(m.second + x, &second, sizeof second);
  }
}

void mapRowPortable(const RowMap& m, double ys, double yc) { mapRowBody<4>(m, ys, yc); }

MIREL_AVX2_TARGET void mapRowAvx2(const RowMap& m, double ys, double yc) { mapRowBody<4>(m, ys, yc); }
MIREL_AVX512_TARGET
void mapRowAvx512(const RowMap& m, double ys, double yc) { mapRowBody<8>(m, ys, yc); }

using MapRow = void (*)(const RowMap&, double, double);

// The forward mapping of every source pixel onto dst (24-bit, NW x (NH + 2)), over the
// background colour. False when there is no room for the working pictures.
bool turnForward(const Bitmap& src, const RotationBox& box, Color back, Bitmap& dst, SimdLevel level) {
  const int w = src.width(), h = src.height();
  const std::int32_t columns = dst.width(), rows = dst.height();
  const loops::Loops& loops = loops::LoopsFor(level);
  const MapRow mapRow = ForLevel<MapRow>(level, mapRowPortable, mapRowAvx2, mapRowAvx512);
  const std::uint32_t background = platform::BlueOf(back) | (platform::GreenOf(back) << 8) |
                                   (static_cast<std::uint32_t>(platform::RedOf(back)) << 16) | 0xFF000000u;
  // The turned picture is built with 4-byte pixels, so that a pixel is one store, in a buffer
  // one pixel longer than the picture: every write that falls outside the picture goes to that
  // spare pixel instead of being skipped by a branch.
  const std::size_t n = static_cast<std::size_t>(columns), size = n * static_cast<std::size_t>(rows);
  const std::unique_ptr<std::uint32_t[]> turned(new (std::nothrow) std::uint32_t[size + 1]);
  if (!turned) return false;
  std::fill_n(turned.get(), n, background);
  for (std::size_t at = n; at < size; at += n) std::memcpy(&turned[at], turned.get(), n * 4);
  // x c and x s are the same for every row; the slack lets mapRow work in whole groups.
  const std::size_t slack = static_cast<std::size_t>(w) + kMaxLanes - 1;
  std::vector<double> xc(slack), xs(slack);
  for (int x = 0; x < w; ++x) {
    xc[x] = settled(x * box.Cos);
    xs[x] = settled(x * box.Sin);
  }
  std::vector<std::int32_t> first(slack), second(slack);
  const RowMap map{xc.data(), xs.data(), w, double(box.Dx), double(box.Dy), columns, rows,
                   static_cast<std::int32_t>(size), first.data(), second.data()};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    loops.expandBgr24(src.row(y), static_cast<std::size_t>(w), reinterpret_cast<std::uint8_t*>(pixels.data()));
    mapRow(map, settled(y * box.Sin), settled(y * box.Cos));
    for (int x = 0; x < w; ++x) {
      turned[first[x]] = pixels[x];
      turned[second[x]] = pixels[x];
    }
  }
  // Back to 3-byte pixels. The packing loop writes up to 4 bytes past a row's pixels: into the
  // next row, which is packed afterwards, and for the last row into a buffer with that slack.
  const auto rowOf = [&](std::size_t y) { return reinterpret_cast<const std::uint8_t*>(&turned[y * n]); };
  const std::size_t last = static_cast<std::size_t>(rows) - 1;
  for (std::size_t y = 0; y < last; ++y) loops.compressBgr32(rowOf(y), n, dst.row(static_cast<int>(y)));
  std::vector<std::uint8_t> line(n * 3 + 16);
  loops.compressBgr32(rowOf(last), n, line.data());
  std::memcpy(dst.row(static_cast<int>(last)), line.data(), n * 3);
  return true;
}

}  // namespace

double NormaliseAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0.0;
  // Subtracting 360 from a >= 360 (or adding it to a < 0) is exact while the result keeps the
  // scale of a multiple of 360, so the loops end on the exact remainder, which fmod gives at
  // once; only the last addition of a tiny negative remainder can round, as it does there.
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

std::int32_t NearestInteger(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

RotationBox RotationBoxFor(double a, std::int32_t width, std::int32_t height) {
  RotationBox box;
  const double theta = a * std::numbers::pi / 180.0;
  const double c = std::cos(theta), s = std::sin(theta);
  const double w = width, h = height;
  const double wc = settled(w * c), ws = settled(w * s), hc = settled(h * c), hs = settled(h * s);
  box.Cos = c;
  box.Sin = s;
  if (a <= 90) {
    box.Dx = NearestInteger(-hs);
    box.Width = std::abs(box.Dx) + NearestInteger(wc);
    box.Dy = 0;
    box.Height = NearestInteger(ws + hc);
  } else if (a <= 180) {
    box.Dx = NearestInteger(wc - hs);
    box.Width = std::abs(box.Dx);
    box.Dy = NearestInteger(hc);
    box.Height = std::abs(box.Dy) + NearestInteger(ws);
  } else if (a <= 270) {
    box.Dx = NearestInteger(wc);
    box.Width = std::abs(box.Dx) + NearestInteger(-hs);
    box.Dy = NearestInteger(ws + hc);
    box.Height = std::abs(box.Dy);
  } else {
    box.Dx = 0;
    box.Width = NearestInteger(wc - hs);
    box.Dy = NearestInteger(ws);
    box.Height = std::abs(box.Dy) + NearestInteger(hc);
  }
  return box;
}

bool RotatePicture(const Bitmap& source, double angle, Color back, Bitmap& result, SimdLevel level) {
  if (&source == &result || source.format() != PixelFormat::Bgr24) {
    const Bitmap copy = source.converted(PixelFormat::Bgr24);
    return RotatePicture(copy, angle, back, result, level);
  }
  if (source.empty()) {
    result = Bitmap();
    return false;
  }
  const double a = NormaliseAngle(angle);
  switch (NearestInteger(a)) {
    case 0:
      result = source;
      return true;
    case 90: return quarterTurns(source, 1, result);
    case 180: return quarterTurns(source, 2, result);
    case 270: return quarterTurns(source, 3, result);
    default: break;
  }
  const RotationBox box = RotationBoxFor(a, source.width(), source.height());
  if (!result.create(box.Width, box.Height + 2, PixelFormat::Bgr24) || result.empty()) return false;
  if (turnForward(source, box, back, result, level)) return true;
  result = Bitmap();
  return false;
}

}  // namespace effects

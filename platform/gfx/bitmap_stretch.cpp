// Stretching: colour-on-colour (nearest, dropping lines) and halftone (area averaging).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/internal/bitmap_pixels.h"

namespace platform {
namespace pixels {

Axis nearestAxis(int toPos, int toLen, int dstLimit, int fromPos, int fromLen, int srcLimit) {
  Axis axis;
  const Span1D visible = clip1D(toPos, toLen, dstLimit);
  if (visible.count == 0) return axis;
  axis.first = toPos + visible.skip;
  axis.source.resize(static_cast<std::size_t>(visible.count));
  for (int n = 0; n < visible.count; ++n) {
    const std::int64_t i = std::int64_t{visible.skip} + n;
    const std::int64_t s = fromPos + i * fromLen / toLen;
    axis.source[n] = s >= 0 && s < srcLimit ? static_cast<int>(s) : -1;
  }
  return axis;
}

}  // namespace pixels

namespace {
using pixels::Px;

// Box weights of one axis. Along it a destination pixel is fromLen units wide and a source
// pixel toLen units, so the whole stretch spans fromLen * toLen units either way.
struct BoxAxis {
  struct Tap {
    int source;           // source coordinate
    std::int64_t weight;  // overlap in units
  };
  int first = 0;                    // destination coordinate of pixel 0
  std::vector<std::size_t> begin;   // taps of pixel n: taps[begin[n]] .. taps[begin[n + 1] - 1]
  std::vector<Tap> taps;
  std::vector<std::int64_t> total;  // sum of the weights of pixel n (0: nothing inside the source)
  std::int64_t maxTotal = 0;

  std::size_t size() const { return total.size(); }
};

BoxAxis boxAxis(int toPos, int toLen, int dstLimit, int fromPos, int fromLen, int srcLimit) {
  BoxAxis axis;
  const pixels::Span1D visible = pixels::clip1D(toPos, toLen, dstLimit);
  if (visible.count == 0) return axis;
  axis.first = toPos + visible.skip;
  for (int n = 0; n < visible.count; ++n) {
    const std::int64_t i = std::int64_t{visible.skip} + n;
    const std::int64_t lo = i * fromLen, hi = lo + fromLen;
    axis.begin.push_back(axis.taps.size());
    std::int64_t total = 0;
    // Only the source pixels inside the source picture count.
    const std::int64_t kFirst = std::max(lo / toLen, -std::int64_t{fromPos});
    const std::int64_t kLast = std::min((hi - 1) / toLen, std::int64_t{srcLimit} - 1 - fromPos);
    for (std::int64_t k = kFirst; k <= kLast; ++k) {
      const std::int64_t s = fromPos + k;
      const std::int64_t weight = std::min(hi, (k + 1) * toLen) - std::max(lo, k * toLen);
      axis.taps.push_back({static_cast<int>(s), weight});
      total += weight;
    }
    axis.total.push_back(total);
    axis.maxTotal = std::max(axis.maxTotal, total);
  }
  axis.begin.push_back(axis.taps.size());
  return axis;
}

// Sums of one source row under the column taps: four channel sums per destination column.
template <class Access>
void rowSums(const Access& access, const std::uint8_t* line, const BoxAxis& cols, std::uint64_t* sums) {
  for (std::size_t i = 0; i < cols.size(); ++i, sums += 4) {
    std::uint64_t b = 0, g = 0, r = 0, a = 0;
    for (std::size_t t = cols.begin[i]; t < cols.begin[i + 1]; ++t) {
      const Px px = access.load(line + static_cast<std::size_t>(cols.taps[t].source) * access.kBytes);
      const auto w = static_cast<std::uint64_t>(cols.taps[t].weight);
      b += w * px.b;
      g += w * px.g;
      r += w * px.r;
      a += w * px.a;
    }
    sums[0] = b, sums[1] = g, sums[2] = r, sums[3] = a;
  }
}

// Acc holds a whole weighted sum: 64 bits unless the weights are too large for it.
template <class Acc>
void halftone(Bitmap& dst, const Bitmap& src, const BoxAxis& cols, const BoxAxis& rows) {
  const std::size_t n = cols.size();
  // The sums of the two source rows used last; a destination row shares rows only with its
  // neighbours.
  struct Cached {
    int row = -1;
    std::vector<std::uint64_t> sums;
  };
  std::array<Cached, 2> cache;
  std::size_t older = 0;
  std::vector<Acc> acc(n * 4);

  pixels::withAccess2(src, dst, [&](const auto& s, const auto& d) {
    auto sumsOf = [&](int row) -> const std::vector<std::uint64_t>& {
      for (const Cached& c : cache)
        if (c.row == row) return c.sums;
      Cached& slot = cache[older];
      older ^= 1;
      slot.row = row;
      slot.sums.resize(n * 4);
      rowSums(s, src.row(row), cols, slot.sums.data());
      return slot.sums;
    };
    for (std::size_t j = 0; j < rows.size(); ++j) {
      if (rows.total[j] == 0) continue;
      std::fill(acc.begin(), acc.end(), Acc{0});
      for (std::size_t t = rows.begin[j]; t < rows.begin[j + 1]; ++t) {
        const std::vector<std::uint64_t>& sums = sumsOf(rows.taps[t].source);
        const Acc w = static_cast<Acc>(rows.taps[t].weight);
        for (std::size_t k = 0; k < n * 4; ++k) acc[k] += w * sums[k];
      }
      std::uint8_t* out = dst.row(rows.first + static_cast<int>(j)) + static_cast<std::size_t>(cols.first) * d.kBytes;
      for (std::size_t i = 0; i < n; ++i, out += d.kBytes) {
        if (cols.total[i] == 0) continue;
        const Acc total = static_cast<Acc>(cols.total[i]) * static_cast<Acc>(rows.total[j]);
        const Acc half = total / 2;
        const Acc* a = &acc[i * 4];
        d.store(out, Px{static_cast<std::uint8_t>((a[0] + half) / total), static_cast<std::uint8_t>((a[1] + half) / total),
                        static_cast<std::uint8_t>((a[2] + half) / total), static_cast<std::uint8_t>((a[3] + half) / total)});
      }
    }
  });
}

void stretchHalftone(Bitmap& dst, Rect to, const Bitmap& src, Rect from) {
  const BoxAxis cols = boxAxis(to.x, to.width, dst.width(), from.x, from.width, src.width());
  const BoxAxis rows = boxAxis(to.y, to.height, dst.height(), from.y, from.height, src.height());
  if (cols.size() == 0 || rows.size() == 0 || cols.maxTotal == 0 || rows.maxTotal == 0) return;
  Bitmap copy;
  const Bitmap* source = &src;
  if (&src == &dst) {
    copy = src;
    source = &copy;
  }
  // 255 * maxTotal(x) * maxTotal(y) plus the rounding half must stay below 2^64 for 64 bits.
  const unsigned __int128 largest = static_cast<unsigned __int128>(cols.maxTotal) *
                                    static_cast<unsigned __int128>(rows.maxTotal) * 256u;
  if (largest < std::numeric_limits<std::uint64_t>::max())
    halftone<std::uint64_t>(dst, *source, cols, rows);
  else
    halftone<unsigned __int128>(dst, *source, cols, rows);
}

bool wide(const Bitmap& picture) {
  return picture.format() == PixelFormat::Device || picture.format() == PixelFormat::Bgra32;
}

// Nearest stretching between the 4-byte layouts moves whole pixels: the fourth byte is kept
// between Bgra32 pictures and is 0xFF otherwise (Device reads as opaque and stores 0xFF).
// Gives false, touching nothing, where a source column falls outside the source picture; the
// pixel-by-pixel path handles that.
bool stretchWholePixels(Bitmap& dst, Rect to, const Bitmap& src, Rect from) {
  if (&src == &dst || !wide(src) || !wide(dst)) return false;
  const pixels::Span1D rowSpan = pixels::clip1D(to.y, to.height, dst.height());
  const pixels::Span1D colSpan = pixels::clip1D(to.x, to.width, dst.width());
  if (rowSpan.count == 0 || colSpan.count == 0) return true;
  // The source column of every visible destination column, kept per thread so that a warm
  // stretch allocates nothing.
  thread_local std::vector<std::uint32_t> columns;
  columns.resize(static_cast<std::size_t>(colSpan.count));
  for (int n = 0; n < colSpan.count; ++n) {
    const std::int64_t s = from.x + (std::int64_t{colSpan.skip} + n) * from.width / to.width;
    if (s < 0 || s >= src.width()) return false;
    columns[static_cast<std::size_t>(n)] = static_cast<std::uint32_t>(s) * 4;
  }
  static constexpr std::uint8_t kOpaque[4] = {0, 0, 0, 0xFF};
  std::uint32_t opaque = 0;
  if (src.format() != PixelFormat::Bgra32 || dst.format() != PixelFormat::Bgra32) std::memcpy(&opaque, kOpaque, 4);
  const std::uint32_t* column = columns.data();
  const std::size_t count = columns.size();
  // An enlarging stretch takes a source row for several destination rows in a row: those after
  // the first are copies of it.
  std::int64_t lastSource = -1;
  const std::uint8_t* lastOut = nullptr;
  for (int n = 0; n < rowSpan.count; ++n) {
    const std::int64_t s = from.y + (std::int64_t{rowSpan.skip} + n) * from.height / to.height;
    if (s < 0 || s >= src.height()) continue;
    std::uint8_t* out = dst.row(to.y + rowSpan.skip + n) + static_cast<std::size_t>(to.x + colSpan.skip) * 4;
    if (s == lastSource) {
      std::memcpy(out, lastOut, count * 4);
      lastOut = out;
      continue;
    }
    lastSource = s;
    lastOut = out;
    const std::uint8_t* in = src.row(static_cast<int>(s));
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t v;
      std::memcpy(&v, in + column[i], 4);
      v |= opaque;
      std::memcpy(out + 4 * i, &v, 4);
    }
  }
  return true;
}

}  // namespace

void stretchCopy(Bitmap& dst, Rect to, const Bitmap& src, Rect from, StretchMode mode) {
  if (dst.empty() || src.empty() || to.width <= 0 || to.height <= 0 || from.width <= 0 || from.height <= 0)
    return;
  if (mode == StretchMode::Halftone) {
    stretchHalftone(dst, to, src, from);
    return;
  }
  if (stretchWholePixels(dst, to, src, from)) return;
  pixels::mappedBlit(dst, to, src, from, [](const auto& s, const auto& d, const std::uint8_t* in, std::uint8_t* out) {
    d.store(out, s.load(in));
  });
}

void stretchCopy(Bitmap& dst, const Bitmap& src, StretchMode mode) {
  stretchCopy(dst, Rect{0, 0, dst.width(), dst.height()}, src, Rect{0, 0, src.width(), src.height()}, mode);
}

}  // namespace platform

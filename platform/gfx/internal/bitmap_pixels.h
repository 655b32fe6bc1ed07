#pragma once
// Per-layout pixel access for the bitmap operations (platform-internal).
#include "platform/core/internal/only_platform.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace platform::pixels {

// One pixel in the common form the operations work on.
struct Px {
  std::uint8_t b = 0, g = 0, r = 0, a = 0;
};

inline Px fromColor(Color c) { return {BlueOf(c), GreenOf(c), RedOf(c), 255}; }
inline Color toColor(Px p) { return MakeColor(p.r, p.g, p.b); }

// Index of the palette entry nearest to (r, g, b); the lowest index on a tie.
int nearestIndex(std::span<const Color> palette, std::uint8_t r, std::uint8_t g, std::uint8_t b);

struct DeviceAccess {
  static constexpr int kBytes = 4;
  Px load(const std::uint8_t* p) const { return {p[0], p[1], p[2], 255}; }
  void store(std::uint8_t* p, Px c) const {
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    p[3] = 0xFF;
  }
};

struct Bgra32Access {
  static constexpr int kBytes = 4;
  Px load(const std::uint8_t* p) const { return {p[0], p[1], p[2], p[3]}; }
  void store(std::uint8_t* p, Px c) const {
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    p[3] = c.a;
  }
};

struct Bgr24Access {
  static constexpr int kBytes = 3;
  Px load(const std::uint8_t* p) const { return {p[0], p[1], p[2], 255}; }
  void store(std::uint8_t* p, Px c) const {
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
  }
};

// Keeps the last colour it matched, since pictures repeat colours in runs.
struct IndexedAccess {
  static constexpr int kBytes = 1;
  std::span<const Color> palette;
  mutable Color lastColor = kInvalidColor;
  mutable std::uint8_t lastIndex = 0;

  Px load(const std::uint8_t* p) const { return fromColor(palette[*p]); }
  void store(std::uint8_t* p, Px c) const {
    const Color key = toColor(c);
    if (key != lastColor) {
      lastColor = key;
      lastIndex = static_cast<std::uint8_t>(nearestIndex(palette, c.r, c.g, c.b));
    }
    *p = lastIndex;
  }
};

// Calls f with the access object of the picture's layout.
template <class F>
decltype(auto) withAccess(const Bitmap& bitmap, F&& f) {
  switch (bitmap.format()) {
    case PixelFormat::Bgra32: return std::forward<F>(f)(Bgra32Access{});
    case PixelFormat::Bgr24: return std::forward<F>(f)(Bgr24Access{});
    case PixelFormat::Indexed8: return std::forward<F>(f)(IndexedAccess{bitmap.palette()});
    case PixelFormat::Device: break;
  }
  return std::forward<F>(f)(DeviceAccess{});
}

// Calls f(srcAccess, dstAccess) for the layouts of the two pictures.
template <class F>
void withAccess2(const Bitmap& src, const Bitmap& dst, F&& f) {
  withAccess(src, [&](auto s) { withAccess(dst, [&](auto d) { f(s, d); }); });
}

// round(x / 255) for 0 <= x <= 255 * 255 + 127, exactly the nearest whole number.
inline int div255(int x) { return (x + 127) / 255; }

// A span of columns or rows after clipping: `count` pixels starting at offset `skip` into the
// requested rectangle.
struct Span1D {
  int skip = 0;
  int count = 0;
};

// Clips [pos, pos + len) to [0, limit); works in 64 bits so no sum can overflow.
inline Span1D clip1D(std::int64_t pos, std::int64_t len, std::int64_t limit) {
  const std::int64_t lo = pos < 0 ? -pos : 0;
  std::int64_t hi = len;
  if (pos + hi > limit) hi = limit - pos;
  if (hi <= lo) return {};
  return {static_cast<int>(lo), static_cast<int>(hi - lo)};
}

// The destination pixels of one axis that an operation touches and, for each, the source
// coordinate it takes (nearest mapping: from + floor(i * fromLen / toLen)), or -1 where that
// lies outside the source picture.
struct Axis {
  int first = 0;            // destination coordinate of source[0]
  std::vector<int> source;  // empty when nothing of the axis is visible
};
Axis nearestAxis(int toPos, int toLen, int dstLimit, int fromPos, int fromLen, int srcLimit);

// Calls pixelFn(srcAccess, dstAccess, srcPixel, dstPixel) for every destination pixel of `to`
// inside dst whose nearest source pixel of `from` lies inside src. Reads from a copy when both
// pictures are the same object, so overlapping rectangles behave as if the source were copied
// first.
template <class PixelFn>
void mappedBlit(Bitmap& dst, Rect to, const Bitmap& src, Rect from, PixelFn&& pixelFn) {
  if (dst.empty() || src.empty() || to.width <= 0 || to.height <= 0 || from.width <= 0 ||
      from.height <= 0)
    return;
  const Axis cols = nearestAxis(to.x, to.width, dst.width(), from.x, from.width, src.width());
  const Axis rows = nearestAxis(to.y, to.height, dst.height(), from.y, from.height, src.height());
  if (cols.source.empty() || rows.source.empty()) return;
  Bitmap copy;
  const Bitmap* source = &src;
  if (&src == &dst) {
    copy = src;
    source = &copy;
  }
  withAccess2(*source, dst, [&](auto s, auto d) {
    for (std::size_t j = 0; j < rows.source.size(); ++j) {
      if (rows.source[j] < 0) continue;
      const std::uint8_t* in = source->row(rows.source[j]);
      std::uint8_t* out = dst.row(rows.first + static_cast<int>(j)) +
                          static_cast<std::size_t>(cols.first) * d.kBytes;
      for (std::size_t i = 0; i < cols.source.size(); ++i, out += d.kBytes) {
        if (cols.source[i] < 0) continue;
        pixelFn(s, d, in + static_cast<std::size_t>(cols.source[i]) * s.kBytes, out);
      }
    }
  });
}

}  // namespace platform::pixels

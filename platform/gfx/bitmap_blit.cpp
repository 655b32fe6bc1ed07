// Block copies with raster operations, rectangle fills and transparent-colour drawing.
#include <algorithm>
#include <cstring>

#include "platform/core/bands.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/internal/bitmap_pixels.h"
#include "platform/gfx/internal/pixel_packing.h"

namespace platform {
namespace {
using pixels::Px;

template <class ByteOp>
Px apply(ByteOp op, Px s, Px d) {
  return {op(s.b, d.b), op(s.g, d.g), op(s.r, d.r), op(s.a, d.a)};
}

using Byte = std::uint8_t;

// Calls f with a function (source byte, destination byte) -> result byte for op.
template <class F>
void withByteOp(RasterOp op, F&& f) {
  switch (op) {
    case RasterOp::SrcCopy: f([](Byte s, Byte) { return s; }); break;
    case RasterOp::NotSrcCopy: f([](Byte s, Byte) { return Byte(~s); }); break;
    case RasterOp::SrcAnd: f([](Byte s, Byte d) { return Byte(s & d); }); break;
    case RasterOp::SrcPaint: f([](Byte s, Byte d) { return Byte(s | d); }); break;
    case RasterOp::SrcInvert: f([](Byte s, Byte d) { return Byte(s ^ d); }); break;
    case RasterOp::SrcErase: f([](Byte s, Byte d) { return Byte(s & ~d); }); break;
    case RasterOp::NotSrcErase: f([](Byte s, Byte d) { return Byte(~(s | d)); }); break;
    case RasterOp::MergePaint: f([](Byte s, Byte d) { return Byte(~s | d); }); break;
    case RasterOp::DstInvert: f([](Byte, Byte d) { return Byte(~d); }); break;
    case RasterOp::Blackness: f([](Byte, Byte) { return Byte(0); }); break;
    case RasterOp::Whiteness: f([](Byte, Byte) { return Byte(0xFF); }); break;
  }
}

bool usesSource(RasterOp op) {
  return op != RasterOp::DstInvert && op != RasterOp::Blackness && op != RasterOp::Whiteness;
}

bool samePixelBytes(const Bitmap& a, const Bitmap& b) {
  if (a.format() != b.format()) return false;
  if (a.format() != PixelFormat::Indexed8) return true;
  return std::equal(a.palette().begin(), a.palette().end(), b.palette().begin(), b.palette().end());
}

// The part of a 1:1 copy of `to` from `from` on that lies inside both pictures: offsets into
// the rectangle and the size.
struct OneToOne {
  int skipX = 0, skipY = 0, width = 0, height = 0;
};

OneToOne clipOneToOne(const Bitmap& dst, Rect to, const Bitmap& src, Point from) {
  const pixels::Span1D dx = pixels::clip1D(to.x, to.width, dst.width());
  const pixels::Span1D dy = pixels::clip1D(to.y, to.height, dst.height());
  const pixels::Span1D sx = pixels::clip1D(std::int64_t{from.x} + dx.skip, dx.count, src.width());
  const pixels::Span1D sy = pixels::clip1D(std::int64_t{from.y} + dy.skip, dy.count, src.height());
  return {dx.skip + sx.skip, dy.skip + sy.skip, sx.count, sy.count};
}

// Copies of at least this many pixels are split among the band workers.
constexpr std::int64_t kBandedPixels = 512 * 512;

// Plain copy between pictures whose pixels have the same bytes: whole row pieces at once.
// Within one picture the rows are walked from the side the copy moves towards, so no source row
// is overwritten before it is read; memmove covers overlaps within a row.
void copyRows(Bitmap& dst, Rect to, const Bitmap& src, Point from) {
  const OneToOne c = clipOneToOne(dst, to, src, from);
  if (c.width == 0 || c.height == 0) return;
  const std::size_t bpp = static_cast<std::size_t>(dst.bytesPerPixel());
  const std::size_t bytes = static_cast<std::size_t>(c.width) * bpp;
  const bool bottomFirst = &src == &dst && std::int64_t{from.y} < to.y;
  for (int n = 0; n < c.height; ++n) {
    const int j = bottomFirst ? c.height - 1 - n : n;
    std::uint8_t* out = dst.row(to.y + c.skipY + j) + static_cast<std::size_t>(to.x + c.skipX) * bpp;
    const std::uint8_t* in = src.row(from.y + c.skipY + j) + static_cast<std::size_t>(from.x + c.skipX) * bpp;
    std::memmove(out, in, bytes);
  }
}

// A 1:1 copy with a raster operation, or between layouts, from another picture: pixel by pixel
// over the clipped rectangle, the same pixels a mapped blit of equal sizes gives, without its
// per-call mapping tables (a display draws picture after picture this way).
template <class ByteOp>
void blitRows(Bitmap& dst, Rect to, const Bitmap& src, Point from, ByteOp byteOp) {
  const OneToOne c = clipOneToOne(dst, to, src, from);
  if (c.width == 0 || c.height == 0) return;
  pixels::withAccess2(src, dst, [&](const auto& s, const auto& d) {
    for (int j = 0; j < c.height; ++j) {
      const Byte* in = src.row(from.y + c.skipY + j) + static_cast<std::size_t>(from.x + c.skipX) * s.kBytes;
      Byte* out = dst.row(to.y + c.skipY + j) + static_cast<std::size_t>(to.x + c.skipX) * d.kBytes;
      for (int i = 0; i < c.width; ++i, in += s.kBytes, out += d.kBytes)
        d.store(out, apply(byteOp, s.load(in), d.load(out)));
    }
  });
}

// A plain 1:1 copy of 24-bit pixels onto a device picture (a filtered picture drawn on a
// window): each pixel's three bytes, then the fourth byte set as every device pixel has it.
void widenRows(Bitmap& dst, Rect to, const Bitmap& src, Point from) {
  const OneToOne c = clipOneToOne(dst, to, src, from);
  const auto rows = [&](int first, int last, auto unpack) {
    for (int j = first; j < last; ++j) {
      const Byte* in = src.row(from.y + c.skipY + j) + static_cast<std::size_t>(from.x + c.skipX) * 3;
      Byte* out = dst.row(to.y + c.skipY + j) + static_cast<std::size_t>(to.x + c.skipX) * 4;
      unpack(in, out, static_cast<std::size_t>(c.width), std::uint8_t{0xFF});
    }
  };
  if (std::int64_t{c.width} * c.height < kBandedPixels) {
    rows(0, c.height, pixels::unpackRow);
    return;
  }
  // A whole frame is drawn this way every frame: split in bands of rows, one per processor, with
  // stores around the cache.
  const int bands = BandProcessors();
  RunBands(bands, [&](int band) {
    const BandSpan span = BandOf(c.height, band, bands);
    rows(span.first, span.last, pixels::unpackRowStreaming);
    pixels::streamingDone();
  });
}

}  // namespace

void blockCopy(Bitmap& dst, Rect to, const Bitmap& src, Point from, RasterOp op) {
  if (op == RasterOp::SrcCopy && samePixelBytes(src, dst)) {
    if (dst.empty() || src.empty() || to.width <= 0 || to.height <= 0) return;
    copyRows(dst, to, src, from);
    return;
  }
  if (&src != &dst) {
    if (dst.empty() || src.empty() || to.width <= 0 || to.height <= 0) return;
    if (op == RasterOp::SrcCopy && src.format() == PixelFormat::Bgr24 && dst.format() == PixelFormat::Device) {
      widenRows(dst, to, src, from);
      return;
    }
    withByteOp(op, [&](auto byteOp) { blitRows(dst, to, src, from, byteOp); });
    return;
  }
  const Rect source{from.x, from.y, to.width, to.height};
  withByteOp(op, [&](auto byteOp) {
    pixels::mappedBlit(dst, to, src, source, [&](const auto& s, const auto& d, const Byte* in, Byte* out) {
      d.store(out, apply(byteOp, s.load(in), d.load(out)));
    });
  });
}

void rasterFill(Bitmap& dst, Rect area, RasterOp op) {
  if (usesSource(op) || dst.empty() || area.width <= 0 || area.height <= 0) return;
  const pixels::Span1D cx = pixels::clip1D(area.x, area.width, dst.width());
  const pixels::Span1D cy = pixels::clip1D(area.y, area.height, dst.height());
  if (cx.count == 0 || cy.count == 0) return;
  withByteOp(op, [&](auto byteOp) {
    pixels::withAccess(dst, [&](const auto& d) {
      for (int j = 0; j < cy.count; ++j) {
        Byte* out = dst.row(area.y + cy.skip + j) + static_cast<std::size_t>(area.x + cx.skip) * d.kBytes;
        for (int i = 0; i < cx.count; ++i, out += d.kBytes) d.store(out, apply(byteOp, Px{}, d.load(out)));
      }
    });
  });
}

void fillRect(Bitmap& dst, Rect area, Color color) {
  if (dst.empty() || area.width <= 0 || area.height <= 0) return;
  const pixels::Span1D cx = pixels::clip1D(area.x, area.width, dst.width());
  const pixels::Span1D cy = pixels::clip1D(area.y, area.height, dst.height());
  if (cx.count == 0 || cy.count == 0) return;
  const Px px = pixels::fromColor(color);
  pixels::withAccess(dst, [&](const auto& d) {
    // One pixel is made in the layout's own bytes, then repeated.
    Byte one[4] = {};
    d.store(one, px);
    for (int j = 0; j < cy.count; ++j) {
      Byte* out = dst.row(area.y + cy.skip + j) + static_cast<std::size_t>(area.x + cx.skip) * d.kBytes;
      for (int i = 0; i < cx.count; ++i, out += d.kBytes) std::memcpy(out, one, d.kBytes);
    }
  });
}

void drawTransparent(Bitmap& dst, Rect to, const Bitmap& src, Rect from, Color key) {
  key &= 0x00FFFFFFu;
  pixels::mappedBlit(dst, to, src, from, [&](const auto& s, const auto& d, const Byte* in, Byte* out) {
    const Px px = s.load(in);
    if (pixels::toColor(px) != key) d.store(out, px);
  });
}

void drawTransparent(Bitmap& dst, Point at, const Bitmap& src, Color key) {
  drawTransparent(dst, Rect{at.x, at.y, src.width(), src.height()}, src,
                  Rect{0, 0, src.width(), src.height()}, key);
}

}  // namespace platform

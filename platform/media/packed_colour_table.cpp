#include "platform/media/internal/packed_colour_table.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstring>

#include "platform/gfx/internal/bitmap_pixels.h"

namespace platform {
namespace {
// The table is made from one 256 x 256 frame holding every 16-bit value once.
constexpr int kSide = 256;

// Asks for the source rows the next rows of the stretch read, `kRowsAhead` ahead. Most of a
// frame is blocks the decoder left as they were, so those rows come from main memory, and the
// row-to-row jumps of the stretch keep the processor's own prefetching from seeing them coming:
// waiting for them was most of the stretch's time.
constexpr int kRowsAhead = 2;
void prefetchRow(const std::uint8_t* row, int bytes) {
  for (int b = 0; b < bytes; b += 64) __builtin_prefetch(row + b);
}
}  // namespace

bool PackedColourTable::handles(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_RGB555LE:
    case AV_PIX_FMT_BGR555LE:
    case AV_PIX_FMT_RGB565LE:
    case AV_PIX_FMT_BGR565LE:
      return true;
    default:
      return false;
  }
}

bool PackedColourTable::prepare(AVPixelFormat format) {
  if (format == format_) return true;
  format_ = AV_PIX_FMT_NONE;
  if (!handles(format)) return false;
  SwsContext* scaler =
      sws_getContext(kSide, kSide, format, kSide, kSide, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  if (!scaler) return false;
  std::vector<std::uint8_t> every(static_cast<std::size_t>(kSide) * kSide * 2);
  for (std::size_t v = 0; v < every.size() / 2; ++v) {
    every[2 * v] = static_cast<std::uint8_t>(v & 0xFF);
    every[2 * v + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  std::vector<std::uint32_t> converted(static_cast<std::size_t>(kSide) * kSide);
  const std::uint8_t* in[4] = {every.data(), nullptr, nullptr, nullptr};
  const int inStrides[4] = {kSide * 2, 0, 0, 0};
  std::uint8_t* out[4] = {reinterpret_cast<std::uint8_t*>(converted.data()), nullptr, nullptr, nullptr};
  const int outStrides[4] = {kSide * 4, 0, 0, 0};
  const bool ok = sws_scale(scaler, in, inStrides, 0, kSide, out, outStrides) == kSide;
  sws_freeContext(scaler);
  if (!ok) return false;
  // The Device layout's fourth byte is opaque, as a stretch stores it.
  for (std::uint32_t& c : converted) reinterpret_cast<std::uint8_t*>(&c)[3] = 0xFF;
  colours_ = std::move(converted);
  format_ = format;
  return true;
}

void PackedColourTable::stretch(const std::uint8_t* rows, int stride, int width, int height, Bitmap& dst) const {
  if (format_ == AV_PIX_FMT_NONE || dst.empty() || width <= 0 || height <= 0) return;
  const int w = dst.width(), h = dst.height();
  // The source pixel of each destination column and row, as the colour-on-colour stretch of the
  // whole frame onto the whole of dst takes it.
  const pixels::Axis columnAxis = pixels::nearestAxis(0, w, w, 0, width, width);
  const pixels::Axis rowAxis = pixels::nearestAxis(0, h, h, 0, height, height);
  const std::vector<int>& columns = columnAxis.source;
  const std::uint32_t* colours = colours_.data();
  int lastSource = -1;
  const std::uint8_t* lastOut = nullptr;
  for (int y = 0; y < h; ++y) {
    const int s = rowAxis.source[static_cast<std::size_t>(y)];
    std::uint8_t* out = dst.row(y);
    if (s == lastSource) {
      std::memcpy(out, lastOut, static_cast<std::size_t>(w) * 4);
      lastOut = out;
      continue;
    }
    lastSource = s;
    lastOut = out;
    if (y + kRowsAhead < h)
      prefetchRow(rows + static_cast<std::ptrdiff_t>(rowAxis.source[static_cast<std::size_t>(y + kRowsAhead)]) * stride,
                  2 * width);
    const std::uint8_t* in = rows + static_cast<std::ptrdiff_t>(s) * stride;
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* px = in + 2 * columns[static_cast<std::size_t>(x)];
      const std::uint32_t c = colours[px[0] | (px[1] << 8)];
      std::memcpy(out + 4 * x, &c, 4);
    }
  }
}

}  // namespace platform

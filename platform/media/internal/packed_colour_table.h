#pragma once
// Frames of a 16-bit packed RGB layout (as MS Video 1 decodes to) hold at most 65536 colours. The
// Device colour of each, as libswscale's plain conversion gives it, is looked up per pixel, so a
// frame shown at another size converts only the pixels the colour-on-colour stretch keeps: the
// same bytes as converting the whole frame and stretching it, for a fraction of the work.
#include "platform/core/internal/only_platform.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace platform {

class PackedColourTable {
 public:
  // Whether frames of this layout can go through a table.
  static bool handles(AVPixelFormat format);

  // Makes the table for `format` with libswscale (once per layout; the last one is kept).
  // False when the layout is not handled or libswscale cannot convert it.
  bool prepare(AVPixelFormat format);
  AVPixelFormat format() const { return format_; }

  // dst (Device layout, its own size) := the frame of width x height pixels at `rows` (rows
  // `stride` bytes apart) converted and stretched colour-on-colour to dst's size, as stretchCopy
  // of the whole converted frame onto the whole of dst gives it.
  void stretch(const std::uint8_t* rows, int stride, int width, int height, Bitmap& dst) const;

 private:
  AVPixelFormat format_ = AV_PIX_FMT_NONE;
  std::vector<std::uint32_t> colours_;  // indexed by the pixel's 16 bits, little-endian as stored
};

}  // namespace platform

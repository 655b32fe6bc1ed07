/*
 * Inverts a picture into 32-bit rows, first reducing in-place and palette input to a case the two
 * pixel loops can read directly.
 */
#include "effects/negative.h"

#include "effects/effect_loops.h"

namespace effects {

using platform::Bitmap;
using platform::PixelFormat;

void NegativePicture(const Bitmap& source, Bitmap& result, SimdLevel level) {
  // Creating the result in the device layout would replace the pixels still to be read, so other
  // layouts are copied first; device pictures are negated in place.
  if (&source == &result && source.format() != PixelFormat::Device) {
    const Bitmap copy = source;
    NegativePicture(copy, result, level);
    return;
  }
  if (source.format() == PixelFormat::Indexed8) {
    NegativePicture(source.converted(PixelFormat::Device), result, level);
    return;
  }
  const int w = source.width(), h = source.height();
  if (source.empty()) {
    result = Bitmap();
    return;
  }
  if (result.width() != w || result.height() != h || result.format() != PixelFormat::Device) {
    if (!result.create(w, h, PixelFormat::Device)) return;
  }
  const loops::Loops& loops = loops::LoopsFor(level);
  const std::size_t n = static_cast<std::size_t>(w);
  if (source.format() == PixelFormat::Bgr24) {
    for (int y = 0; y < h; ++y) {
      // Widening straight into the result row lets negate then work in place, without a scratch
      // row.
      loops.expandBgr24(source.row(y), n, result.row(y));
      loops.negate(result.row(y), n, result.row(y));
    }
  } else {
    // 32-bit rows follow each other without padding.
    loops.negate(source.bits(), n * static_cast<std::size_t>(h), result.bits());
  }
}

}  // namespace effects

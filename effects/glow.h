#pragma once
#include <cstdint>

#include "effects/simd_level.h"
#include "platform/gfx/bitmap.h"

namespace effects {

// The glow: result becomes source in the 24-bit layout (B, G, R), every channel v of every pixel
// brightened by the mean darkness m of the pixel's 5 x 5 neighbourhood (cut at the picture's
// edges; the mean is the whole-number quotient of the sum by the cells inside):
//   v := v + m / divisor as a real, rounded to nearest with halves to even, limited to 0 .. 255.
// A pixel's darkness is 0 when its colour is exactly key (0x00BBGGRR), otherwise
// 255 - (B + G + R) div 3; every pixel uses the darkness of the picture as it came in.
// A divisor of 0 leaves the copy unchanged. source is never changed (it may be result itself);
// result's pixel store is reused when it already has the size and layout.
void GlowPicture(const platform::Bitmap& source, platform::Bitmap& result, std::int32_t divisor, platform::Color key,
                 SimdLevel level = BestSimdLevel());

}  // namespace effects

#pragma once
#include "effects/simd_level.h"
#include "platform/gfx/bitmap.h"

namespace effects {

// The negative: result becomes source in the device layout with every colour bit inverted, so
// each channel v becomes 255 - v (the fourth byte stays 0xFF). source is never changed (it may be
// result itself); result's pixel store is reused when it already has the size and layout.
void NegativePicture(const platform::Bitmap& source, platform::Bitmap& result,
                     SimdLevel level = BestSimdLevel());

}  // namespace effects

#pragma once
#include <cstdint>

#include "effects/simd_level.h"
#include "platform/gfx/bitmap.h"

namespace effects {

// Drawing a premultiplied 32-bit picture 1:1 with its own alpha: the per-pixel alpha blend of
// the platform (platform::alphaBlend with AlphaMode::PerPixel), byte for byte, on vectors.
// Every byte becomes
//   s := round(s * ca / 255) (all four bytes of the source pixel; left as it is when ca is 255),
//   d := min(255, s + round(d * (255 - s.alpha) / 255)),
// the fourth byte of a device picture staying 0xFF. Places outside dst are left alone.
// Returns false, drawing nothing, for the cases it does not cover: a source other than Bgra32,
// a destination other than Device or Bgra32, or the same picture on both sides; the caller
// then blends through the platform.
bool BlendPremultiplied(platform::Bitmap& dst, platform::Point at, const platform::Bitmap& src,
                        std::uint8_t constantAlpha, SimdLevel level = BestSimdLevel());

}  // namespace effects

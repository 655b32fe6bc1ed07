#pragma once
#include <cstdint>
#include <vector>

#include "image.h"

namespace mediagen {

// A photograph-like greyscale landscape, 640 × 800: a mountain lake at evening light, the
// mountains mirrored in the water, clouds over the peaks.
Image renderLandscape();

// A baseline JFIF JPEG of a greyscale picture (one component).
std::vector<std::uint8_t> encodeJpegGrey(const Image& grey, int quality);

}  // namespace mediagen

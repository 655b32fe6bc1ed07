#pragma once
#include <cstdint>
#include <vector>

#include "image.h"

namespace mediagen {

// The background colour of the first picture (its pixel (0, 0)): the program keys on it.
inline constexpr Rgb kBalloonBackground{48, 148, 224};

// A hot-air balloon on a flat sky-blue background, 236 × 353, RGBA, opaque; no pixel of the
// balloon has the background's colour.
Image renderBalloon();
// A butterfly on pure black, 500 × 390, RGBA, opaque; no pixel of the butterfly is pure black.
Image renderButterfly();

// A 32-bit BMP file (BITMAPFILEHEADER + BITMAPINFOHEADER, BI_RGB, bottom-up rows, B G R A).
std::vector<std::uint8_t> encodeBmp32(const Image& rgba);

// The program's icon: an ICO file with a 16 × 16 and a 48 × 48 picture (32 bits with alpha).
std::vector<std::uint8_t> makeIcon();
// The icon drawn at one size, RGBA (for the documentation).
Image renderIcon(int size);

}  // namespace mediagen

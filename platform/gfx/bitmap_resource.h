#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/gfx/bitmap.h"

namespace platform {

// Loads the bitmap resource of that name: a 32-bit uncompressed BMP, either a whole file
// (file header, then info header) or a packed DIB (info header first, as resource compilers
// store bitmaps), bottom-up or top-down. Gives a Bgra32 picture with the bytes exactly as stored,
// top row first; nullptr for an unknown name or data that is not such a bitmap.
std::unique_ptr<Bitmap> loadBitmapResource(std::string_view name);

// The same parse over bytes already in memory.
std::unique_ptr<Bitmap> decodeBmp32(std::span<const std::uint8_t> bytes);

}  // namespace platform

#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline std::uint8_t clampByte(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v + 0.5);
}

// An 8-bit picture, top row first. Channels: 1 (grey), 3 (RGB) or 4 (RGB + alpha).
struct Image {
  int width = 0, height = 0, channels = 3;
  std::vector<std::uint8_t> pixels;

  Image() = default;
  Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<std::size_t>(w) * h * c) {}

  std::uint8_t* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * channels]; }
  const std::uint8_t* at(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
  }
};

// The colour channels of an RGBA picture, as the program sees them before keying.
inline Image withoutAlpha(const Image& rgba) {
  Image out(rgba.width, rgba.height, 3);
  for (std::size_t i = 0, n = static_cast<std::size_t>(rgba.width) * rgba.height; i < n; ++i)
    for (int c = 0; c < 3; ++c) out.pixels[i * 3 + c] = rgba.pixels[i * 4 + c];
  return out;
}

// Writes a picture as PNG (for the documentation); false when the file cannot be written.
bool savePng(const Image& image, const std::string& path);

}  // namespace mediagen

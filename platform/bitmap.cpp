/*
 * Keeps a picture as one block of rows, stride_ bytes apart, and changes its size or pixel layout.
 * create sets size, stride, store and palette together. resize and the conversions fill a second
 * Bitmap made through it and then move that over this one, so the old pixels stay readable during
 * the copy. Row pointers taken earlier do not outlast such a change. Single pixels are reached
 * through row, which checks y, and an accessor chosen for the layout.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/internal/bitmap_pixels.h"

namespace platform {
namespace {

// Largest pixel store one picture may hold.
constexpr std::int64_t kMaxBytes = std::int64_t{1} << 30;

int bytesPerPixelOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::Bgr24: return 3;
    case PixelFormat::Indexed8: return 1;
    case PixelFormat::Device:
    case PixelFormat::Bgra32: break;
  }
  return 4;
}

// Row length in bytes: 32-bit layouts are naturally aligned, the others pad to 4 bytes.
std::int64_t strideOf(int width, PixelFormat format) {
  // Widened to 64 bits before multiplying, so a huge width reaches create's check without
  // overflowing. A Bgr24 row of 5 pixels has 15 bytes and takes 16.
  return (std::int64_t{width} * bytesPerPixelOf(format) + 3) / 4 * 4;
}

std::vector<Color> greyRamp() {
  std::vector<Color> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = MakeColor(i, i, i);
  return ramp;
}

// Writes the colour bytes of a new black picture (only Device has non-zero bytes).
void fillBlack(std::vector<std::uint8_t>& bytes, PixelFormat format) {
  if (format != PixelFormat::Device) return;
  for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0xFF;
}

// Writes every pixel of from into to (same size), through the common pixel form.
void convertPixels(const Bitmap& from, Bitmap& to) {
  const int width = from.width(), height = from.height();
  pixels::withAccess2(from, to, [&](const auto& s, const auto& d) {
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* in = from.row(y);
      std::uint8_t* out = to.row(y);
      for (int x = 0; x < width; ++x, in += s.kBytes, out += d.kBytes) d.store(out, s.load(in));
    }
  });
}

}  // namespace

namespace pixels {
// Picks the entry with the smallest squared distance; the lowest index wins a tie, and an empty
// palette gives 0. The largest distance, 3 * 255 * 255 = 195075, fits an int.
int nearestIndex(std::span<const Color> palette, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = RedOf(palette[i]) - r, dg = GreenOf(palette[i]) - g, db = BlueOf(palette[i]) - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
      if (distance == 0) break;
    }
  }
  return best;
}
}  // namespace pixels

Bitmap::Bitmap(int width, int height, PixelFormat format) { create(width, height, format); }

// The source is left as an empty 0 x 0 Device picture, so its size never describes a store it has
// given away.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      format_(other.format_),
      pixels_(std::move(other.pixels_)),
      palette_(std::move(other.palette_)) {
  other.pixels_.clear();
  other.palette_.clear();
  other.format_ = PixelFormat::Device;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    stride_ = std::exchange(other.stride_, 0);
    format_ = std::exchange(other.format_, PixelFormat::Device);
    pixels_ = std::move(other.pixels_);
    palette_ = std::move(other.palette_);
    other.pixels_.clear();
    other.palette_.clear();
  }
  return *this;
}

bool Bitmap::create(int width, int height, PixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::int64_t stride = strideOf(width, format);
  // The stride test must come first: it bounds the stride to an int, so that the 64-bit product
  // cannot overflow. With 4 bytes a pixel, 16384 x 16384 is exactly the limit and passes; one row
  // more leaves the picture 0 x 0 and returns false.
  if (stride > std::numeric_limits<int>::max() || stride * height > kMaxBytes) {
    create(0, 0, format);
    return false;
  }
  width_ = width;
  height_ = height;
  format_ = format;
  // A size such as 0 x 5 is kept as given, with stride 0 and no store.
  const bool hasPixels = width > 0 && height > 0;
  stride_ = hasPixels ? static_cast<int>(stride) : 0;
  pixels_.assign(hasPixels ? static_cast<std::size_t>(stride * height) : 0, 0);
  fillBlack(pixels_, format);
  if (format == PixelFormat::Indexed8) {
    // A full palette survives a new create; resize relies on this when it hands its palette over
    // first.
    if (palette_.size() != 256) palette_ = greyRamp();
  } else {
    palette_.clear();
  }
  return true;
}

// Keeps the top left part; new area stays as create left it. If the new size is refused, the old
// picture is lost too, and this one ends up empty.
bool Bitmap::resize(int width, int height) {
  Bitmap next;
  next.palette_ = palette_;
  if (!next.create(width, height, format_)) {
    *this = std::move(next);
    return false;
  }
  const int rows = std::min(height_, next.height_);
  // Counts pixel bytes only, since the strides may differ: Bgr24 from 10 to 6 wide copies 18 bytes
  // between rows of 32 and 20.
  const std::size_t bytes = static_cast<std::size_t>(std::min(width_, next.width_)) * bytesPerPixel();
  for (int y = 0; y < rows; ++y) std::memcpy(next.row(y), row(y), bytes);
  *this = std::move(next);
  return true;
}

void Bitmap::clear() {
  width_ = height_ = stride_ = 0;
  pixels_.clear();
  pixels_.shrink_to_fit();
  if (format_ != PixelFormat::Indexed8) palette_.clear();
}

int Bitmap::bytesPerPixel() const { return bytesPerPixelOf(format_); }

std::uint8_t* Bitmap::row(int y) {
  if (y < 0 || y >= height_ || empty()) return nullptr;
  return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
}

const std::uint8_t* Bitmap::row(int y) const { return const_cast<Bitmap*>(this)->row(y); }

Color Bitmap::pixel(int x, int y) const {
  const std::uint8_t* line = row(y);
  if (!line || x < 0 || x >= width_) return kInvalidColor;
  return pixels::withAccess(*this, [&](auto access) {
    return pixels::toColor(access.load(line + static_cast<std::size_t>(x) * access.kBytes));
  });
}

void Bitmap::setPixel(int x, int y, Color color) {
  std::uint8_t* line = row(y);
  if (!line || x < 0 || x >= width_) return;
  pixels::withAccess(*this, [&](auto access) {
    access.store(line + static_cast<std::size_t>(x) * access.kBytes, pixels::fromColor(color));
  });
}

// Pixels keep their indices, so their colours change with the palette. Entries beyond the given
// colours become 0.
void Bitmap::setPalette(std::span<const Color> colors) {
  if (format_ != PixelFormat::Indexed8) return;
  palette_.assign(256, 0);
  const std::size_t n = std::min<std::size_t>(colors.size(), 256);
  for (std::size_t i = 0; i < n; ++i) palette_[i] = colors[i] & 0x00FFFFFFu;
}

void Bitmap::convert(PixelFormat format) {
  if (format == format_) return;
  if (format == PixelFormat::Indexed8) {
    const std::vector<Color> ramp = greyRamp();
    convertToIndexed(ramp);
    return;
  }
  Bitmap next;
  next.create(width_, height_, format);
  convertPixels(*this, next);
  *this = std::move(next);
}

void Bitmap::convertToIndexed(std::span<const Color> palette) {
  Bitmap next;
  next.create(width_, height_, PixelFormat::Indexed8);
  // Only after create, because setPalette ignores other formats; it replaces the grey ramp before
  // pixels are stored.
  next.setPalette(palette);
  convertPixels(*this, next);
  *this = std::move(next);
}

Bitmap Bitmap::converted(PixelFormat format) const {
  Bitmap copy(*this);
  copy.convert(format);
  return copy;
}

}  // namespace platform

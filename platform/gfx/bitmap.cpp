#include "platform/gfx/bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/gfx/internal/bitmap_pixels.h"
#include "platform/gfx/internal/pixel_packing.h"

namespace platform {
namespace {

// Largest pixel store one picture may hold.
constexpr std::int64_t kMaxBytes = std::int64_t{1} << 30;

// Taken by a picture that makes its own copy of a shared store: band workers writing one
// picture may all come to it at once, and one of them makes the copy.
std::mutex g_owning;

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
  return (std::int64_t{width} * bytesPerPixelOf(format) + 3) / 4 * 4;
}

std::vector<Color> greyRamp() {
  std::vector<Color> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = MakeColor(i, i, i);
  return ramp;
}

// Writes the bytes of a black picture: zero, but for the X bytes of Device.
void fillBlack(std::uint8_t* bytes, std::size_t size, PixelFormat format) {
  if (size == 0) return;
  if (format != PixelFormat::Device) {
    std::memset(bytes, 0, size);
    return;
  }
  // Device rows have no padding, so the store is a run of whole pixels.
  static constexpr std::uint8_t kBlack[4] = {0, 0, 0, 0xFF};
  for (std::size_t i = 0; i + 4 <= size; i += 4) std::memcpy(bytes + i, kBlack, 4);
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

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_),
      height_(other.height_),
      stride_(other.stride_),
      format_(other.format_),
      pixels_(other.bits(), other.bits() + other.size_),
      palette_(other.palette_) {
  pointAtOwn();
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    touch();
    dropShared();  // a store shared with other stays alive in other
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    format_ = other.format_;
    pixels_.assign(other.bits(), other.bits() + other.size_);
    pointAtOwn();
    palette_ = other.palette_;
  }
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      format_(other.format_),
      pixels_(std::move(other.pixels_)),
      shared_(std::move(other.shared_)),
      data_(other.data_.exchange(nullptr)),
      sharing_(other.sharing_.exchange(false)),
      size_(std::exchange(other.size_, 0)),
      palette_(std::move(other.palette_)),
      touched_(other.touched_.load()),
      version_(other.version_.load()),
      copiedFrom_(std::exchange(other.copiedFrom_, 0)),
      versionAsCopied_(other.versionAsCopied_) {
  other.pixels_.clear();
  other.palette_.clear();
  other.format_ = PixelFormat::Device;
  other.touch();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    // The contents take their number along: the same bytes moved, not new ones.
    touched_.store(other.touched_.load());
    version_.store(other.version_.load());
    copiedFrom_ = std::exchange(other.copiedFrom_, 0);
    versionAsCopied_ = other.versionAsCopied_;
    other.touch();
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    stride_ = std::exchange(other.stride_, 0);
    format_ = std::exchange(other.format_, PixelFormat::Device);
    pixels_ = std::move(other.pixels_);
    shared_ = std::move(other.shared_);
    data_.store(other.data_.exchange(nullptr));
    sharing_.store(other.sharing_.exchange(false));
    size_ = std::exchange(other.size_, 0);
    palette_ = std::move(other.palette_);
    other.pixels_.clear();
    other.palette_.clear();
  }
  return *this;
}

void Bitmap::copyFrom(Bitmap& other) {
  const std::uint64_t origin = other.contentVersion();
  if (this != &other) {
    if (other.size_ == 0) {
      *this = other;
    } else {
      if (!other.sharing_.load()) {
        // The other picture's store becomes the shared one; its bytes stay where they are.
        other.shared_ = std::make_shared<Store>(std::move(other.pixels_));
        other.pixels_ = Store();
        other.sharing_.store(true);
      }
      touch();
      width_ = other.width_;
      height_ = other.height_;
      stride_ = other.stride_;
      format_ = other.format_;
      palette_ = other.palette_;
      shared_ = other.shared_;
      data_.store(shared_->data(), std::memory_order_relaxed);
      size_ = other.size_;
      sharing_.store(true);
    }
  }
  copiedFrom_ = origin;
  versionAsCopied_ = contentVersion();
}

void Bitmap::ownShared() {
  const std::lock_guard<std::mutex> lock(g_owning);
  if (!sharing_.load(std::memory_order_relaxed)) return;
  // The picture's own store is reused when it is large enough: nothing is allocated for a
  // picture that shares and owns by turns.
  pixels_.assign(shared_->data(), shared_->data() + size_);
  shared_.reset();
  data_.store(pixels_.data(), std::memory_order_relaxed);
  sharing_.store(false, std::memory_order_release);
}

void Bitmap::dropShared() {
  if (!sharing_.load(std::memory_order_relaxed)) return;
  shared_.reset();
  sharing_.store(false, std::memory_order_relaxed);
  pointAtOwn();
}

std::uint64_t Bitmap::copiedFrom() const {
  return copiedFrom_ != 0 && contentVersion() == versionAsCopied_ ? copiedFrom_ : 0;
}

std::uint64_t Bitmap::contentVersion() const {
  // Numbers are handed out lazily, when asked for after a change, so that a change costs only
  // the flag.
  static std::atomic<std::uint64_t> lastVersion{0};
  if (touched_.exchange(false, std::memory_order_acq_rel))
    version_.store(lastVersion.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return version_.load(std::memory_order_relaxed);
}

bool Bitmap::setShape(int width, int height, PixelFormat format) {
  touch();
  dropShared();  // a new shape: its bytes are written anew (a conversion owns its store first)
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::int64_t stride = strideOf(width, format);
  if (stride > std::numeric_limits<int>::max() || stride * height > kMaxBytes) {
    setShape(0, 0, format);
    return false;
  }
  width_ = width;
  height_ = height;
  format_ = format;
  const bool hasPixels = width > 0 && height > 0;
  stride_ = hasPixels ? static_cast<int>(stride) : 0;
  pixels_.resize(hasPixels ? static_cast<std::size_t>(stride * height) : 0);
  pointAtOwn();
  if (format == PixelFormat::Indexed8) {
    if (palette_.size() != 256) palette_ = greyRamp();
  } else {
    palette_.clear();
  }
  return true;
}

bool Bitmap::create(int width, int height, PixelFormat format) {
  const bool made = setShape(width, height, format);
  fillBlack(pixels_.data(), pixels_.size(), format_);
  return made;
}

bool Bitmap::reshape(int width, int height, PixelFormat format) { return setShape(width, height, format); }

bool Bitmap::resize(int width, int height) {
  Bitmap next;
  next.palette_ = palette_;
  if (!next.create(width, height, format_)) {
    *this = std::move(next);
    return false;
  }
  const int rows = std::min(height_, next.height_);
  const std::size_t bytes = static_cast<std::size_t>(std::min(width_, next.width_)) * bytesPerPixel();
  for (int y = 0; y < rows; ++y) std::memcpy(next.row(y), std::as_const(*this).row(y), bytes);
  *this = std::move(next);
  return true;
}

void Bitmap::clear() {
  touch();
  dropShared();
  width_ = height_ = stride_ = 0;
  pixels_.clear();
  pixels_.shrink_to_fit();
  pointAtOwn();
  if (format_ != PixelFormat::Indexed8) palette_.clear();
}

int Bitmap::bytesPerPixel() const { return bytesPerPixelOf(format_); }

std::uint8_t* Bitmap::rowAt(int y) const {
  if (y < 0 || y >= height_ || empty()) return nullptr;
  return data_.load(std::memory_order_relaxed) + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
}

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

void Bitmap::setPalette(std::span<const Color> colors) {
  if (format_ != PixelFormat::Indexed8) return;
  touch();
  palette_.assign(256, 0);
  const std::size_t n = std::min<std::size_t>(colors.size(), 256);
  for (std::size_t i = 0; i < n; ++i) palette_[i] = colors[i] & 0x00FFFFFFu;
}

void Bitmap::convert(PixelFormat format) {
  if (format == format_) return;
  if (convertInPlace(format)) return;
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
  next.setPalette(palette);
  convertPixels(*this, next);
  *this = std::move(next);
}

// The conversions among the 3- and 4-byte layouts, rewritten in the picture's own store: a
// narrower row never starts after the wider row it comes from, so narrowing runs forward and
// widening (after growing the store) runs backward, each pixel read before its place is written.
bool Bitmap::convertInPlace(PixelFormat format) {
  const auto wide = [](PixelFormat f) { return f == PixelFormat::Device || f == PixelFormat::Bgra32; };
  const bool narrowing = wide(format_) && format == PixelFormat::Bgr24;
  const bool widening = format_ == PixelFormat::Bgr24 && wide(format);
  const bool alphaOnly = wide(format_) && wide(format);
  if (!narrowing && !widening && !alphaOnly) return false;
  touch();
  own();  // the bytes are rewritten where they are
  const std::size_t w = static_cast<std::size_t>(width_);
  const std::size_t oldStride = static_cast<std::size_t>(stride_);
  const int rows = height_;
  if (empty()) {
    setShape(width_, height_, format);
    return true;
  }
  if (alphaOnly) {
    // Device and Bgra32 share their bytes but the fourth, which becomes 0xFF either way: Device
    // reads as opaque, and Device stores 0xFF.
    format_ = format;
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 0xFF;
    return true;
  }
  if (narrowing) {
    std::uint8_t* base = pixels_.data();
    setShape(width_, height_, format);  // shrinks the store: its bytes stay where they are
    const std::size_t newStride = static_cast<std::size_t>(stride_);
    for (int y = 0; y < rows; ++y) {
      std::uint8_t* out = base + static_cast<std::size_t>(y) * newStride;
      pixels::packRow(base + static_cast<std::size_t>(y) * oldStride, out, w);
      for (std::size_t x = 3 * w; x < newStride; ++x) out[x] = 0;
    }
    return true;
  }
  if (!setShape(width_, height_, format)) return true;  // too large to widen: left empty
  std::uint8_t* base = pixels_.data();
  const std::size_t newStride = static_cast<std::size_t>(stride_);
  for (int y = rows - 1; y >= 0; --y)
    pixels::unpackRow(base + static_cast<std::size_t>(y) * oldStride, base + static_cast<std::size_t>(y) * newStride, w,
                      0xFF);
  return true;
}

Bitmap Bitmap::converted(PixelFormat format) const {
  Bitmap copy(*this);
  copy.convert(format);
  return copy;
}

}  // namespace platform

/*
 * Turns the bytes of a 32-bit BMP into a Bgra32 picture. The loader finds the resource bytes and
 * hands them to the decoder, which checks the headers, works out where the pixels begin, makes
 * sure that every row lies inside the data, and only then allocates and copies. A refusal at any
 * step gives a null pointer, so a caller gets a complete picture or none.
 */
#include "platform/gfx/bitmap_resource.h"

#include <cstring>
#include <limits>

#include "platform/core/resources.h"

namespace platform {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;  // the smallest header with the fields read here
constexpr std::uint32_t kCompressionNone = 0;  // BI_RGB
constexpr std::uint32_t kMaxColorTable = 256;

// Little-endian reads; the caller has checked that the bytes are there.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t i32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }

bool isFile(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

}  // namespace

std::unique_ptr<Bitmap> decodeBmp32(std::span<const std::uint8_t> bytes) {
  const std::uint64_t size = bytes.size();
  const bool file = isFile(bytes);
  const std::uint64_t infoAt = file ? kFileHeaderSize : 0;
  if (size < infoAt + kInfoHeaderSize) return nullptr;
  const std::uint8_t* info = bytes.data() + infoAt;

  const std::uint32_t headerSize = u32(info);
  const std::int32_t width = i32(info + 4);
  const std::int32_t height = i32(info + 8);
  const std::uint16_t planes = u16(info + 12);
  const std::uint16_t bitCount = u16(info + 14);
  const std::uint32_t compression = u32(info + 16);
  const std::uint32_t colorsUsed = u32(info + 32);
  // Headers longer than 40 bytes pass, with their extra fields unread. The sum is 64-bit, so a
  // huge headerSize cannot wrap round and slip under size.
  if (headerSize < kInfoHeaderSize || infoAt + headerSize > size) return nullptr;
  // The lowest 32-bit height is refused because its negation, 2^31 rows, does not fit the int that
  // create takes.
  if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) return nullptr;
  if (planes != 1 || bitCount != 32 || compression != kCompressionNone || colorsUsed > kMaxColorTable) return nullptr;

  // Where the pixels start: the file header says so; in a packed DIB they follow the header and
  // the optional colour table.
  std::uint64_t pixelsAt;
  if (file) {
    pixelsAt = u32(bytes.data() + 10);
    if (pixelsAt < infoAt + headerSize) return nullptr;
  } else {
    // With a 40-byte header and 2 colours used, the pixels start at 40 + 2 * 4 = 48.
    pixelsAt = std::uint64_t{headerSize} + std::uint64_t{colorsUsed} * 4;
  }
  const bool bottomUp = height > 0;
  const std::int64_t rows = bottomUp ? height : -std::int64_t{height};
  // Rows of 4-byte pixels already end on a 4-byte boundary, so there is no padding to count.
  const std::uint64_t rowBytes = std::uint64_t{static_cast<std::uint32_t>(width)} * 4;
  // The first test keeps size - pixelsAt from wrapping below zero. The product cannot wrap either:
  // rowBytes is below 2^33 and rows below 2^31.
  if (pixelsAt > size || rowBytes * static_cast<std::uint64_t>(rows) > size - pixelsAt) return nullptr;

  auto bitmap = std::make_unique<Bitmap>();
  if (!bitmap->create(width, static_cast<int>(rows), PixelFormat::Bgra32)) return nullptr;
  const std::uint8_t* pixels = bytes.data() + pixelsAt;
  for (std::int64_t y = 0; y < rows; ++y) {
    // Bottom-up data holds the last row first: of 3 rows, y = 0 takes stored row 2.
    const std::int64_t stored = bottomUp ? rows - 1 - y : y;
    std::memcpy(bitmap->row(static_cast<int>(y)), pixels + static_cast<std::uint64_t>(stored) * rowBytes, rowBytes);
  }
  return bitmap;
}

std::unique_ptr<Bitmap> loadBitmapResource(std::string_view name) {
  const std::span<const std::uint8_t> bytes = findResource(name, kResourceBitmap);
  if (bytes.empty()) return nullptr;
  return decodeBmp32(bytes);
}

}  // namespace platform

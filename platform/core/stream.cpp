/*
 * Copies bytes to and from a vector at one position shared by reads and writes.
 */
#include "platform/core/stream.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::size_t MemoryStream::read(void* buffer, std::size_t n) {
  const std::size_t count = std::min(n, bytes_.size() - pos_);
  if (count) std::memcpy(buffer, bytes_.data() + pos_, count);
  pos_ += count;
  return count;
}

std::size_t MemoryStream::write(const void* buffer, std::size_t n) {
  // Grows only by the overhang: 4 bytes at position 8 of 10 make 12.
  if (pos_ + n > bytes_.size()) bytes_.resize(pos_ + n);
  if (n) std::memcpy(bytes_.data() + pos_, buffer, n);
  pos_ += n;
  return n;
}

void MemoryStream::seek(std::int64_t position) {
  // Keeps pos_ within the size, so the subtraction in read cannot wrap.
  pos_ = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, size()));
}

}  // namespace platform

/*
 * Reads and writes share one position, kept between 0 and size_, while the vector's own length
 * serves as the capacity.
 */
#include "runtime/buffer_stream.h"

#include <algorithm>
#include <cstring>

std::size_t BufferStream::read(void* buffer, std::size_t n) {
  const std::size_t count = std::min(n, size_ - pos_);
  if (count) std::memcpy(buffer, bytes_.data() + pos_, count);
  pos_ += count;
  return count;
}

std::size_t BufferStream::write(const void* buffer, std::size_t n) {
  // With limit 10 and position 8, a 5-byte write keeps 2 bytes.
  const std::size_t count = std::min(n, limit_ - std::min(limit_, pos_));
  if (count == 0) return 0;
  const std::size_t end = pos_ + count;
  if (end > bytes_.size()) bytes_.resize(std::max(end, std::min(limit_, bytes_.size() * 2)));
  std::memcpy(bytes_.data() + pos_, buffer, count);
  pos_ = end;
  size_ = std::max(size_, end);
  return count;
}

void BufferStream::seek(std::int64_t position) {
  // Stopping at size() keeps size_ - pos_ in read from wrapping below zero.
  pos_ = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, size()));
}

void BufferStream::reserve(std::size_t n) {
  n = std::min(n, limit_);
  if (n > bytes_.size()) bytes_.resize(n);
}

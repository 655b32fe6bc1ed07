#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/stream.h"

// A memory stream that is emptied and refilled again and again without giving back its storage,
// and that may be capped: bytes written past Limit are dropped. Once its storage has grown to the
// size it needs (or was reserved), writing allocates nothing.
class BufferStream final : public platform::Stream {
 public:
  explicit BufferStream(std::size_t limit = std::numeric_limits<std::size_t>::max()) : limit_(limit) {}

  std::size_t read(void* buffer, std::size_t n) override;
  // Writes at the position; whatever would reach past the limit is dropped. Returns the count kept.
  std::size_t write(const void* buffer, std::size_t n) override;
  std::int64_t size() const override { return static_cast<std::int64_t>(size_); }
  std::int64_t position() const override { return static_cast<std::int64_t>(pos_); }
  void seek(std::int64_t position) override;

  // Size 0, position 0; the storage stays.
  void clear() { size_ = pos_ = 0; }
  // Makes room for n bytes (at most the limit) now, so that later writes up to it allocate nothing.
  void reserve(std::size_t n);

  std::size_t limit() const { return limit_; }
  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;  // storage; bytes beyond size_ are not part of the stream
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::size_t limit_;
};

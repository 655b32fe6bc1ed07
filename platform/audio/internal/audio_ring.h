#pragma once
// The ring between one producer (a decoder thread, or the owner of a push stream) and one consumer
// (the output callback): lock-free, fixed size, never allocating after construction.
#include "platform/core/internal/only_platform.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace platform::audio {

// Samples of 16 bits. Each side owns its index and only reads the other's: the producer publishes
// what it wrote by storing its index with release order, the consumer frees space likewise, so
// neither waits for the other. One slot stays empty to tell full from empty.
class SampleRing {
 public:
  explicit SampleRing(std::size_t capacity)
      : size_(capacity + 1), buffer_(std::make_unique<std::int16_t[]>(size_)) {}
  SampleRing(const SampleRing&) = delete;
  SampleRing& operator=(const SampleRing&) = delete;

  std::size_t capacity() const { return size_ - 1; }

  // Empties the ring. Only while neither side uses it.
  void reset() {
    write_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
  }

  // Producer side: room for this many samples now (more may come as the consumer reads).
  std::size_t space() const {
    const std::size_t w = write_.load(std::memory_order_relaxed);
    const std::size_t r = read_.load(std::memory_order_acquire);
    return (r + size_ - w - 1) % size_;
  }
  // Producer side: copies as many of the samples as fit; returns how many.
  std::size_t write(const std::int16_t* samples, std::size_t count) {
    const std::size_t w = write_.load(std::memory_order_relaxed);
    const std::size_t r = read_.load(std::memory_order_acquire);
    count = std::min(count, (r + size_ - w - 1) % size_);
    const std::size_t first = std::min(count, size_ - w);
    std::memcpy(buffer_.get() + w, samples, first * sizeof(std::int16_t));
    std::memcpy(buffer_.get(), samples + first, (count - first) * sizeof(std::int16_t));
    write_.store((w + count) % size_, std::memory_order_release);
    return count;
  }

  // Consumer side: samples ready now.
  std::size_t available() const {
    const std::size_t r = read_.load(std::memory_order_relaxed);
    const std::size_t w = write_.load(std::memory_order_acquire);
    return (w + size_ - r) % size_;
  }
  // Consumer side: hands at most count ready samples to use(const int16_t*, n), in at most two
  // contiguous runs, then frees them; returns how many were used.
  template <class Use>
  std::size_t read(std::size_t count, Use&& use) {
    const std::size_t r = read_.load(std::memory_order_relaxed);
    const std::size_t w = write_.load(std::memory_order_acquire);
    count = std::min(count, (w + size_ - r) % size_);
    const std::size_t first = std::min(count, size_ - r);
    if (first) use(buffer_.get() + r, first);
    if (count > first) use(buffer_.get(), count - first);
    read_.store((r + count) % size_, std::memory_order_release);
    return count;
  }

 private:
  const std::size_t size_;
  std::unique_ptr<std::int16_t[]> buffer_;
  // Apart, so the two sides do not share a cache line.
  alignas(64) std::atomic<std::size_t> write_{0};
  alignas(64) std::atomic<std::size_t> read_{0};
};

}  // namespace platform::audio

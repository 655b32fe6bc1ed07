#pragma once
// The ring between one producer (a decoder thread, or the owner of a push stream) and one consumer
// (the output callback): lock-free, fixed size, never allocating after construction. A producer
// with nothing else to do sleeps until the consumer frees space.
#include "platform/core/internal/only_platform.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stop_token>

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

  // Producer side: returns once there is space, or at once when there is some already or a stop
  // was requested. The stop's requester must then call wakeProducer; any return may also be early
  // (callers look again).
  void waitForSpace(const std::stop_token& stop) const {
    // Taken first: a read or a wake after this moment ends the wait at once, and a stop requested
    // after the look below is followed by a wake.
    const std::uint32_t seen = reads_.load(std::memory_order_acquire);
    if (space() > 0 || stop.stop_requested()) return;
    reads_.wait(seen, std::memory_order_acquire);
  }
  // Ends a waitForSpace now. Any thread.
  void wakeProducer() {
    reads_.fetch_add(1, std::memory_order_release);
    reads_.notify_one();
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
    if (count) wakeProducer();
    return count;
  }

 private:
  const std::size_t size_;
  std::unique_ptr<std::int16_t[]> buffer_;
  // Apart, so the two sides do not share a cache line.
  alignas(64) std::atomic<std::size_t> write_{0};
  alignas(64) std::atomic<std::size_t> read_{0};
  // Bumped by every read that freed space: what a waiting producer sleeps on. The consumer is the
  // output callback, which must never block: notify_one on a 32-bit atomic is a futex wake on
  // Linux (a system call only while someone waits, and one that never sleeps or locks), where a
  // condition variable would need its mutex in the callback, and a producer that polled instead
  // would wake hundreds of times a second for nothing.
  std::atomic<std::uint32_t> reads_{0};
};

}  // namespace platform::audio

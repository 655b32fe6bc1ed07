#pragma once
// The one-slot "latest frame" mailbox between a media worker (video decoding, camera capture) and
// the main thread. The worker puts each finished frame in the slot, replacing one the main thread
// has not taken yet; the main thread is woken (through the caller's wake function, a queued call)
// only when the slot was empty, so a slow main thread drops frames instead of piling up calls.
// Frames are swapped, never copied: the worker gets back the frame it replaced (or the one the main
// thread returned) to fill next, so a warm mailbox does not allocate.
#include "platform/core/internal/only_platform.h"

#include <mutex>
#include <utility>

namespace platform {

template <typename Frame>
class LatestFrame {
 public:
  // Worker side: swaps `frame` into the slot; `frame` then holds a spare to reuse. Returns true
  // when the slot was empty, i.e. the main thread must be woken to take it.
  bool put(Frame& frame) {
    std::lock_guard lock(mutex_);
    using std::swap;
    if (full_) {
      swap(slot_, frame);  // the untaken frame comes back as the spare
      return false;
    }
    swap(slot_, frame);
    swap(frame, spare_);
    full_ = true;
    return true;
  }

  // Main side: swaps the newest frame into `frame` (its old content goes back as the worker's next
  // spare). False, with `frame` untouched, when the slot is empty.
  bool take(Frame& frame) {
    std::lock_guard lock(mutex_);
    if (!full_) return false;
    using std::swap;
    swap(slot_, frame);
    swap(slot_, spare_);
    full_ = false;
    return true;
  }

  // Drops a frame waiting in the slot (a stop); the next put wakes the main thread again.
  void clear() {
    std::lock_guard lock(mutex_);
    full_ = false;
  }

 private:
  std::mutex mutex_;
  Frame slot_{};
  Frame spare_{};
  bool full_ = false;
};

}  // namespace platform

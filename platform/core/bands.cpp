// Persistent band workers. A picture operation splits its rows or columns in bands several times
// per displayed frame; starting threads for every split costs about as much as a band of a small
// picture, and each new thread starts with cold working memory, so the workers are started once.
//
// Splits come in bursts (two passes of a blur, tile after tile), and waking a sleeping thread
// takes tens of microseconds on a virtual machine, as long as a band of a small picture. So a
// worker that ends its bands watches for the next split for a short while before it sleeps, and
// the caller watches for the workers' bands to end before it sleeps; both yield the processor
// while they watch, so other threads that want it get it.
#include "platform/core/bands.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long a worker watches for the next split, and the caller for the workers' bands, before
// sleeping.
constexpr auto kWorkerWatch = std::chrono::microseconds(300);
constexpr auto kCallerWatch = std::chrono::milliseconds(2);

// Calls done() until it is true or `watch` has passed.
template <class Done>
void watchFor(Clock::duration watch, const Done& done) {
  const Clock::time_point until = Clock::now() + watch;
  while (!done() && Clock::now() < until) std::this_thread::yield();
}

class BandWorkers {
 public:
  BandWorkers() {
    for (int i = 1; i < BandProcessors(); ++i) {
      try {
        threads_.emplace_back([this](const std::stop_token& stop) { serve(stop); });
      } catch (const std::system_error&) {
        break;  // fewer workers; the caller takes their bands
      }
    }
  }

  ~BandWorkers() {
    for (std::jthread& t : threads_) t.request_stop();
    // Through the lock: a worker between its look at the stop and its sleep cannot miss the wake.
    { std::lock_guard lock(mutex_); }
    wake_.notify_all();
    threads_.clear();  // joins
  }

  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  // False when the workers are in use (by another thread, or by this one from inside a band).
  bool run(int count, const BandJob& band) {
    std::unique_lock use(use_, std::try_to_lock);
    if (!use.owns_lock() || threads_.empty()) return false;
    {
      std::lock_guard lock(mutex_);
      job_ = &band;
      count_ = count;
      next_.store(0, std::memory_order_relaxed);
      unfinished_.store(count, std::memory_order_relaxed);
      generation_.store(generation_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    wake_.notify_all();
    take(band, count);
    // Every band done, and no worker still between taking the job and reporting.
    const auto over = [this] {
      return unfinished_.load(std::memory_order_acquire) == 0 && busy_.load(std::memory_order_acquire) == 0;
    };
    watchFor(kCallerWatch, over);
    // Checked again under the lock, where no worker can take the job any more, before the job
    // goes: a worker that took it late would otherwise take bands of the next one.
    std::unique_lock lock(mutex_);
    done_.wait(lock, over);
    job_ = nullptr;
    return true;
  }

 private:
  // Runs the bands not yet taken.
  void take(const BandJob& band, int count) {
    for (int b = next_.fetch_add(1, std::memory_order_relaxed); b < count;
         b = next_.fetch_add(1, std::memory_order_relaxed)) {
      band(b);
      unfinished_.fetch_sub(1, std::memory_order_release);
    }
  }

  void serve(const std::stop_token& stop) {
    // Every job is new to a worker that has just started, also one given before it ran.
    unsigned long seen = 0;
    for (;;) {
      watchFor(kWorkerWatch, [&] { return generation_.load(std::memory_order_acquire) != seen; });
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] {
        return stop.stop_requested() || (job_ != nullptr && generation_.load(std::memory_order_relaxed) != seen);
      });
      if (stop.stop_requested()) return;
      seen = generation_.load(std::memory_order_relaxed);
      const BandJob& band = *job_;
      const int count = count_;
      busy_.fetch_add(1, std::memory_order_relaxed);
      lock.unlock();
      take(band, count);
      busy_.fetch_sub(1, std::memory_order_release);
      // Under the lock, so that a caller between its check and its sleep cannot miss it.
      lock.lock();
      done_.notify_one();
    }
  }

  std::mutex use_;  // held by the one caller whose bands the workers run
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const BandJob* job_ = nullptr;  // the job being split, or none
  int count_ = 0;
  std::atomic<unsigned long> generation_{0};  // one more for every job
  std::atomic<int> next_{0};                  // the next band to take
  std::atomic<int> unfinished_{0};            // bands not yet ended
  std::atomic<int> busy_{0};                  // workers between taking the job and reporting
  std::vector<std::jthread> threads_;
};

}  // namespace

int BandProcessors() {
  static const int processors = [] {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
  }();
  return processors;
}

void RunBands(int count, BandJob band) {
  if (count > 1) {
    static BandWorkers workers;
    if (workers.run(count, band)) return;
  }
  for (int b = 0; b < count; ++b) band(b);
}

}  // namespace platform

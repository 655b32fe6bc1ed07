// Persistent band workers. A picture operation splits its rows or columns in bands several times
// per displayed frame; starting threads for every split costs about as much as a band of a small
// picture, and each new thread starts with cold working memory, so the workers are started once.
#include "platform/bands.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace {

class BandWorkers {
 public:
  BandWorkers() {
    for (int i = 1; i < BandProcessors(); ++i) {
      try {
        threads_.emplace_back([this] { serve(); });
      } catch (const std::system_error&) {
        break;  // fewer workers; the caller takes their bands
      }
    }
  }

  ~BandWorkers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  // False when the workers are in use (by another thread, or by this one from inside a band).
  bool run(int count, const BandJob& band) {
    std::unique_lock use(use_, std::try_to_lock);
    if (!use.owns_lock() || threads_.empty()) return false;
    std::unique_lock lock(mutex_);
    job_ = &band;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    finished_ = 0;
    ++generation_;
    lock.unlock();
    wake_.notify_all();
    const int mine = take(band, count);
    lock.lock();
    finished_ += mine;
    // Every band done, and no worker still between taking a band number and reporting.
    done_.wait(lock, [this] { return finished_ == count_ && busy_ == 0; });
    job_ = nullptr;
    return true;
  }

 private:
  // Runs the bands not yet taken; returns how many this thread ran.
  int take(const BandJob& band, int count) {
    int ran = 0;
    for (int b = next_.fetch_add(1, std::memory_order_relaxed); b < count;
         b = next_.fetch_add(1, std::memory_order_relaxed)) {
      band(b);
      ++ran;
    }
    return ran;
  }

  void serve() {
    std::unique_lock lock(mutex_);
    // Every job is new to a worker that has just started, also one given before it ran.
    unsigned long seen = 0;
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || (job_ != nullptr && generation_ != seen); });
      if (stopping_) return;
      seen = generation_;
      const BandJob& band = *job_;
      const int count = count_;
      ++busy_;
      lock.unlock();
      const int ran = take(band, count);
      lock.lock();
      finished_ += ran;
      --busy_;
      if (finished_ == count_ && busy_ == 0) done_.notify_one();
    }
  }

  std::mutex use_;  // held by the one caller whose bands the workers run
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const BandJob* job_ = nullptr;
  int count_ = 0;
  int finished_ = 0;
  int busy_ = 0;
  unsigned long generation_ = 0;
  bool stopping_ = false;
  std::atomic<int> next_{0};
  std::vector<std::thread> threads_;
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

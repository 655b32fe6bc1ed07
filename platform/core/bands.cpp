// Persistent band workers. A picture operation splits its rows or columns in bands several times
// per displayed frame; starting threads for every split costs about as much as a band of a small
// picture, and each new thread starts with cold working memory, so the workers are started once.
//
// Splits come in bursts (two passes of a blur, tile after tile), and waking a sleeping thread
// takes tens of microseconds on a virtual machine, as long as a band of a small picture. So a
// worker that ran a band watches for the next split for a short while before it sleeps, and the
// caller watches for the workers' bands to end before it sleeps; both yield the processor while
// they watch, so other threads that want it get it. A worker's watch starts when all bands of
// its split have ended, since the next split cannot come before: one that ended its band early
// would otherwise have slept through the end of a long pass and been woken for the next (large
// blurs took a tenth longer). Watching costs as much processor time as working, so no more
// workers watch than the splits keep busy: a split wakes only the workers its bands need, and a
// worker that found every band taken sleeps at once.
//
// Workers take bands without a lock: one lock taken by every worker at every split queued them
// up, and the late ones then found their bands taken. The lock is only for sleeping and waking.
#include "platform/core/bands.h"

#include <algorithm>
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

// How long a worker that ran a band watches for the next split once its split has ended, and how
// long the caller watches for the workers' bands to end (and a worker for the rest of its split's
// bands), before sleeping. A worker's watch of 50 us saved little processor time in the program
// and let the workers fall asleep between the splits of many short bands, whose wakes then made
// each split longer still (a 228 x 128 blur in 15 bands took 250 us instead of 33 us).
constexpr auto kWorkerWatch = std::chrono::microseconds(300);
constexpr auto kCallerWatch = std::chrono::milliseconds(2);

// Calls done() until it is true or `watch` has passed.
template <class Done>
void watchFor(Clock::duration watch, const Done& done) {
  const Clock::time_point until = Clock::now() + watch;
  while (!done() && Clock::now() < until) std::this_thread::yield();
}

// One split, on the caller's stack while its call lasts.
struct Split {
  const BandJob& band;
  const int count;
  const unsigned long generation;
  std::atomic<int> next;        // the next band to take
  std::atomic<int> unfinished;  // bands not yet ended
};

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
    Split split{band, count, generation_.load(std::memory_order_relaxed) + 1, {0}, {count}};
    const int workers = static_cast<int>(threads_.size());
    const int watching = watching_.load(std::memory_order_relaxed);
    {
      // Under the lock: a worker between its look at the generation and its sleep cannot miss it.
      std::lock_guard lock(mutex_);
      split_.store(&split, std::memory_order_seq_cst);
      generation_.store(split.generation, std::memory_order_release);
    }
    // Workers for the bands beyond this thread's first, less those watching, which come anyway.
    // A guess (a watcher may be just falling asleep): the bands nobody came for run here.
    const int wake = std::min(count - 1, workers) - watching;
    if (wake > 0 && wake >= workers - watching) {
      wake_.notify_all();
    } else {
      for (int i = 0; i < wake; ++i) wake_.notify_one();
    }
    take(split, false);
    const auto ended = [&split] { return split.unfinished.load(std::memory_order_acquire) == 0; };
    watchFor(kCallerWatch, ended);
    if (!ended()) {
      std::unique_lock lock(mutex_);
      done_.wait(lock, ended);
    }
    // The split goes: a worker that looks from now on finds none, and the caller waits for those
    // that found it to leave it. Sequentially consistent with the workers' look, so that either
    // the caller sees a worker looking or the worker sees the split gone.
    split_.store(nullptr, std::memory_order_seq_cst);
    const auto left = [this] { return looking_.load(std::memory_order_seq_cst) == 0; };
    watchFor(kCallerWatch, left);
    if (!left()) {
      std::unique_lock lock(mutex_);
      done_.wait(lock, left);
    }
    return true;
  }

 private:
  // Runs the bands of the split not yet taken; whether there was one. The worker that ends the
  // last band tells the caller, which may be sleeping.
  bool take(Split& split, bool worker) {
    bool took = false;
    for (int b = split.next.fetch_add(1, std::memory_order_relaxed); b < split.count;
         b = split.next.fetch_add(1, std::memory_order_relaxed)) {
      split.band(b);
      took = true;
      if (split.unfinished.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        ended_.store(split.generation, std::memory_order_release);
        if (worker) {
          std::lock_guard lock(mutex_);
          done_.notify_one();
        }
      }
    }
    return took;
  }

  void serve(const std::stop_token& stop) {
    // Every split is new to a worker that has just started, also one given before it ran.
    unsigned long seen = 0;
    bool watch = false;  // whether this worker ran a band of the last split it looked at
    const auto fresh = [&] { return generation_.load(std::memory_order_acquire) != seen; };
    for (;;) {
      if (watch) {
        watching_.fetch_add(1, std::memory_order_relaxed);
        watchFor(kCallerWatch, [&] { return ended_.load(std::memory_order_acquire) == seen || fresh(); });
        watchFor(kWorkerWatch, fresh);
        watching_.fetch_sub(1, std::memory_order_relaxed);
      }
      if (!fresh()) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop.stop_requested() || fresh(); });
        if (stop.stop_requested()) return;
      }
      seen = generation_.load(std::memory_order_acquire);
      looking_.fetch_add(1, std::memory_order_seq_cst);
      Split* split = split_.load(std::memory_order_seq_cst);  // this one, a newer one or none
      watch = false;
      if (split != nullptr) {
        seen = split->generation;
        watch = take(*split, true);
      }
      if (looking_.fetch_sub(1, std::memory_order_seq_cst) == 1) {
        std::lock_guard lock(mutex_);
        done_.notify_one();
      }
    }
  }

  std::mutex use_;  // held by the one caller whose bands the workers run
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::atomic<Split*> split_{nullptr};        // the split being run, or none
  std::atomic<unsigned long> generation_{0};  // one more for every split
  std::atomic<unsigned long> ended_{0};       // the last split whose bands have all ended
  std::atomic<int> watching_{0};              // workers watching for the next split
  std::atomic<int> looking_{0};               // workers between their look at split_ and leaving it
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

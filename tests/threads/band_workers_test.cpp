// The band workers: every band of a split runs once and has ended when the split returns, also
// with several threads splitting at once and with a split from inside a band; the workers really
// share the bands, as many as a split has (this program also runs under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/bands.h"

namespace {

using platform::BandProcessors;
using platform::RunBands;

TEST(BandWorkers, EveryBandRunsOnceAndHasEndedOnReturn) {
  for (int count : {0, 1, 2, 3, BandProcessors(), BandProcessors() + 1, 17, 1000}) {
    std::vector<int> runs(static_cast<std::size_t>(count), 0);  // each band writes its own item
    RunBands(count, [&runs](int b) { ++runs[static_cast<std::size_t>(b)]; });
    for (int b = 0; b < count; ++b) EXPECT_EQ(1, runs[static_cast<std::size_t>(b)]) << "band " << b << " of " << count;
  }
}

TEST(BandWorkers, TheBandsOfASplitRunAtOnce) {
  const int processors = BandProcessors();
  if (processors < 2) GTEST_SKIP() << "one processor: the bands run one after another";
  // A split wakes only the workers its bands need, and a worker that found no band sleeps: so
  // splits smaller than the workers follow larger ones and the other way round, one right after
  // another. Each band waits (at most 10 s) for all bands of its split to start: with a worker
  // too few, one would wait in vain.
  const int counts[] = {2, processors, 2, 3, processors, processors / 2 + 1, 2, processors, processors - 1, 2};
  for (const int count : counts) {
    std::atomic<int> started{0};
    std::vector<int> sawAll(static_cast<std::size_t>(count), 0);  // each band writes its own item
    RunBands(count, [&](int b) {
      ++started;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (started < count && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      sawAll[static_cast<std::size_t>(b)] = started == count ? 1 : 0;
    });
    EXPECT_EQ(std::vector<int>(static_cast<std::size_t>(count), 1), sawAll) << count << " bands";
  }
}

TEST(BandWorkers, SeveralThreadsSplittingAtOnce) {
  constexpr int kThreads = 4, kCalls = 300, kBands = 8;
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t) {
    callers.emplace_back([&wrong] {
      for (int call = 0; call < kCalls; ++call) {
        int sums[kBands] = {};
        RunBands(kBands, [&sums, call](int b) { sums[b] = call + b; });
        for (int b = 0; b < kBands; ++b)
          if (sums[b] != call + b) ++wrong;
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(0, wrong.load());
}

TEST(BandWorkers, ManyShortSplitsInARow) {
  // Splits one right after another, as a frame's tiles make them: a worker that took a split
  // late must not take a band of the next one.
  int wrong = 0;
  for (int call = 0; call < 20000; ++call) {
    int ran[3] = {-1, -1, -1};
    RunBands(3, [&ran, call](int b) { ran[b] = call; });
    for (int b = 0; b < 3; ++b)
      if (ran[b] != call) ++wrong;
  }
  EXPECT_EQ(0, wrong);
}

TEST(BandWorkers, ASplitFromInsideABandRunsWhole) {
  std::atomic<int> inner{0};
  std::vector<int> outer(4, 0);
  RunBands(4, [&](int b) {
    RunBands(5, [&inner](int) { ++inner; });
    outer[static_cast<std::size_t>(b)] = 1;
  });
  EXPECT_EQ(20, inner.load());
  EXPECT_EQ(std::vector<int>(4, 1), outer);
}

}  // namespace

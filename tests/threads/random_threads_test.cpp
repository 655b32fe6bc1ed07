// The one random sequence drawn from several threads at once: no step lost, none drawn twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

#include "elements/flow/THIRandom.h"
#include "tests/support/reference_random.h"

namespace {

class RandomThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override { random_sequence::restart(); }
  void TearDown() override { random_sequence::restart(); }
};

// The threads start together at a latch so that their draws really overlap. Every seed of the
// reference sequence is drawn exactly once across all threads, and the sequence ends where the
// reference does.
TEST_F(RandomThreadsTest, DrawsFromSeveralThreadsLoseNoStepAndRepeatNone) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 20000;
  std::vector<std::vector<std::uint32_t>> drawn(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      drawn[t].reserve(kPerThread);
      start.arrive_and_wait();
      for (int i = 0; i < kPerThread; ++i)
        drawn[t].push_back(static_cast<std::uint32_t>(random_sequence::nextFraction() * 4294967296.0));
    });
  for (std::thread& th : threads) th.join();

  std::vector<std::uint32_t> all;
  for (const auto& d : drawn) all.insert(all.end(), d.begin(), d.end());
  std::sort(all.begin(), all.end());
  probes::ReferenceSequence ref{random_sequence::kStartSeed};
  std::vector<std::uint32_t> expected;
  for (int i = 0; i < kThreads * kPerThread; ++i)
    expected.push_back(static_cast<std::uint32_t>(ref.nextFraction() * 4294967296.0));
  std::sort(expected.begin(), expected.end());
  const auto diff = std::mismatch(all.begin(), all.end(), expected.begin());
  EXPECT_TRUE(diff.first == all.end()) << "seed " << *diff.first << " drawn where " << *diff.second
                                       << " was due (sorted)";
  EXPECT_EQ(random_sequence::seed(), ref.seed);
}

}  // namespace

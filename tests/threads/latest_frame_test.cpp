// The one-slot frame mailbox between a media worker and the main thread.
#include "platform/core/internal/latest_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

using Frame = std::vector<int>;

TEST(LatestFrameTest, WakesOnlyWhenEmptyAndKeepsTheNewest) {
  platform::LatestFrame<Frame> box;
  Frame frame{1};
  EXPECT_TRUE(box.put(frame));   // empty: wake
  frame = {2};
  EXPECT_FALSE(box.put(frame));  // still untaken: no second wake, frame 1 comes back
  EXPECT_EQ(frame, Frame{1});
  Frame got;
  ASSERT_TRUE(box.take(got));
  EXPECT_EQ(got, Frame{2});
  EXPECT_FALSE(box.take(got));
  EXPECT_EQ(got, Frame{2});      // an empty take leaves the frame alone
  frame = {3};
  EXPECT_TRUE(box.put(frame));   // emptied: wakes again
  box.clear();
  EXPECT_FALSE(box.take(got));
  frame = {4};
  EXPECT_TRUE(box.put(frame));   // a cleared slot wakes again
}

// A producer racing a consumer: the consumer sees frames in order, never one twice, every wake
// finds a frame, and the frames' stores circulate instead of being made anew.
TEST(LatestFrameTest, ProducerAndConsumerSwapStoresInOrder) {
  platform::LatestFrame<Frame> box;
  constexpr int kFrames = 20000;
  std::atomic<int> wakes{0};
  std::set<const int*> stores;
  std::thread producer([&] {
    Frame frame;
    for (int i = 1; i <= kFrames; ++i) {
      frame.assign(64, i);  // reuses the store once it is large enough
      if (box.put(frame)) wakes.fetch_add(1);
    }
  });
  Frame got;
  int last = 0, taken = 0;
  while (last < kFrames) {
    if (!box.take(got)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(got.size(), 64u);
    ASSERT_GT(got[0], last);
    last = got[0];
    ++taken;
    stores.insert(got.data());
  }
  producer.join();
  EXPECT_EQ(wakes.load(), taken);
  EXPECT_LE(stores.size(), 4u);
}

}  // namespace

// The virtual clock: timers tick at their moments, in the order they were made; a worker's sleep
// ends when the clock passes its end and not before; and the clock settles only once every worker
// waits again, with whatever it handed to the main thread run. The whole process runs on it (there
// is no way back), so these tests share a program of their own with the rendered output's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/timer.h"
#include "platform/core/worker.h"

namespace {

using namespace std::chrono_literals;
using platform::ClockTime;
using platform::clockNow;

class VirtualClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::useVirtualClock();
    start = clockNow();  // each test goes on from where the last one left the clock
  }
  void advanceTo(ClockTime sinceStart) { platform::advanceClock(start + sinceStart); }
  ClockTime since() const { return clockNow() - start; }

  ClockTime start{0};
};

TEST_F(VirtualClockTest, TimersTickAtTheirMomentsInTheOrderTheyWereMade) {
  std::vector<std::string> ticks;
  platform::Timer a, b;
  a.setInterval(30);
  b.setInterval(20);
  a.setOnTick([&] { ticks.push_back("a@" + std::to_string(since() / 1ms)); });
  b.setOnTick([&] { ticks.push_back("b@" + std::to_string(since() / 1ms)); });
  b.setEnabled(true);
  a.setEnabled(true);
  advanceTo(59ms);
  EXPECT_EQ(ticks, (std::vector<std::string>{"b@20", "a@30", "b@40"}));
  // At 60 ms both are due: the one made first ticks first, whichever was started first.
  advanceTo(60ms);
  EXPECT_EQ(ticks.back(), "b@60");
  EXPECT_EQ(ticks[ticks.size() - 2], "a@60");
  EXPECT_EQ(a.tickCount(), 2u);
  EXPECT_EQ(b.tickCount(), 3u);
}

TEST_F(VirtualClockTest, ANewIntervalStartsThePeriodOverAndADisabledTimerIsSilent) {
  std::vector<long> at;
  platform::Timer t;
  t.setInterval(100);
  t.setOnTick([&] { at.push_back(since() / 1ms); });
  t.setEnabled(true);
  advanceTo(150ms);
  t.setInterval(40);  // from 150 ms on
  advanceTo(240ms);
  EXPECT_EQ(at, (std::vector<long>{100, 190, 230}));
  t.setEnabled(false);
  advanceTo(400ms);
  EXPECT_EQ(at.size(), 3u);
  // Below the minimum period: every 10 ms.
  t.setInterval(1);
  t.setEnabled(true);
  advanceTo(430ms);
  EXPECT_EQ(at, (std::vector<long>{100, 190, 230, 410, 420, 430}));
}

TEST_F(VirtualClockTest, ATickThatStopsOrDestroysItsTimerIsItsLast) {
  int ticks = 0;
  auto t = std::make_unique<platform::Timer>();
  t->setInterval(10);
  t->setOnTick([&] {
    if (++ticks == 2) t.reset();
  });
  t->setEnabled(true);
  advanceTo(100ms);
  EXPECT_EQ(ticks, 2);
}

TEST_F(VirtualClockTest, AWorkersSleepEndsWhenTheClockPassesItsEnd) {
  std::atomic<int> woke{0};
  std::vector<long> seen;  // written by the worker, read once it sleeps again (the clock settled)
  platform::Worker worker([&](const std::stop_token& stop) {
    while (platform::sleepFor(stop, 30ms)) {
      seen.push_back(static_cast<long>(since() / 1ms));
      ++woke;
    }
  });
  advanceTo(29ms);
  EXPECT_EQ(woke.load(), 0);
  advanceTo(95ms);
  // Each wake at its own moment, however long the machine took to run the worker.
  EXPECT_EQ(woke.load(), 3);
  EXPECT_EQ(seen, (std::vector<long>{30, 60, 90}));
  worker.requestStop();
}

TEST_F(VirtualClockTest, TheClockSettlesOnlyOnceTheWorkersCallsToTheMainThreadHaveRun) {
  std::vector<std::string> order;  // main thread only
  platform::Timer t;
  t.setInterval(50);
  t.setOnTick([&] { order.push_back("tick@" + std::to_string(since() / 1ms)); });
  t.setEnabled(true);
  platform::Worker worker([&](const std::stop_token& stop) {
    // A worker that hands work over, slowly, then sleeps: every step lands before the next moment.
    for (int i = 0; i < 3 && !stop.stop_requested(); ++i) {
      std::this_thread::sleep_for(20ms);  // the machine's time: the clock waits for it
      platform::postToMain([&order, i] { order.push_back("post" + std::to_string(i)); });
      platform::runOnMainAndWait([&order, i] { order.push_back("call" + std::to_string(i)); }, stop);
      if (!platform::sleepFor(stop, 40ms)) return;
    }
  });
  advanceTo(130ms);
  EXPECT_EQ(order, (std::vector<std::string>{"post0", "call0", "post1", "call1", "tick@50", "post2", "call2",
                                             "tick@100"}));
  worker.requestStop();
}

}  // namespace

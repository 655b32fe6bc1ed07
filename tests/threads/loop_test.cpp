#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/core/loop.h"
#include "platform/core/worker.h"
#include "tests/support/test_support.h"

using namespace std::chrono_literals;

namespace {
using test_support::kStateCeiling;

// Calls reach the main thread in the order each thread queued them, and none is lost.
TEST(PostToMain, KeepsEachThreadsOrderAndRunsOnTheMainThread) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 500;
  std::vector<std::vector<int>> seen(kThreads);  // touched only on the main thread
  std::atomic<int> offMain{0};
  int total = 0;

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCalls; ++i)
        platform::postToMain([&, t, i] {
          if (!platform::isMainThread()) ++offMain;
          seen[t].push_back(i);
          ++total;
        });
    });
  for (std::thread& th : threads) th.join();

  ASSERT_TRUE(test_support::runLoopUntil([&] { return total == kThreads * kCalls; }, kStateCeiling));
  EXPECT_EQ(offMain.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kCalls)) << "thread " << t;
    for (int i = 0; i < kCalls; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}

// A call queued on the main thread itself waits for the loop, behind the calls queued before it.
TEST(PostToMain, FromTheMainThreadRunsLaterInOrder) {
  std::vector<int> order;
  platform::postToMain([&] { order.push_back(1); });
  platform::postToMain([&] { order.push_back(2); });
  order.push_back(0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return order.size() == 3; }, kStateCeiling));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(RunOnMainAndWait, RunsOnTheMainThreadWhileTheWorkerWaits) {
  std::stop_source stop;
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> returned{false};
  std::atomic<bool> result{false};
  std::thread worker([&] {
    result = platform::runOnMainAndWait([&] { ranOnMain = platform::isMainThread(); }, stop.get_token());
    returned = true;
  });
  ASSERT_TRUE(test_support::runLoopUntil([&] { return returned.load(); }, kStateCeiling));
  worker.join();
  EXPECT_TRUE(result.load());
  EXPECT_TRUE(ranOnMain.load());
}

// The main thread stops a worker that waits for it, without running its loop: the worker's wait
// ends, and the call it had queued never runs, not even when the loop gets to it later.
TEST(RunOnMainAndWait, StopEndsTheWaitAndDropsTheQueuedCall) {
  std::stop_source stop;
  std::atomic<bool> ran{false};
  std::atomic<bool> result{true};
  const std::size_t queued = platform::queuedMainCalls();
  std::thread worker([&] { result = platform::runOnMainAndWait([&] { ran = true; }, stop.get_token()); });
  EXPECT_TRUE(test_support::waitWithoutLoop([&] { return platform::queuedMainCalls() > queued; }));
  stop.request_stop();
  worker.join();  // the main thread waits here for a worker that was waiting for it
  EXPECT_FALSE(result.load());

  test_support::runLoopFor(50ms);
  EXPECT_FALSE(ran.load());
}

// A call the main thread has begun is finished by the main thread, even when the stop ends the
// worker's wait in the middle of it (the call itself stops and joins the worker).
TEST(RunOnMainAndWait, StopDuringTheCallLetsItFinishOnTheMainThread) {
  std::stop_source stop;
  std::atomic<bool> result{true};
  bool finished = false;
  std::unique_ptr<std::thread> worker;
  worker = std::make_unique<std::thread>([&] {
    result = platform::runOnMainAndWait(
        [&] {
          stop.request_stop();
          worker->join();
          finished = true;
        },
        stop.get_token());
  });
  ASSERT_TRUE(test_support::runLoopUntil([&] { return finished; }, kStateCeiling));
  EXPECT_FALSE(result.load());
}

TEST(RunOnMainAndWait, AlreadyStoppedOrOnTheMainThread) {
  std::stop_source stopped;
  stopped.request_stop();
  bool ran = false;
  EXPECT_FALSE(platform::runOnMainAndWait([&] { ran = true; }, stopped.get_token()));
  EXPECT_FALSE(ran);

  std::stop_source live;
  EXPECT_TRUE(platform::runOnMainAndWait([&] { ran = true; }, live.get_token()));  // at once, no loop needed
  EXPECT_TRUE(ran);
}

TEST(SleepFor, StopWakesALongSleep) {
  std::stop_source stop;
  std::atomic<bool> sleeping{false};
  bool slept = true;
  std::thread sleeper([&] {
    sleeping = true;
    slept = platform::sleepFor(stop.get_token(), std::chrono::minutes(10));
  });
  while (!sleeping) std::this_thread::yield();
  stop.request_stop();
  sleeper.join();
  EXPECT_FALSE(slept);
  EXPECT_FALSE(platform::sleepFor(stop.get_token(), 1min));  // stays requested
  EXPECT_TRUE(platform::sleepFor(std::stop_source().get_token(), 1ms));
  EXPECT_TRUE(platform::sleepFor(std::stop_token(), 1ms));  // a token no source can stop
}

TEST(Worker, RunningUntilTheBodyReturnsAndStopWakesIt) {
  std::atomic<bool> release{false};
  platform::Worker finite([&](const std::stop_token&) {
    while (!release) std::this_thread::yield();
  });
  EXPECT_TRUE(finite.running());
  release = true;
  finite.stop();
  EXPECT_FALSE(finite.running());

  std::atomic<int> wokeEarly{-1};
  {
    platform::Worker sleeper([&](const std::stop_token& stop) { wokeEarly = platform::sleepFor(stop, 10min) ? 0 : 1; });
  }  // the destructor requests the stop and joins
  EXPECT_EQ(wokeEarly.load(), 1);
}

// A body whose work frees its own worker: the thread cannot join itself, finishes alone.
TEST(Worker, BodyFreeingItsOwnWorker) {
  std::unique_ptr<platform::Worker> slot;
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  std::mutex slotMutex;
  slotMutex.lock();
  slot = std::make_unique<platform::Worker>([&](const std::stop_token& stop) {
    {
      std::lock_guard lock(slotMutex);  // wait until the slot is filled
      started = true;
      slot.reset();
    }
    done = !platform::sleepFor(stop, 10min);  // the request made by freeing it still reaches the body
  });
  slotMutex.unlock();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return done.load(); }, kStateCeiling));
  EXPECT_TRUE(started.load());
}

TEST(Loop, QuitLoopEndsRunLoopWithItsCode) {
  // Asked for before the loop runs, and from another thread: still ends it.
  std::thread([] { platform::quitLoop(7); }).join();
  EXPECT_EQ(platform::runLoop(), 7);
  platform::quitLoop(3);
  EXPECT_EQ(platform::runLoop(), 3);
}

}  // namespace

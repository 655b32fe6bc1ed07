#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "elements/flow/THIThread.h"
#include "platform/core/loop.h"
#include "tests/support/test_support.h"

using namespace std::chrono_literals;

namespace {
using test_support::kStateCeiling;
using test_support::waitWithoutLoop;

// A number per thread that is never reused (thread ids may be, once a thread has ended).
int threadSerial() {
  static std::atomic<int> next{1};
  thread_local const int serial = next++;
  return serial;
}

// Records cycles and synchronised cycles from any thread, in order.
class CycleProbe : public TElement {
 public:
  struct Entry {
    std::string what;
    int thread;
    bool onMain;
  };

  void doCycle(TData&, std::uint16_t) {
    record("cycle");
    ++cycles;
    if (OnCycle) OnCycle();
  }
  void doSync(TData&, std::uint16_t) {
    record("sync");
    ++syncs;
    if (OnSync) OnSync();
  }

  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

  std::atomic<int> cycles{0};
  std::atomic<int> syncs{0};
  std::function<void()> OnCycle;  // set before the run starts
  std::function<void()> OnSync;

 private:
  void record(const char* what) {
    std::lock_guard lock(mutex_);
    entries_.push_back({what, threadSerial(), platform::isMainThread()});
  }
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenGate(); }
  void TearDown() override {
    thread.reset();  // halts before the probe goes
    CloseGate();
  }

  THIThread& make(std::int32_t pause, std::uint8_t once, bool sync = false) {
    thread = std::make_unique<THIThread>();
    thread->Pause = pause;
    thread->Once = once;
    thread->onCycle = to<&CycleProbe::doCycle>(&probe);
    if (sync) thread->onCycleSync = to<&CycleProbe::doSync>(&probe);
    return *thread;
  }
  bool workerRunning() { return thread->isRunning(); }

  CycleProbe probe;
  std::unique_ptr<THIThread> thread;
  TData none;
};

// Once 1: a run while the cycle is still pending is ignored; once the worker has ended, the next
// run gives the next cycle.
TEST_F(ThreadTest, OnceIgnoresARunWhileTheCycleIsPending) {
  THIThread& t = make(5, 1);
  std::atomic<bool> release{false};
  probe.OnCycle = [&] { waitWithoutLoop([&] { return release.load(); }); };
  t.doRun(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return probe.cycles == 1; }, kStateCeiling));
  t.doRun(none, 0);  // the first worker is still in its cycle
  release = true;
  ASSERT_TRUE(test_support::runLoopUntil([&] { return !workerRunning(); }, kStateCeiling));
  test_support::runLoopFor(30ms);
  EXPECT_EQ(probe.cycles, 1);

  t.doRun(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return probe.cycles == 2 && !workerRunning(); }, kStateCeiling));
  EXPECT_EQ(probe.cycles, 2);
}

// onCycle fires on the worker; onCycleSync on the main thread, and the worker waits for it before
// its next cycle, so the two strictly alternate.
TEST_F(ThreadTest, CycleOnTheWorkerSyncOnTheMainThread) {
  THIThread& t = make(1, 0, true);
  t.doRun(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return probe.syncs >= 5; }, kStateCeiling));
  t.doHalt(none, 0);
  EXPECT_EQ(t.Worker, nullptr);

  const std::vector<CycleProbe::Entry> log = probe.entries();
  ASSERT_GE(log.size(), 10u);
  const int worker = log[0].thread;
  for (std::size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    if (i % 2 == 0) {
      EXPECT_EQ(log[i].what, "cycle");
      EXPECT_FALSE(log[i].onMain);
      EXPECT_EQ(log[i].thread, worker);
    } else {
      EXPECT_EQ(log[i].what, "sync");
      EXPECT_TRUE(log[i].onMain);
    }
  }
}

// A run while the worker loops: ignored, or the worker is replaced by a new one.
TEST_F(ThreadTest, RunWhileRunningRestartsOnlyWhenAsked) {
  for (std::uint8_t restart : {0, 1}) {
    SCOPED_TRACE(int(restart));
    CycleProbe p;
    THIThread t;  // declared after its probe: halted before the probe goes
    t.Pause = 1;
    t.RestartWhileRunning = restart;
    t.onCycle = to<&CycleProbe::doCycle>(&p);
    t.doRun(none, 0);
    ASSERT_TRUE(test_support::runLoopUntil([&] { return p.cycles >= 3; }, kStateCeiling));
    const int first = p.entries().front().thread;
    t.doRun(none, 0);
    const std::size_t from = p.entries().size();
    ASSERT_TRUE(test_support::runLoopUntil([&] { return p.entries().size() >= from + 3; }, kStateCeiling));
    t.doHalt(none, 0);
    const std::vector<CycleProbe::Entry> log = p.entries();
    for (std::size_t i = from; i < log.size(); ++i)
      EXPECT_EQ(log[i].thread == first, restart == 0) << "cycle " << i;
  }
}

// Setting Stop ends the run after the cycle that set it; the next run starts afresh.
TEST_F(ThreadTest, StopEndsTheRunAfterItsCycle) {
  THIThread& t = make(1, 0);
  probe.OnCycle = [&] {
    if (probe.cycles == 3) t.Stop = 1;
  };
  t.doRun(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return !workerRunning(); }, kStateCeiling));
  EXPECT_EQ(probe.cycles, 3);
  probe.OnCycle = nullptr;  // the worker has ended: nothing reads it now
  t.Once = 1;
  t.doRun(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return !workerRunning(); }, kStateCeiling));
  EXPECT_EQ(probe.cycles, 4);
}

// The main thread halts a worker that is waiting for it (the main thread runs no loop meanwhile):
// the worker gives up its wait, doHalt returns, and the synchronised cycle never comes.
TEST_F(ThreadTest, HaltWhileTheWorkerWaitsForTheMainThread) {
  THIThread& t = make(0, 0, true);
  const std::size_t queued = platform::queuedMainCalls();
  t.doRun(none, 0);
  // The worker's cycle has handed its synchronised half to the main thread and waits for it.
  ASSERT_TRUE(waitWithoutLoop([&] { return probe.cycles == 1 && platform::queuedMainCalls() > queued; }));
  t.doHalt(none, 0);
  EXPECT_EQ(t.Worker, nullptr);
  test_support::runLoopFor(50ms);
  EXPECT_EQ(probe.syncs, 0);
  EXPECT_EQ(probe.cycles, 1);
}

// The same from inside onCycleSync: the main thread halts the worker that waits for it to finish.
TEST_F(ThreadTest, HaltFromOnCycleSync) {
  THIThread& t = make(0, 0, true);
  probe.OnSync = [&] { t.doHalt(none, 0); };
  t.doRun(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return t.Worker == nullptr; }, kStateCeiling));
  test_support::runLoopFor(50ms);
  EXPECT_EQ(probe.cycles, 1);
  EXPECT_EQ(probe.syncs, 1);
}

// Halting wakes the worker from its pause: no cycle, no wait for the pause to end.
TEST_F(ThreadTest, HaltDuringThePause) {
  THIThread& t = make(600000, 1);
  t.doRun(none, 0);
  t.doHalt(none, 0);
  EXPECT_EQ(t.Worker, nullptr);
  EXPECT_EQ(probe.cycles, 0);
  t.doHalt(none, 0);  // nothing to halt
}

TEST_F(ThreadTest, DestructorHaltsARunningLoop) {
  make(1, 0).doRun(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return probe.cycles >= 3; }, kStateCeiling));
  thread.reset();
  const int cycles = probe.cycles;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(probe.cycles, cycles);
}

// onCycle starting the element again (RestartWhileRunning 1) frees the worker it runs on.
TEST_F(ThreadTest, RunFromItsOwnCycle) {
  THIThread& t = make(1, 1);
  t.RestartWhileRunning = 1;
  probe.OnCycle = [&] {
    if (probe.cycles < 4) t.doRun(none, 0);
  };
  t.doRun(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return probe.cycles == 4 && !workerRunning(); }, kStateCeiling));
  test_support::runLoopFor(30ms);
  EXPECT_EQ(probe.cycles, 4);
  std::vector<int> threads;
  for (const CycleProbe::Entry& e : probe.entries()) threads.push_back(e.thread);
  for (std::size_t i = 1; i < threads.size(); ++i) EXPECT_NE(threads[i], threads[i - 1]);
}

// Without a pause a fresh worker's first cycle may come before the run that started it (here on
// the main thread) has finished. A run from that cycle must still give its own cycle: the late end
// of the first run must not stop the newer worker. Many rounds, as the moment is a narrow one.
TEST_F(ThreadTest, ARunFromTheFirstCycleOfAFreshWorkerIsKept) {
  for (int round = 0; round < 3000; ++round) {
    THIThread& t = make(0, 1);
    probe.cycles = 0;
    t.RestartWhileRunning = 1;
    probe.OnCycle = [&] {
      if (probe.cycles < 2) t.doRun(none, 0);
    };
    t.doRun(none, 0);
    ASSERT_TRUE(test_support::runLoopUntil([&] { return probe.cycles == 2 && !workerRunning(); }, 60s))
        << "round " << round << ": " << probe.cycles << " cycles";
  }
}

// With the gate closed the worker still cycles, but its events reach nobody.
TEST_F(ThreadTest, ClosedGateFiresNothing) {
  THIThread& t = make(0, 1, true);
  CloseGate();
  t.doRun(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return !workerRunning(); }, kStateCeiling));
  EXPECT_EQ(probe.cycles, 0);
  EXPECT_EQ(probe.syncs, 0);
}

}  // namespace

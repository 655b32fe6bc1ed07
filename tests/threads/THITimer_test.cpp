#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "elements/flow/THITimer.h"
#include "platform/core/loop.h"
#include "tests/support/test_support.h"

using namespace std::chrono_literals;

namespace {

using Journal = std::vector<std::string>;
using test_support::kStateCeiling;

// Writes "<name> tick" and "<name> stopped" into a journal; an action may run inside onTick.
class TimerEvents : public TElement {
 public:
  TimerEvents(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void doTick(TData&, std::uint16_t) {
    ++Ticks;
    journal_.push_back(name_ + " tick");
    if (OnTick) OnTick();
  }
  void doStopped(TData&, std::uint16_t) {
    ++Stops;
    journal_.push_back(name_ + " stopped");
  }

  int Ticks = 0;
  int Stops = 0;
  std::function<void()> OnTick;

 private:
  Journal& journal_;
  std::string name_;
};

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenGate(); }
  void TearDown() override { CloseGate(); }

  // A timer wired to its own recorder in the shared journal.
  THITimer& make(const std::string& name, std::int32_t interval, std::int32_t stopAfter) {
    timers_.push_back(std::make_unique<THITimer>());
    events_.push_back(std::make_unique<TimerEvents>(journal, name));
    THITimer& t = *timers_.back();
    t.setInterval(interval);
    t.setStopAfter(stopAfter);
    t.onTick = to<&TimerEvents::doTick>(events_.back().get());
    t.onStopped = to<&TimerEvents::doStopped>(events_.back().get());
    return t;
  }
  TimerEvents& events(std::size_t i = 0) { return *events_[i]; }
  TimerEvents& lastEvents() { return *events_.back(); }

  Journal journal;
  TData none;

 private:
  std::vector<std::unique_ptr<TimerEvents>> events_;  // outlive the timers (declared first)
  std::vector<std::unique_ptr<THITimer>> timers_;
};

TEST_F(TimerTest, NewTimerWaitsOneSecondAndIsOff) {
  THITimer t;
  EXPECT_EQ(t.Timer.interval(), 1000);
  EXPECT_FALSE(t.Timer.enabled());
  EXPECT_EQ(t.Busy, 0);
}

// StopAfter 1 is a one-shot per start; a second start before the tick keeps the one tick.
TEST_F(TimerTest, OneShotTicksOnceThenStops) {
  for (int starts : {1, 2}) {
    SCOPED_TRACE(starts);
    journal.clear();
    THITimer& t = make("t", 30, 1);
    for (int i = 0; i < starts; ++i) t.doStart(none, 0);
    ASSERT_TRUE(test_support::runLoopUntil([&] { return !journal.empty() && journal.back() == "t stopped"; }, kStateCeiling));
    test_support::runLoopFor(150ms);  // five more periods: nothing further may come
    EXPECT_EQ(journal, (Journal{"t tick", "t stopped"}));
    EXPECT_FALSE(t.Timer.enabled());
  }
}

// Running from creation with StopAfter 1 (as the schemes set it): a single delayed event.
TEST_F(TimerTest, RunningFromCreationWithStopAfterOne) {
  THITimer& t = make("t", 30, 0);
  t.setRunning(true);
  t.setStopAfter(1);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return events().Stops == 1; }, kStateCeiling));
  test_support::runLoopFor(150ms);
  EXPECT_EQ(journal, (Journal{"t tick", "t stopped"}));
}

// StopAfter n counts per start.
TEST_F(TimerTest, StopAfterCountsTicksPerStart) {
  THITimer& t = make("t", 20, 3);
  for (int run = 1; run <= 2; ++run) {
    t.doStart(none, 0);
    ASSERT_TRUE(test_support::runLoopUntil([&] { return events().Stops == run; }, kStateCeiling));
    EXPECT_EQ(events().Ticks, 3 * run);
  }
  test_support::runLoopFor(100ms);
  EXPECT_EQ(events().Ticks, 6);
}

// StopAfter 0 ticks until doStop; every doStop fires onStopped, running or not.
TEST_F(TimerTest, StopAfterZeroRunsUntilDoStop) {
  THITimer& idle = make("idle", 20, 0);
  idle.doStop(none, 0);
  EXPECT_EQ(journal, (Journal{"idle stopped"}));

  journal.clear();
  THITimer& t = make("t", 20, 0);
  t.doStart(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return events(1).Ticks >= 5; }, kStateCeiling));
  EXPECT_EQ(events(1).Stops, 0);
  EXPECT_LT(t.Remaining, 0);
  t.doStop(none, 0);
  const int ticks = events(1).Ticks;
  test_support::runLoopFor(120ms);
  EXPECT_EQ(events(1).Ticks, ticks);
  EXPECT_EQ(journal.back(), "t stopped");
  t.doStop(none, 0);
  EXPECT_EQ(events(1).Stops, 2);
  EXPECT_FALSE(t.Timer.enabled());
}

// What an action on a running timer does to its period, told by the order of two timers:
// X runs with period P; some time w later a reference R starts with period P - 100 ms, and then X
// is touched. X keeping its period is due at P, before R (due at w + P - 100, w > 100 ms);
// X starting over is due at least P + 1 after R started, after R.
// Neither order hangs on scheduling: the main thread sleeps through w without running its loop,
// so X cannot tick before it is touched, and w is at least the sleep however long it overruns;
// a stall between starting R and touching X only makes a restarted X later still. Timers that are
// overdue when the loop gets to them fire in the order they fell due, so a stalled loop cannot
// swap X and R either.
struct PeriodCase {
  const char* action;
  std::function<void(THITimer&)> touch;
  bool keepsPeriod;
};

TEST_F(TimerTest, OnlyANewIntervalStartsThePeriodOver) {
  constexpr int kPeriod = 600;
  const std::vector<PeriodCase> cases = {
      {"setInterval same", [](THITimer& x) { x.setInterval(kPeriod); }, true},
      {"doSetInterval same", [](THITimer& x) { TData v = IntData(kPeriod); x.doSetInterval(v, 0); }, true},
      {"setRunning on again", [](THITimer& x) { x.setRunning(true); }, true},
      {"doStart again", [](THITimer& x) { TData v; x.doStart(v, 0); }, true},
      {"setInterval new", [](THITimer& x) { x.setInterval(kPeriod + 1); }, false},
      {"doSetInterval new (text)", [](THITimer& x) { TData v = TextData("601"); x.doSetInterval(v, 0); }, false},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.action);
    journal.clear();
    THITimer& x = make("X", kPeriod, 1);
    THITimer& r = make("R", kPeriod - 100, 1);
    x.doStart(none, 0);
    std::this_thread::sleep_for(250ms);  // w, without a loop
    r.doStart(none, 0);
    c.touch(x);
    ASSERT_TRUE(test_support::runLoopUntil(
        [&] { return std::count(journal.begin(), journal.end(), "X tick") == 1 &&
                     std::count(journal.begin(), journal.end(), "R tick") == 1; },
        kStateCeiling));
    EXPECT_EQ(journal.front(), c.keepsPeriod ? "X tick" : "R tick");
  }
}

// A handler that blocks for many periods is followed by one tick, not by a burst of the ticks
// that fell due meanwhile: a call queued at the end of the slow handler comes before any second.
TEST_F(TimerTest, TicksDoNotPileUpBehindASlowHandler) {
  THITimer& t = make("t", 20, 0);
  events().OnTick = [&] {
    if (events().Ticks != 1) return;
    std::this_thread::sleep_for(300ms);  // fifteen periods without a loop
    platform::postToMain([&] { journal.push_back("marker"); });
  };
  t.setRunning(true);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return events().Ticks >= 4; }, kStateCeiling));
  t.setRunning(false);
  const auto marker = std::find(journal.begin(), journal.end(), "marker");
  ASSERT_NE(marker, journal.end());
  EXPECT_LE(std::count(journal.begin(), marker, "t tick"), 2) << ::testing::PrintToString(journal);
}

// A tick arriving through a loop nested in onTick (a modal box) is dropped with Queue off; with
// Queue on, every such tick runs the handler once more after it returns.
struct QueueCase {
  std::uint8_t queue;
  int nestedTicks;
  int expectedRuns;
};

TEST_F(TimerTest, NestedTicksAreDroppedOrQueued) {
  for (const QueueCase& c : {QueueCase{0, 2, 1}, QueueCase{1, 1, 2}, QueueCase{1, 2, 3}}) {
    SCOPED_TRACE(::testing::Message() << "Queue " << int(c.queue) << ", nested ticks " << c.nestedTicks);
    journal.clear();
    THITimer& t = make("t", 20, 0);
    TimerEvents& ev = lastEvents();
    t.Queue = c.queue;
    bool handled = false;
    ev.OnTick = [&] {
      if (ev.Ticks != 1) return;
      const std::uint64_t before = t.Timer.tickCount();
      EXPECT_TRUE(test_support::runLoopUntil([&] { return t.Timer.tickCount() >= before + c.nestedTicks; }, kStateCeiling));
      t.setRunning(false);
      handled = true;
    };
    t.setRunning(true);
    ASSERT_TRUE(test_support::runLoopUntil([&] { return handled; }, kStateCeiling));
    test_support::runLoopFor(100ms);
    EXPECT_EQ(ev.Ticks, c.expectedRuns);
    EXPECT_EQ(t.Busy, 0);
  }
}

// With the gate closed ticks reach nobody, yet the timer counts them and stops itself.
TEST_F(TimerTest, ClosedGateTicksFireNothing) {
  THITimer& t = make("t", 20, 2);
  CloseGate();
  t.doStart(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return !t.Timer.enabled(); }, kStateCeiling));
  EXPECT_EQ(t.Timer.tickCount(), 2u);
  EXPECT_TRUE(journal.empty());
}

TEST_F(TimerTest, DestroyingARunningTimerStopsIt) {
  auto t = std::make_unique<THITimer>();
  TimerEvents ev(journal, "t");
  t->onTick = to<&TimerEvents::doTick>(&ev);
  t->setInterval(10);
  t->setRunning(true);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return ev.Ticks >= 1; }, kStateCeiling));
  t.reset();  // a tick may already be queued: it must not arrive
  const int ticks = ev.Ticks;
  test_support::runLoopFor(100ms);
  EXPECT_EQ(ev.Ticks, ticks);
}

}  // namespace

/*
 * Fires events at a bounded counter and at a counting loop, then checks what came out against
 * tables of expected numbers. Each scheme builds one element, sets its fields directly and wires
 * its outputs to recorders. Counter results are read from the caller's own value, where the
 * chained event leaves them, while loop results come from the recorded calls. The loop's recorders
 * share one log, so the order across outputs can be checked too.
 */
#include <gtest/gtest.h>

#include <climits>

#include "elements/flow/THICounter.h"
#include "elements/flow/THIFor.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

using probes::Journal;
using probes::Recorder;
using probes::Show;
using probes::Source;
using probes::toRecorder;

class CounterScheme : public TScheme {
 public:
  CounterScheme(std::int32_t low, std::int32_t high, std::int32_t increment, std::uint8_t downward,
                std::int32_t start) {
    Counter = make<THICounter>();
    Counter->Low = low;
    Counter->High = high;
    Counter->Increment = increment;
    Counter->Downward = downward;
    // Written straight to the field, so a start outside Low..High is possible; one case starts at
    // 50 in 10..20.
    Counter->FCount = start;
    Out = make<Recorder>();
    Counter->onCount = toRecorder(Out);
  }
  // Returns the count after each of the given steps. A new text goes in every round, so a count
  // that depended on the incoming value would show as a wrong number.
  std::vector<std::int32_t> step(int times) {
    std::vector<std::int32_t> counts;
    for (int i = 0; i < times; ++i) {
      TData value = TextData("ignored");
      FireEvent(to<&THICounter::doStep>(Counter), value);
      counts.push_back(value.Int);  // the chained count ends in the caller's value
    }
    return counts;
  }
  THICounter* Counter;
  Recorder* Out;
};

using CounterTest = probes::GateTest;

// Passing a bound lands on the opposite bound itself and drops the remainder: down by 6 from 0 in
// 0..359 gives 359, not 354. Reaching a bound exactly is still a valid count, as 2 is in 0..2 by
// 2.
TEST_F(CounterTest, StepsWrapToTheOtherBound) {
  struct Case {
    const char* what;
    std::int32_t low, high, increment;
    std::uint8_t downward;
    std::int32_t start;
    std::vector<std::int32_t> expected;
  };
  // Each direction tests just the bound it moves towards. Counting down from INT_MIN wraps to
  // INT_MAX, which is not below Low, so it stands although it is far above the High of 0.
  const Case cases[] = {
      {"up by 1 in 0..2", 0, 2, 1, 0, 0, {1, 2, 0, 1, 2, 0}},
      {"up by 2 in 0..2", 0, 2, 2, 0, 0, {2, 0, 2, 0}},
      {"down from 0 in 0..5 starts at High", 0, 5, 1, 1, 0, {5, 4, 3, 2, 1, 0, 5}},
      {"down by 6 in 0..359", 0, 359, 6, 1, 0, {359, 353, 347}},
      {"up by 6 in 0..359 from 354", 0, 359, 6, 0, 354, {0, 6}},
      {"disturbance counter near its top", 0, 2000000000, 1, 0, 1999999998, {1999999999, 2000000000, 0}},
      {"start count outside the range", 10, 20, 1, 0, 50, {10, 11}},
      // 32-bit arithmetic wraps past the largest number and the wrapped count is below High.
      {"wrap at the 32-bit top", 0, INT_MAX, 1, 0, INT_MAX, {INT_MIN, INT_MIN + 1}},
      {"wrap at the 32-bit bottom", INT_MIN, 0, 1, 1, INT_MIN, {INT_MAX, INT_MAX - 1}},
  };
  for (const Case& c : cases) {
    CounterScheme s(c.low, c.high, c.increment, c.downward, c.start);
    EXPECT_EQ(s.step(static_cast<int>(c.expected.size())), c.expected) << c.what;
    // One onCount per step, wraps included. The assert also keeps back() off an empty list.
    ASSERT_EQ(s.Out->count(), c.expected.size()) << c.what;
    EXPECT_EQ(s.Out->Calls.back().value.Int, c.expected.back()) << c.what;
  }
}

TEST_F(CounterTest, CountsUpForAWholeRunWithoutWrapping) {
  CounterScheme s(0, 2000000000, 1, 0, 0);
  const auto counts = s.step(100000);
  // ASSERT stops at the first wrong count instead of reporting up to 100000 of them.
  for (std::size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(counts[i], static_cast<std::int32_t>(i + 1));
}

TEST_F(CounterTest, RewindGoesToTheStartBoundAndFiresNothing) {
  CounterScheme up(3, 9, 1, 0, 7);
  TData value;
  FireEvent(to<&THICounter::doRewind>(up.Counter), value);
  TData count;
  up.Counter->Count(count, 0);
  EXPECT_EQ(Show(count), "int 3");
  EXPECT_EQ(up.Out->count(), 0u);

  CounterScheme down(3, 9, 1, 1, 7);
  FireEvent(to<&THICounter::doRewind>(down.Counter), value);
  down.Counter->Count(count, 0);
  EXPECT_EQ(Show(count), "int 9");
  // 8 shows that the rewind moved the stored count to 9; a step from the old 7 would give 6.
  EXPECT_EQ(down.step(1), (std::vector<std::int32_t>{8}));
}

// A loop whose steps are recorded, whose end goes to one recorder and whose break to another.
class LoopScheme : public TScheme {
 public:
  LoopScheme(std::int32_t from, std::int32_t toValue, std::int32_t increment, std::uint8_t toIncluded) {
    Loop = make<THIFor>();
    Loop->FFrom = from;
    Loop->FTo = toValue;
    Loop->Increment = increment;
    Loop->ToIncluded = toIncluded;
    Steps = make<Recorder>("step", &Log);
    Done = make<Recorder>("done", &Log);
    Broken = make<Recorder>("broken", &Log);
    Loop->onStep = toRecorder(Steps);
    Loop->onDone = toRecorder(Done);
    Loop->onBroken = toRecorder(Broken);
  }
  std::vector<std::int32_t> steps() const {
    std::vector<std::int32_t> out;
    for (const auto& c : Steps->Calls) out.push_back(c.value.Int);
    return out;
  }
  void run(TData value = TData{}) {
    // Kept in a member so that a test can compare its address with the one a recorder saw after
    // run has returned.
    Caller = value;
    FireEvent(to<&THIFor::doLoop>(Loop), Caller);
  }
  Journal Log;
  TData Caller;
  THIFor* Loop;
  Recorder* Steps;
  Recorder* Done;
  Recorder* Broken;
};

using ForTest = probes::GateTest;

// onDone carries the first index that was not run: 0 to 5 by 2 steps through 0, 2, 4 and reports
// 6. The sign of the increment sets the direction, and an increment of 0 runs nothing and reports
// From.
TEST_F(ForTest, RunsTheRangeAndReportsTheIndexPastIt) {
  struct Case {
    const char* what;
    std::int32_t from, to, increment;
    std::uint8_t toIncluded;
    std::vector<std::int32_t> steps;
    std::int32_t done;
  };
  // At the limits the reported index is the wrapped one: INT_MAX - 5 plus INT_MAX comes to -7 in
  // 32 bits. Such an index is back inside the range, so a loop that merely compared it with To
  // would go on.
  const Case cases[] = {
      {"0 to 9 included", 0, 9, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
      {"0 to 3 excluded", 0, 3, 1, 0, {0, 1, 2}, 3},
      {"5 to 3: nothing", 5, 3, 1, 1, {}, 5},
      {"the program's loops: 0 to 0 included", 0, 0, 1, 1, {0}, 1},
      {"by 2 from 0 to 5", 0, 5, 2, 1, {0, 2, 4}, 6},
      {"down from 3 to 0 excluded", 3, 0, -1, 0, {3, 2, 1}, 0},
      {"down from 3 to 1 included by 2", 3, 1, -2, 1, {3, 1}, -1},
      {"increment 0: nothing", 0, 9, 0, 1, {}, 0},
      // Ranges that end at the 32-bit limits still end.
      {"up to the largest number", INT_MAX - 2, INT_MAX, 1, 1, {INT_MAX - 2, INT_MAX - 1, INT_MAX}, INT_MIN},
      {"down to the smallest number", INT_MIN + 1, INT_MIN, -1, 1, {INT_MIN + 1, INT_MIN}, INT_MAX},
      {"excluded below the smallest number", INT_MIN, INT_MIN, 1, 0, {}, INT_MIN},
      {"excluded above the largest number", INT_MAX, INT_MAX, -1, 0, {}, INT_MAX},
      {"big steps past the top", INT_MAX - 5, INT_MAX, INT_MAX, 1, {INT_MAX - 5}, INT32_C(-7)},
  };
  for (const Case& c : cases) {
    LoopScheme s(c.from, c.to, c.increment, c.toIncluded);
    s.run();
    EXPECT_EQ(s.steps(), c.steps) << c.what;
    ASSERT_EQ(s.Done->count(), 1u) << c.what;
    EXPECT_EQ(s.Done->last().Int, c.done) << c.what;
    EXPECT_EQ(s.Log.back(), "done") << c.what;
    EXPECT_EQ(s.Broken->count(), 0u) << c.what;
  }
}

TEST_F(ForTest, BreakLeavesAfterTheRunningStep) {
  LoopScheme s(0, 9, 1, 1);
  s.Steps->Action = [&s](TData&, std::uint16_t) {
    // The count already includes the running call, so 2 means the step with index 1.
    if (s.Steps->count() == 2) {
      TData none;
      FireEvent(to<&THIFor::doBreak>(s.Loop), none);
    }
  };
  s.run();
  EXPECT_EQ(s.steps(), (std::vector<std::int32_t>{0, 1}));
  // After a break the index is not advanced: 1 is reported, not 2.
  EXPECT_EQ(Show(s.Done->last()), "int 1");
  EXPECT_EQ(s.Done->Calls[0].address, &s.Caller);  // chained into the caller's record

  // With ReportBreak the break goes to onBroken with the empty value instead.
  s.Loop->ReportBreak = 1;
  // Without this the count would go on from 2, never equal 2 again, and the second run would not
  // break.
  s.Steps->Calls.clear();
  s.Log.clear();
  s.run();
  EXPECT_EQ(s.Log, (Journal{"step", "step", "broken"}));
  EXPECT_EQ(Show(s.Broken->last()), "empty");

  // The next loop starts afresh: the break flag does not outlive its loop.
  s.Steps->Action = nullptr;
  s.Log.clear();
  s.run();
  // Ten steps, 0 to 9, and the closing "done".
  EXPECT_EQ(s.Log.size(), 11u);
  EXPECT_EQ(s.Log.back(), "done");
}

TEST_F(ForTest, TheIndexVarFollowsTheSteps) {
  LoopScheme s(4, 6, 1, 1);
  std::vector<std::int32_t> seen;
  s.Steps->Action = [&](TData&, std::uint16_t) {
    TData index;
    s.Loop->Index(index, 0);
    seen.push_back(index.Int);
  };
  s.run();
  EXPECT_EQ(seen, (std::vector<std::int32_t>{4, 5, 6}));
  TData index;
  s.Loop->Index(index, 0);
  EXPECT_EQ(Show(index), "int 7");
}

TEST_F(ForTest, TheEventValueIsDroppedUnlessKeepValueIsSet) {
  LoopScheme s(0, 2, 1, 1);
  s.run(IntData(2));  // ignored: From and To come from their properties
  EXPECT_EQ(s.steps(), (std::vector<std::int32_t>{0, 1, 2}));

  s.Steps->Calls.clear();
  // Now the event value 1 stands in for From while To keeps its 2, so the step with index 0
  // disappears.
  s.Loop->KeepValue = 1;
  s.Loop->FFrom = 0;
  s.run(IntData(1));  // From's fallback is 0 (not set), so From takes the event value
  EXPECT_EQ(s.steps(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(ForTest, FromIsReadBeforeToAndLinksWin) {
  // The properties alone would give the single step 100, so the steps 1 to 3 must come from the
  // links. The linked text "3" is read as a number.
  LoopScheme s(100, 100, 1, 1);
  Journal reads;
  Source from(IntData(1), "from", &reads);
  Source to_(TextData("3"), "to", &reads);
  s.Loop->From = to<&Source::Value>(&from);
  s.Loop->To = to<&Source::Value>(&to_);
  s.run();
  EXPECT_EQ(reads, (Journal{"from", "to"}));
  EXPECT_EQ(s.steps(), (std::vector<std::int32_t>{1, 2, 3}));
}

}  // namespace

#include <gtest/gtest.h>

#include "elements/flow/THICase.h"
#include "elements/flow/THICounter.h"
#include "elements/flow/THIIf_else.h"
#include "elements/flow/THIMemory.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

using probes::Journal;
using probes::Recorder;
using probes::Show;
using probes::Source;
using probes::toRecorder;

// An edge test of the moving pictures: is the value below (or above) a bound?
class BoundTestScheme : public TScheme {
 public:
  explicit BoundTestScheme(std::uint8_t relation) {
    Test = make<THIIf_else>();
    Test->Relation = relation;
    Test->RightDefault = IntData(0);
    Yes = make<Recorder>("yes", &Log);
    No = make<Recorder>("no", &Log);
    Test->onYes = toRecorder(Yes);
    Test->onNo = toRecorder(No);
  }
  Journal Log;
  THIIf_else* Test;
  Recorder* Yes;
  Recorder* No;
};

using IfElseTest = probes::GateTest;

TEST_F(IfElseTest, TheIncomingValueIsTheLeftSideAndIsPassedOn) {
  BoundTestScheme s(1);  // less
  TData value = IntData(-3);
  FireEvent(to<&THIIf_else::doTest>(s.Test), value);
  EXPECT_EQ(s.Log, (Journal{"yes"}));
  EXPECT_EQ(Show(s.Yes->last()), "int -3");
  EXPECT_EQ(s.Yes->Calls[0].address, &value);  // chained

  value = IntData(4);
  FireEvent(to<&THIIf_else::doTest>(s.Test), value);
  EXPECT_EQ(s.Log, (Journal{"yes", "no"}));
  EXPECT_EQ(Show(s.No->last()), "int 4");
}

TEST_F(IfElseTest, AnEmptyIncomingValueNeverMatchesANonEmptyRight) {
  BoundTestScheme s(1);
  TData value;
  FireEvent(to<&THIIf_else::doTest>(s.Test), value);
  EXPECT_EQ(s.Log, (Journal{"no"}));
  EXPECT_EQ(Show(s.No->last()), "empty");
}

TEST_F(IfElseTest, LeftIsReadBeforeRightAndLinksWinOverDefaults) {
  BoundTestScheme s(2);  // greater
  Journal reads;
  Source left(IntData(10), "left", &reads);
  Source right(IntData(3), "right", &reads);
  s.Test->Left = to<&Source::Value>(&left);
  s.Test->Right = to<&Source::Value>(&right);
  s.Test->LeftDefault = IntData(-100);
  s.Test->RightDefault = IntData(100);
  TData value = TextData("payload");
  FireEvent(to<&THIIf_else::doTest>(s.Test), value);
  EXPECT_EQ(reads, (Journal{"left", "right"}));
  EXPECT_EQ(s.Log, (Journal{"yes"}));
  EXPECT_EQ(Show(s.Yes->last()), "str payload");  // the kept copy, not a side of the test
}

TEST_F(IfElseTest, ASetLeftDefaultLeavesTheEventValueToTheRight) {
  BoundTestScheme s(0);  // equal
  s.Test->LeftDefault = IntData(5);
  s.Test->RightDefault = TData{};
  TData value = TextData("5");
  FireEvent(to<&THIIf_else::doTest>(s.Test), value);
  EXPECT_EQ(s.Log, (Journal{"yes"}));
  // The right side consumed the event value, yet the kept copy is what goes on.
  EXPECT_EQ(Show(s.Yes->last()), "str 5");
}

TEST_F(IfElseTest, NotEqualComparesTextsExactly) {
  BoundTestScheme s(5);
  s.Test->RightDefault = TextData("abc");
  TData value = TextData("ABC");
  FireEvent(to<&THIIf_else::doTest>(s.Test), value);
  value = TextData("abc");
  FireEvent(to<&THIIf_else::doTest>(s.Test), value);
  EXPECT_EQ(s.Log, (Journal{"yes", "no"}));
}

// The slide end of the tag display: a counter counting down from 400 by 2, and a case that
// catches 10 and restores a flag.
class SlideScheme : public TScheme {
 public:
  SlideScheme() {
    Counter = make<THICounter>();
    Counter->Low = 0;
    Counter->High = 400;
    Counter->Increment = 2;
    Counter->Downward = 1;
    End = make<THICase>();
    End->Key = IntData(10);
    RunZero = make<THIMemory>();
    RunZero->setInitial(IntData(0));
    Slide = make<Recorder>("slide", &Log);
    Stopped = make<Recorder>("stopped", &Log);
    Counter->onCount = to<&THICase::doCheck>(End);
    End->onMatch = to<&THIMemory::doRestore>(RunZero);
    End->onOther = toRecorder(Slide);
    RunZero->onStored = toRecorder(Stopped);
  }
  Journal Log;
  THICounter* Counter;
  THICase* End;
  THIMemory* RunZero;
  Recorder* Slide;
  Recorder* Stopped;
};

using CaseTest = probes::GateTest;

TEST_F(CaseTest, TheSlideRunsFrom400DownToTheMatchAt10) {
  SlideScheme s;
  for (int i = 0; i < 196; ++i) {
    TData step;
    FireEvent(to<&THICounter::doStep>(s.Counter), step);
  }
  ASSERT_EQ(s.Slide->count(), 195u);
  EXPECT_EQ(Show(s.Slide->Calls.front().value), "int 400");
  EXPECT_EQ(Show(s.Slide->Calls.back().value), "int 12");
  ASSERT_EQ(s.Stopped->count(), 1u);
  EXPECT_EQ(Show(s.Stopped->last()), "int 0");
  EXPECT_EQ(s.Log.back(), "stopped");
}

TEST_F(CaseTest, MatchSendsAFreshCopyOfReplyAndOtherSendsTheValueAsItCame) {
  SlideScheme s;
  s.End->Reply = TextData("reply");
  s.End->onMatch = toRecorder(s.Stopped);
  s.Stopped->Action = [](TData& v, std::uint16_t) { v = IntData(-1); };

  TData value = IntData(10);
  FireEvent(to<&THICase::doCheck>(s.End), value);
  EXPECT_NE(s.Stopped->Calls[0].address, &value);  // a plain fire of its own value
  EXPECT_EQ(Show(value), "empty");                  // the incoming value was taken
  value = IntData(10);
  FireEvent(to<&THICase::doCheck>(s.End), value);
  // The first target's change to its value did not reach Reply.
  EXPECT_EQ(s.Stopped->shown(), (std::vector<std::string>{"str reply", "str reply"}));

  TData other = TextData("11");
  FireEvent(to<&THICase::doCheck>(s.End), other);
  EXPECT_EQ(s.Slide->shown(), (std::vector<std::string>{"str 11"}));
  EXPECT_NE(s.Slide->Calls[0].address, &other);
}

TEST_F(CaseTest, TheIncomingKindDecidesTheComparison) {
  SlideScheme s;
  s.End->Key = IntData(1);
  s.End->onMatch = toRecorder(s.Stopped);
  TData asText = TextData("1");  // compared as text against the Key's text
  FireEvent(to<&THICase::doCheck>(s.End), asText);
  TData asReal = RealData(1.0);
  FireEvent(to<&THICase::doCheck>(s.End), asReal);
  TData padded = TextData("01");  // "01" is not the text "1"
  FireEvent(to<&THICase::doCheck>(s.End), padded);
  EXPECT_EQ(s.Stopped->count(), 2u);  // an unset Reply: the empty value on each match
  EXPECT_EQ(s.Stopped->shown(), (std::vector<std::string>{"empty", "empty"}));
  EXPECT_EQ(s.Slide->shown(), (std::vector<std::string>{"str 01"}));
}

}  // namespace

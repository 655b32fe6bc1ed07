/*
 * Checks three elements that tie a number to one of several links. THIIndexToChanel sends a value
 * to the output with the given number, THIChanelToIndex sends the number of the input that was
 * called, and THIGetIndexData keeps a chosen number and later answers with the source at that
 * place. Numbers count from 0, and texts and reals are turned into integers first. Journals shared
 * between probes show the order in which outputs are called or links are read.
 */
#include <gtest/gtest.h>

#include "elements/flow/THIMemory.h"
#include "elements/index/THIChanelToIndex.h"
#include "elements/index/THIGetIndexData.h"
#include "elements/index/THIIndexToChanel.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

using probes::Journal;
using probes::Recorder;
using probes::Show;
using probes::Source;
using probes::toRecorder;

class RouterScheme : public TScheme {
 public:
  // Both recorders write their names to the one Log, so a test sees which channel was called, and
  // in what order.
  RouterScheme() {
    Router = make<THIIndexToChanel>();
    Router->setChannels(2);
    for (int i = 0; i < 2; ++i) {
      Out[i] = make<Recorder>("ch" + std::to_string(i), &Log);
      Router->onChannel[i] = toRecorder(Out[i]);
    }
  }
  void route(TData value) {
    Caller = value;
    FireEvent(to<&THIIndexToChanel::doRoute>(Router), Caller);
  }
  Journal Log;
  TData Caller;
  THIIndexToChanel* Router;
  Recorder* Out[2];
};

using IndexToChanelTest = probes::GateTest;

TEST_F(IndexToChanelTest, AnUnlinkedIndexTakesTheEventValue) {
  RouterScheme s;
  s.route(IntData(1));
  EXPECT_EQ(s.Log, (Journal{"ch1"}));
  EXPECT_EQ(Show(s.Out[1]->last()), "empty");  // the value served as the index
  EXPECT_EQ(s.Out[1]->Calls[0].address, &s.Caller);

  s.route(TextData("0"));
  EXPECT_EQ(s.Log, (Journal{"ch1", "ch0"}));

  // The event value is still used up as the index, but now FValue is there to be sent in its
  // place.
  s.Router->FValue = TextData("set");
  s.route(RealData(0.6));  // rounds to 1
  EXPECT_EQ(Show(s.Out[1]->last()), "str set");
}

// With two channels, 2 is the first number too high. The scheme is shared by all four calls, so
// the empty Log covers them together.
TEST_F(IndexToChanelTest, AnIndexOutOfRangeSendsNothing) {
  RouterScheme s;
  for (TData index : {IntData(2), IntData(-1), IntData(INT32_MIN), TextData("7")}) s.route(index);
  EXPECT_TRUE(s.Log.empty());
}

// Without a linked Index the event value would be used up as the number. Here it goes on
// untouched, until a linked Value takes precedence over it.
TEST_F(IndexToChanelTest, ALinkedIndexLeavesTheEventValueToGoOn) {
  RouterScheme s;
  Journal reads;
  Source index(IntData(0), "index", &reads);
  Source value(TextData("from link"), "value", &reads);
  s.Router->Index = to<&Source::Value>(&index);
  s.route(TextData("picture"));
  EXPECT_EQ(Show(s.Out[0]->last()), "str picture");

  s.Router->Value = to<&Source::Value>(&value);
  s.route(TextData("picture"));
  EXPECT_EQ(Show(s.Out[0]->last()), "str from link");
  // The first route reads only the index, as Value was not linked yet; the second reads both.
  EXPECT_EQ(reads, (Journal{"index", "index", "value"}));  // Index first
}

// The chosen-branch number of the moving pictures: two branches join in one index.
class ChoiceScheme : public TScheme {
 public:
  ChoiceScheme() {
    Index = make<THIChanelToIndex>();
    Out = make<Recorder>();
    Index->onIndex = toRecorder(Out);
  }
  THIChanelToIndex* Index;
  Recorder* Out;
};

using ChanelToIndexTest = probes::GateTest;

// The second argument of the link is the input's number. That number replaces the value in the
// caller's own TData, whatever the value was.
TEST_F(ChanelToIndexTest, SendsTheNumberOfTheInputThatWasCalled) {
  ChoiceScheme s;
  TData value = TextData("anything");
  FireEvent(to<&THIChanelToIndex::doIn>(s.Index, 1), value);
  TData empty;
  FireEvent(to<&THIChanelToIndex::doIn>(s.Index, 0), empty);
  EXPECT_EQ(s.Out->shown(), (std::vector<std::string>{"int 1", "int 0"}));
  EXPECT_EQ(s.Out->Calls[0].address, &value);
  EXPECT_EQ(Show(s.Index->Last), "empty");
}

// Last holds the value as it came in, 1.5, and not the number 0 that is sent on.
TEST_F(ChanelToIndexTest, KeepsTheLastValue) {
  ChoiceScheme s;
  TData value = RealData(1.5);
  FireEvent(to<&THIChanelToIndex::doIn>(s.Index, 0), value);
  EXPECT_EQ(Show(s.Index->Last), "real 1.5");
}

// A choice between two coordinates, read by a memory whose own fallback is its event value.
class ChoiceReadScheme : public TScheme {
 public:
  ChoiceReadScheme() {
    Choice = make<THIGetIndexData>();
    Choice->setSources(2);
    X = make<Source>(IntData(100));
    Y = make<Source>(TextData("y"));
    Choice->Source[0] = to<&Source::Value>(X);
    Choice->Source[1] = to<&Source::Value>(Y);
    Selected = make<Recorder>();
    Choice->onSelected = toRecorder(Selected);
    Keep = make<THIMemory>();
    // The memory's input is the choice itself, so what it stores depends on the source selected
    // when it reads.
    Keep->Input = to<&THIGetIndexData::Selected>(Choice);
  }
  // Returns the last recorded call without checking that a new one came, so it relies on doSelect
  // sending every time.
  std::string select(TData value) {
    FireEvent(to<&THIGetIndexData::doSelect>(Choice), value);
    return Show(Selected->last());
  }
  // Starts from -99, which no source holds, so an answer that was never written would show up as
  // "int -99".
  std::string read() const {
    TData r = IntData(-99);
    Choice->Selected(r, 0);
    return Show(r);
  }
  THIGetIndexData* Choice;
  Source* X;
  Source* Y;
  Recorder* Selected;
  THIMemory* Keep;
};

using GetIndexDataTest = probes::GateTest;

// The initial -1 is outside the range, so a read answers empty without asking either source.
TEST_F(GetIndexDataTest, NothingIsSelectedBeforeTheFirstChoice) {
  ChoiceReadScheme s;
  EXPECT_EQ(s.Choice->FSelected, -1);
  EXPECT_EQ(s.read(), "empty");
  EXPECT_EQ(s.X->Reads + s.Y->Reads, 0);
}

TEST_F(GetIndexDataTest, ReadsTheSelectedSourceAndSendsTheNumberGiven) {
  ChoiceReadScheme s;
  EXPECT_EQ(s.select(IntData(1)), "int 1");
  EXPECT_EQ(s.read(), "str y");
  EXPECT_EQ(s.select(TextData("0")), "int 0");
  EXPECT_EQ(s.read(), "int 100");
  EXPECT_EQ(s.select(RealData(0.5)), "int 0");  // ties to even
  EXPECT_EQ(s.read(), "int 100");
  TData value = IntData(1);
  FireEvent(to<&THIGetIndexData::doSelect>(s.Choice), value);
  EXPECT_EQ(s.Selected->Calls.back().address, &value);  // chained
}

// The number 5 is passed on unchanged, but it also drops the earlier choice: the read gives empty,
// not the "y" of source 1.
TEST_F(GetIndexDataTest, ANumberOutOfRangeSelectsNothingButIsStillSent) {
  ChoiceReadScheme s;
  s.select(IntData(1));
  EXPECT_EQ(s.select(IntData(5)), "int 5");
  EXPECT_EQ(s.read(), "empty");
  EXPECT_EQ(s.select(IntData(-1)), "int -1");
  EXPECT_EQ(s.read(), "empty");
  EXPECT_EQ(s.select(TextData("abc")), "int 0");  // not a number: 0, which is in range
  EXPECT_EQ(s.read(), "int 100");
}

// An unlinked source within the range answers "novalue", unlike a number out of range, which
// answers "empty".
TEST_F(GetIndexDataTest, AnUnlinkedSourceAnswersNoValueSoTheReaderFallsBack) {
  ChoiceReadScheme s;
  s.Choice->Source[1] = TEventLink{};
  s.select(IntData(1));
  EXPECT_EQ(s.read(), "novalue");

  // The memory reading through the choice finds nothing linked and takes its event value.
  TData value = TextData("own");
  FireEvent(to<&THIMemory::doStore>(s.Keep), value);
  EXPECT_EQ(Show(s.Keep->FStored), "str own");

  s.select(IntData(0));
  // The event value is set to "own" again, so a stored 100 can only have come from source 0.
  value = TextData("own");
  FireEvent(to<&THIMemory::doStore>(s.Keep), value);
  EXPECT_EQ(Show(s.Keep->FStored), "int 100");
}

}  // namespace

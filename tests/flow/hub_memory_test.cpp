/*
 * Checks how values travel through a fan-out hub, a memory and longer chains built from them with
 * a counter, a router and a text convertor. A hub hands each output a copy, whereas the chained
 * elements pass the caller's own record along, so the tests compare addresses as well as values.
 * Recorders sit at the ends of the wiring, and their Action can spoil the value on purpose to show
 * who shares it. When the last link is missing, the result is read from the caller's variable.
 */
#include <gtest/gtest.h>

#include "elements/flow/THIConvertor.h"
#include "elements/flow/THICounter.h"
#include "elements/flow/THIHub.h"
#include "elements/flow/THIMemory.h"
#include "elements/index/THIIndexToChanel.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

using probes::Journal;
using probes::Recorder;
using probes::Show;
using probes::Source;
using probes::toRecorder;

// A hub with three outputs; the first target takes the value apart.
class FanOutScheme : public TScheme {
 public:
  FanOutScheme() {
    Hub = make<THIHub>();
    // The outputs have to exist before the loop indexes onOut, and setting their number later
    // gives fresh links that need wiring again.
    Hub->setOutputs(3);
    for (int i = 0; i < 3; ++i) {
      Out[i] = make<Recorder>("out" + std::to_string(i), &Log);
      // The targets get the indexes 10, 11 and 12, so an arriving index can be told from the 1
      // that the test fires with.
      Hub->onOut[i] = toRecorder(Out[i], static_cast<std::uint16_t>(10 + i));
    }
  }
  Journal Log;
  THIHub* Hub;
  Recorder* Out[3];
};

using HubTest = probes::GateTest;

TEST_F(HubTest, EveryOutputGetsTheValueAsItCameInInOrder) {
  FanOutScheme s;
  // The first target empties its value and the second overwrites it. If the outputs shared one
  // record, the later ones would not see 42.
  s.Out[0]->Action = [](TData& v, std::uint16_t) { ConsumeEventValue(v); };
  s.Out[1]->Action = [](TData& v, std::uint16_t) { v = TextData("changed"); };
  TData value = IntData(42);
  FireEvent(to<&THIHub::doFanOut>(s.Hub, 1), value);

  EXPECT_EQ(s.Log, (Journal{"out0", "out1", "out2"}));
  for (Recorder* r : s.Out) EXPECT_EQ(r->shown(), (std::vector<std::string>{"int 42"}));
  EXPECT_EQ(s.Out[2]->Calls[0].index, 12);
  // Each output got a copy; the caller's value is untouched.
  EXPECT_NE(s.Out[0]->Calls[0].address, &value);
  EXPECT_EQ(Show(value), "int 42");
}

TEST_F(HubTest, NoOutputsOrUnlinkedOutputsFireNothing) {
  FanOutScheme s;
  s.Hub->setOutputs(0);
  TData value = IntData(1);
  FireEvent(to<&THIHub::doFanOut>(s.Hub), value);
  EXPECT_TRUE(s.Log.empty());

  s.Hub->setOutputs(3);  // fresh, unlinked outputs
  // With just the middle output linked, the hub has to pass over an empty link and still reach the
  // next one.
  s.Hub->onOut[1] = toRecorder(s.Out[1]);
  FireEvent(to<&THIHub::doFanOut>(s.Hub), value);
  EXPECT_EQ(s.Log, (Journal{"out1"}));
}

// A memory whose stored value goes on to a recorder.
class MemoryScheme : public TScheme {
 public:
  MemoryScheme() {
    Memory = make<THIMemory>();
    // The initial value also becomes the current one, so Stored reads 200 before anything has been
    // stored.
    Memory->setInitial(IntData(200));
    Out = make<Recorder>();
    Memory->onStored = toRecorder(Out);
  }
  THIMemory* Memory;
  Recorder* Out;
};

using MemoryTest = probes::GateTest;

TEST_F(MemoryTest, InitialIsTheFirstStoredValueAndRestoreReturnsToIt) {
  MemoryScheme s;
  TData read;
  s.Memory->Stored(read, 0);
  EXPECT_EQ(Show(read), "int 200");

  TData value = TextData("abc");
  FireEvent(to<&THIMemory::doStore>(s.Memory), value);
  s.Memory->Stored(read, 0);
  EXPECT_EQ(Show(read), "str abc");

  // The 5 is not used: a restore sends the initial value on, and the recorder sees 200.
  TData restore = IntData(5);
  FireEvent(to<&THIMemory::doRestore>(s.Memory), restore);
  s.Memory->Stored(read, 0);
  EXPECT_EQ(Show(read), "int 200");
  EXPECT_EQ(s.Out->shown(), (std::vector<std::string>{"str abc", "int 200"}));
}

TEST_F(MemoryTest, StoreChainsACopyOfStoredIntoTheCallersValue) {
  MemoryScheme s;
  TData value = IntData(7);
  FireEvent(to<&THIMemory::doStore>(s.Memory), value);
  ASSERT_EQ(s.Out->count(), 1u);
  EXPECT_EQ(s.Out->Calls[0].address, &value);  // chained: the caller's own record went on
  // What the target does to its value does not reach Stored.
  s.Out->Action = [](TData& v, std::uint16_t) { v = IntData(-1); };
  // The target sets its record to -1 after the restore. Stored still reads 200, so the memory and
  // the chained record do not share a value.
  FireEvent(to<&THIMemory::doRestore>(s.Memory), value);
  TData read;
  s.Memory->Stored(read, 0);
  EXPECT_EQ(Show(read), "int 200");
}

TEST_F(MemoryTest, ALinkedInputWinsAndLeavesTheEventValueAlone) {
  MemoryScheme s;
  Source src(TextData("linked"));
  s.Memory->Input = to<&Source::Value>(&src);
  s.Memory->onStored = TEventLink{};
  TData value = IntData(9);
  FireEvent(to<&THIMemory::doStore>(s.Memory), value);
  // With onStored unlinked the chain ends in the caller's value, kind restored.
  EXPECT_EQ(Show(value), "str linked");
  // One store reads the link exactly once, which matters when reading has an effect of its own.
  EXPECT_EQ(src.Reads, 1);
}

TEST_F(MemoryTest, AnEmptyEventValueStoresEmptyAndStillFires) {
  MemoryScheme s;
  TData value;
  FireEvent(to<&THIMemory::doStore>(s.Memory), value);
  EXPECT_EQ(s.Out->shown(), (std::vector<std::string>{"empty"}));
  // Starts as 1 so that "empty" proves Stored wrote to it. An empty store replaces the 200; the
  // initial value is no fallback.
  TData read = IntData(1);
  s.Memory->Stored(read, 0);
  EXPECT_EQ(Show(read), "empty");
}

TEST_F(MemoryTest, TheGateClosedFiresNothing) {
  MemoryScheme s;
  // With the gate closed FireEvent does not reach doStore, so the 200 remains. Reading Stored
  // directly still works.
  CloseGate();
  TData value = IntData(3);
  FireEvent(to<&THIMemory::doStore>(s.Memory), value);
  EXPECT_EQ(s.Out->count(), 0u);
  TData read;
  s.Memory->Stored(read, 0);
  EXPECT_EQ(Show(read), "int 200");
}

// The disturbance count path: a hub steps a counter whose count becomes text, and a router
// that passes the event on into a memory. Each passes its result on by chaining.
class CountTextScheme : public TScheme {
 public:
  CountTextScheme() {
    Hub = make<THIHub>();
    Hub->setOutputs(2);
    Counter = make<THICounter>();
    Counter->Low = 0;
    Counter->High = 2000000000;
    Counter->Increment = 1;
    Text = make<THIConvertor>();
    Text->Width = 2;
    Gate = make<THIIndexToChanel>();
    Gate->setChannels(2);
    Keep = make<THIMemory>();
    Display = make<Recorder>("display", &Log);
    Other = make<Recorder>("other", &Log);

    Hub->onOut[0] = to<&THICounter::doStep>(Counter);
    Hub->onOut[1] = toRecorder(Other);
    // The convertor is the end of two paths, from the counter and from the memory, so unlinking
    // onText cuts both off from Display.
    Counter->onCount = to<&THIConvertor::doConvert>(Text);
    Text->onText = toRecorder(Display);
    Gate->onChannel[1] = to<&THIMemory::doStore>(Keep);
    Keep->onStored = to<&THIConvertor::doConvert>(Text);
  }
  Journal Log;
  THIHub* Hub;
  THICounter* Counter;
  THIConvertor* Text;
  THIIndexToChanel* Gate;
  THIMemory* Keep;
  Recorder* Display;
  Recorder* Other;
};

using ChainTest = probes::GateTest;

TEST_F(ChainTest, ResultsTravelDownTheChainInTheCallersRecord) {
  CountTextScheme s;
  for (int i = 0; i < 3; ++i) {
    TData tick;
    FireEvent(to<&THIHub::doFanOut>(s.Hub), tick);
  }
  EXPECT_EQ(s.Display->shown(), (std::vector<std::string>{"str 1", "str 2", "str 3"}));
  // The whole chain behind output 0 runs to Display before the hub fires output 1, hence "display"
  // ahead of "other" on every tick.
  EXPECT_EQ(s.Log, (Journal{"display", "other", "display", "other", "display", "other"}));
}

TEST_F(ChainTest, TheCallerHoldsTheLastResultWhenTheChainEndsUnlinked) {
  CountTextScheme s;
  s.Text->onText = TEventLink{};
  TData value = IntData(1);  // routed to channel 1, then stored, then turned into text
  // The incoming 1 only picks the channel. What travels on is FValue, here -25, which is stored
  // and then turned into text.
  s.Gate->FValue = IntData(-25);
  FireEvent(to<&THIIndexToChanel::doRoute>(s.Gate), value);
  EXPECT_EQ(Show(value), "str -25");
  // The caller gets a plain text back, with no chained mark left on its record.
  EXPECT_FALSE(value.isChained());
}

TEST_F(ChainTest, ALinkedChainRunsToItsEndInOneFire) {
  CountTextScheme s;
  TData value = IntData(1);
  s.Gate->FValue = IntData(8);
  FireEvent(to<&THIIndexToChanel::doRoute>(s.Gate), value);
  // Guards the reads of the last and first call below, and shows that the text arrived once.
  ASSERT_EQ(s.Display->count(), 1u);
  EXPECT_EQ(Show(s.Display->last()), "str 8");
  EXPECT_EQ(s.Display->Calls[0].address, &value);  // three chained steps, the one record
}

}  // namespace

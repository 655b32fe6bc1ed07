/*
 * Checks how a value travels along event links. A Fire call hands the value to the linked method;
 * that method can store a next link in the value with a Chain call and return, and the firing loop
 * then follows the link, so a chain needs no nested calls. When the chain ends, the caller finds
 * the last value with the chain mark removed. Nothing is delivered unless the gate is open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/runtime.h"
#include "tests/runtime/probes.h"

namespace {

using Firing = probes::GateTest;

TEST_F(Firing, UnconnectedEventDoesNothing) {
  TData v = IntData(4);
  FireEvent(TEventLink{}, v);
  EXPECT_EQ(v.Kind, kInteger);
  EXPECT_EQ(v.Int, 4);
}

TEST_F(Firing, ChainToUnconnectedEventRestoresPlainKind) {
  probes::Increment inc;  // onOut unconnected
  TData v = IntData(1);
  // doIn marks the value as chained even though its onOut is empty, so FireEvent must clear the
  // mark before it returns.
  FireEvent(to<&probes::Increment::doIn>(&inc), v);
  EXPECT_EQ(v.Kind, kInteger);
  EXPECT_EQ(v.Int, 2);
}

TEST_F(Firing, ThreeChainedElementsRunInOneFireAndCallerSeesTheLastValue) {
  probes::Increment a, b, c;
  probes::Recorder end;
  a.onOut = to<&probes::Increment::doIn>(&b);
  b.onOut = to<&probes::Increment::doIn>(&c);
  // The 7 is bound into the link and arrives as the second argument of doRecord, which lets one
  // method serve several numbered inputs.
  c.onOut = to<&probes::Recorder::doRecord>(&end, 7);
  TData v = IntData(10);
  FireEvent(to<&probes::Increment::doIn>(&a), v);
  ASSERT_EQ(end.Calls.size(), 1u);
  // 10 becomes 11, 12 and 13 on the way; the recorder does not chain, so the run ends there.
  EXPECT_EQ(end.Calls[0].value.Int, 13);
  EXPECT_EQ(end.Calls[0].index, 7);
  EXPECT_EQ(v.Int, 13);
  EXPECT_FALSE(v.isChained());
}

TEST_F(Firing, FireValueSendsACopyAndFreshValuesCarryNoLink) {
  probes::Recorder r;
  r.Action = [](TData& v, std::uint16_t) { v.Kind = kNone; };  // a target that uses up its value
  const TEventLink l = to<&probes::Recorder::doRecord>(&r);
  TData v = TextData("keep");
  FireValue(l, v);
  // The target cleared the kind of what it was given, so an unchanged kind here proves that it
  // received a copy.
  EXPECT_EQ(v.Kind, kString);
  FireInteger(l, 5);
  FireReal(l, 1.5);
  FireText(l, "t");
  FireEmpty(l);
  ASSERT_EQ(r.Calls.size(), 5u);
  EXPECT_EQ(r.Calls[0].value.Text.str(), "keep");
  EXPECT_EQ(r.Calls[1].value.Kind, kInteger);
  EXPECT_EQ(r.Calls[2].value.Kind, kReal);
  EXPECT_EQ(r.Calls[3].value.Text.str(), "t");
  EXPECT_EQ(r.Calls[4].value.Kind, kNone);
}

TEST_F(Firing, ChainOperations) {
  const TEventLink target{};
  TData v = TextData("old");
  ChainInteger(v, target, 9);
  EXPECT_EQ(v.Kind, kChained | kInteger);
  EXPECT_EQ(v.Int, 9);
  // The value holds the address of the link, not a copy, so the link must outlive the chain step.
  EXPECT_EQ(v.Link, &target);
  ChainEmpty(v, target);
  EXPECT_EQ(v.Kind, kChained);
  ChainText(v, target, "new");
  EXPECT_EQ(v.Kind, kChained | kString);
  EXPECT_EQ(v.Text.str(), "new");
  const TData src = RealData(0.25);
  ChainValue(v, target, src);
  EXPECT_EQ(v.Kind, kChained | kReal);
  EXPECT_EQ(v.Real, 0.25);
}

TEST(FiringGate, ClosedGateFiresNothing) {
  // A plain test without the fixture, because it drives the gate itself; it leaves the gate
  // closed.
  CloseGate();
  probes::Recorder r;
  FireInteger(to<&probes::Recorder::doRecord>(&r), 1);
  EXPECT_TRUE(r.Calls.empty());
  OpenGate();
  EXPECT_TRUE(IsGateOpen());
  FireInteger(to<&probes::Recorder::doRecord>(&r), 1);
  EXPECT_EQ(r.Calls.size(), 1u);
  CloseGate();
  EXPECT_FALSE(IsGateOpen());
}

// Each element notes how deep the stack is when it runs and passes the value on by chaining.
class DepthProbe : public TElement {
 public:
  explicit DepthProbe(std::vector<std::uintptr_t>* depths) : depths_(depths) {}
  void doIn(TData& v, std::uint16_t) {
    // The address of a local stands for the stack depth; volatile keeps the variable in memory.
    volatile char marker = 0;
    depths_->push_back(reinterpret_cast<std::uintptr_t>(&marker));
    ChainInteger(v, onOut, v.Int + 1);
  }
  TEventLink onOut;

 private:
  std::vector<std::uintptr_t>* depths_;
};

class LongChainScheme : public TScheme {
 public:
  LongChainScheme(int length, std::vector<std::uintptr_t>* depths) {
    for (int i = 0; i < length; ++i) chain.push_back(make<DepthProbe>(depths));
    // The loop stops one short, so the last element's onOut stays unconnected and ends the chain.
    for (int i = 0; i + 1 < length; ++i) chain[i]->onOut = to<&DepthProbe::doIn>(chain[i + 1]);
  }
  std::vector<DepthProbe*> chain;
};

TEST_F(Firing, LongChainRunsWithConstantStackDepth) {
  constexpr int kLength = 100000;
  std::vector<std::uintptr_t> depths;
  depths.reserve(kLength);
  LongChainScheme scheme(kLength, &depths);
  TData v = IntData(0);
  FireEvent(to<&DepthProbe::doIn>(scheme.chain.front()), v);
  EXPECT_EQ(v.Int, kLength);
  ASSERT_EQ(depths.size(), static_cast<std::size_t>(kLength));
  // The size check above rules out an empty range, whose end must not be dereferenced. With nested
  // calls each element would run deeper than the one before and the two addresses would differ.
  const auto [lo, hi] = std::minmax_element(depths.begin(), depths.end());
  EXPECT_EQ(*lo, *hi) << "the stack moved by " << (*hi - *lo) << " bytes along the chain";
}

}  // namespace

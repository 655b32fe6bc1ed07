// Firing and reading must allocate nothing but the text of string values. This test program
// counts every allocation made while a test holds the counter open.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/runtime.h"
#include "tests/runtime/probes.h"
#include "tests/support/counting_new.h"

namespace {
using counting_new::Counting;

// A little container instance: work 0 goes through one increment and out again; var 0 answers
// from an inner source, data 0 is read from outside through the face.
class TClassCountingInstance : public TClassMultiBase {
 public:
  static constexpr TFaceCounts kFace{1, 1, 1, 1};

  TClassCountingInstance(THIMultiElementEx* c, platform::Window* p, TScheme* o) : TClassMultiBase(c, p, o) {
    makeFace(kFace);
    Inc = make<probes::Increment>();
    Src = make<probes::Source>(IntData(40));
    Reads = make<probes::TwoReads>();
    Face->Work[0] = to<&probes::Increment::doIn>(Inc);
    Inc->onOut = to<&THIEditMultiEx::doOut>(Face, 0);
    Face->Vars[0] = to<&probes::Source::Value>(Src);
    Reads->A = to<&THIEditMultiEx::Get>(Face, 0);
  }
  probes::Increment* Inc;
  probes::Source* Src;
  probes::TwoReads* Reads;
};

class TClassCountingTop : public TScheme {
 public:
  TClassCountingTop() {
    Out = make<probes::Increment>();
    Box = make<THIMultiElementEx>(nullptr, this, 0, TClassCountingInstance::kFace);
    Outer = make<probes::Source>(IntData(2));
    Box->onEvent[0] = to<&probes::Increment::doIn>(Out);
    Box->Data[0] = to<&probes::Source::Value>(Outer);
    Box->setFactory(MultiFactory<TClassCountingInstance>);
  }
  probes::Increment* Out;
  THIMultiElementEx* Box;
  probes::Source* Outer;
};

TEST(Allocation, FiringChainingAndReadingAllocateNothing) {
  OpenGate();
  TClassCountingTop top;
  auto* inner = static_cast<TClassCountingInstance*>(top.Box->Current->Instance);
  const ByteString text("a text long enough to need the heap if it were copied");
  long allocations = 0;
  {
    Counting counting;
    TData v = IntData(1);
    FireEvent(to<&THIMultiElementEx::doCall>(top.Box, 0), v);  // in, increment, out, increment
    EXPECT_EQ(v.Int, 3);
    FireValue(to<&THIMultiElementEx::doCall>(top.Box, 0), v);
    FireInteger(to<&THIMultiElementEx::doCall>(top.Box, 0), 5);
    FireText(to<&probes::Source::Value>(top.Outer), text);
    TData s = TextData(text);
    TData copy = s;
    (void)copy;
    FireEmpty(to<&probes::TwoReads::doRead>(inner->Reads));  // reads data 0 across the boundary
    TData dest;
    ReadData(to<&THIMultiElementEx::Value>(top.Box, 0), dest);
    EXPECT_EQ(dest.Int, 40);
    TData ev = RealData(2.5);
    EXPECT_EQ(ReadReal(ev, TEventLink{}, 0.0), 2.5);
    EXPECT_EQ(ReadText(s, TEventLink{}, ByteString()).view(), text.view());
    allocations = counting.count();
  }
  EXPECT_EQ(inner->Reads->first, 2);
  EXPECT_EQ(allocations, 0);
  {
    Counting counting;
    TData ev = IntData(12345);
    EXPECT_EQ(ReadText(ev, TEventLink{}, ByteString()).str(), "12345");  // a new text: one allocation (and the str())
    EXPECT_GE(counting.count(), 1);
  }
  CloseGate();
}

}  // namespace
